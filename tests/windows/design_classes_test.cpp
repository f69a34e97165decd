// Designs make the layer's classes by name alone. This program names none of
// the control classes in its code, so nothing but the list of design classes
// that the design reader runs links them in: a class that registered itself
// from its own file would be missing here, its file left out of the program.
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/ui/Forms.h"

using namespace ui;

namespace {

// The class of an object, as "ui::TPanel".
std::string ClassOf(const TObject& object) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status), &std::free);
  return status == 0 ? name.get() : typeid(object).name();
}

// Every class a design may name, with properties only its own setter knows
// (the panel's TabStop: the windowed control's); every component also gets a
// property of the component's setter and one of the control's, the form one
// of the form's.
struct Designed {
  const char* className;
  const char* name;
  const char* parent;
  std::vector<TDesignProperty> own;
};

const Designed kDesigned[] = {
    {"TPanel", "Panel", "", {{"BevelOuter", "bvNone"}, {"TabStop", "True"}}},
    {"TLabel", "Label", "Panel", {{"Transparent", "True"}}},
    {"TImage", "Image", "Panel", {{"Center", "True"}}},
    {"TShape", "Shape", "Panel", {{"Pen.Width", "2"}}},
    {"TSpeedButton", "SpeedButton", "Panel", {{"Flat", "True"}}},
    {"TButton", "Button", "", {{"Cancel", "True"}}},
    {"TBitBtn", "BitBtn", "", {{"NumGlyphs", "1"}}},
    {"TRichEdit", "RichEdit", "", {{"ReadOnly", "True"}}},
    {"TTabControl", "TabControl", "", {{"Tabs", "One\r\nTwo\r\n"}}},
    {"TPageControl", "PageControl", "", {{"MultiLine", "True"}}},
    {"TTabSheet", "TabSheet", "PageControl", {{"PageControl", "PageControl"}}},
    {"TTabSet", "TabSet", "", {{"StartMargin", "4"}}},
    {"TProgressBar", "ProgressBar", "", {{"Max", "10"}}},
};

class DesignedForm : public TForm {
 public:
  using TForm::TForm;

 protected:
  void LoadDesigns() override {
    TFormDesign design{{{"ClientWidth", "400"}, {"Tag", "1"}}, {}};
    for (const Designed& d : kDesigned) {
      TDesignComponent c{d.className, d.name, d.parent, d.own};
      c.Properties.push_back({"Tag", "7"});
      c.Properties.push_back({"Top", "8"});
      design.Components.push_back(c);
    }
    LoadDesign(design);
  }
};

TEST(DesignClasses, ADesignMakesEveryClassItNamesThoughTheProgramNamesNone) {
  auto form = Owned(NewForm<DesignedForm>(nullptr));
  EXPECT_EQ(form->Tag(), 1);
  for (const Designed& d : kDesigned) {
    TComponent* c = form->FindComponent(d.name);
    ASSERT_NE(c, nullptr) << d.name;
    EXPECT_EQ(ClassOf(*c), std::string("ui::") + d.className);
    EXPECT_EQ(c->Tag(), 7) << d.name;
  }
}

}  // namespace
