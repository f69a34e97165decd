// RegisterDesignClasses (Design.h): the one list of the classes designs name.
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Design.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TabSet.h"

namespace ui {

// Runs inside the first call of Registry, and each registration below calls Registry again. The
// order of the lines does not matter, as the registry sorts by name.
void RegisterDesignClasses() {
  // Ancestors: their properties are set on every descendant.
  RegisterAncestor<TComponent>("TComponent", SetComponentProperty);
  // Ancestor setters also receive the method table, which the setters of RegisterControl do not,
  // so event handlers are bound through this group.
  RegisterAncestor<TControl>("TControl", SetControlProperty);
  RegisterAncestor<TWinControl>("TWinControl", SetWinControlProperty);
  // A form applies its own properties without a class name, so this setter is reached by asking
  // all of them.
  RegisterAncestor<TCustomForm>("TCustomForm", SetFormProperty);

  // The controls designs create by name.
  RegisterControl<TPanel>("TPanel", SetPanelProperty);
  RegisterControl<TLabel>("TLabel", SetLabelProperty);
  RegisterControl<TImage>("TImage", SetImageProperty);
  RegisterControl<TShape>("TShape", SetShapeProperty);
  RegisterControl<TSpeedButton>("TSpeedButton", SetSpeedButtonProperty);
  RegisterControl<TButton>("TButton", SetButtonProperty);
  RegisterControl<TBitBtn>("TBitBtn", SetBitBtnProperty);
  RegisterControl<TRichEdit>("TRichEdit", SetRichEditProperty);
  RegisterControl<TTabControl>("TTabControl", SetTabControlProperty);
  RegisterControl<TPageControl>("TPageControl", SetPageControlProperty);
  RegisterControl<TTabSheet>("TTabSheet", SetTabSheetProperty);
  RegisterControl<TTabSet>("TTabSet", SetTabSetProperty);
  // A class added here needs a constructor that takes just the owner, because the factory calls
  // new T(owner).
  RegisterControl<TProgressBar>("TProgressBar", SetProgressBarProperty);
}

}  // namespace ui
