/*
 * Wraps the system's tab control and progress bar. Settings live in fields, so they can be set
 * before a window exists; setters push them to an existing window, and CreateParams and
 * WindowCreated hand them to a new one. The tab base class fills its tabs from TabCaptions and
 * TabToSelect and reports the user's choice through TabSelected; TTabControl keeps a list of
 * strings behind these, TPageControl a list of sheets. The Set...Property functions turn the text
 * of a design into setter calls and answer false for a name they don't know.
 */
#include "platform/ui/ComCtrls.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/text/Wide.h"
#include "platform/ui/Design.h"

namespace ui {

namespace {

// The window class must be registered before the first tab window is created, so the constructor
// calls this; the flag makes later calls return at once.
void InitTabClasses() {
  static bool done = false;
  if (done) return;
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_TAB_CLASSES};
  InitCommonControlsEx(&icc);
  done = true;
}

}  // namespace

// ---- TCustomTabControl

TCustomTabControl::TCustomTabControl(TComponent* owner) : TWinControl(owner) {
  StoreBounds(0, 0, 289, 193);
  TabStop = true;
  InitTabClasses();
}

// Computes the style from the fields alone, for a new window as well as for an existing one. Tabs
// on the left or right set TCS_MULTILINE whatever multiLine_ says, since the system's vertical
// tabs need it.
DWORD TCustomTabControl::TabStyleBits() const {
  DWORD s = 0;
  switch (tabPosition_) {
    case TTabPosition::tpTop: break;
    case TTabPosition::tpBottom: s |= TCS_BOTTOM; break;
    case TTabPosition::tpLeft: s |= TCS_VERTICAL | TCS_MULTILINE; break;
    // TCS_RIGHT and TCS_BOTTOM are the same bit; TCS_VERTICAL decides which of the two it means.
    case TTabPosition::tpRight: s |= TCS_VERTICAL | TCS_RIGHT | TCS_MULTILINE; break;
  }
  if (style_ == TTabStyle::tsButtons) s |= TCS_BUTTONS;
  if (style_ == TTabStyle::tsFlatButtons) s |= TCS_BUTTONS | TCS_FLATBUTTONS;
  if (multiLine_) s |= TCS_MULTILINE;
  if (hotTrack_) s |= TCS_HOTTRACK;
  return s;
}

void TCustomTabControl::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.SystemClass = WC_TABCONTROLW;
  p.Style |= TabStyleBits();
}

void TCustomTabControl::WindowCreated() { UpdateTabs(); }

// The system's tab control takes new style bits in place (it lays its tabs
// out again on WM_STYLECHANGED), so the window and its pages stay as they are.
void TCustomTabControl::ApplyStyleBits() {
  if (!HandleAllocated()) return;
  // The bits this class controls. All other bits of the window, such as WS_CHILD and WS_VISIBLE,
  // are carried over unchanged.
  const DWORD mask = TCS_BOTTOM | TCS_VERTICAL | TCS_RIGHT | TCS_MULTILINE | TCS_BUTTONS | TCS_FLATBUTTONS |
                     TCS_HOTTRACK;
  DWORD style = static_cast<DWORD>(GetWindowLongW(Handle(), GWL_STYLE));
  DWORD wanted = (style & ~mask) | TabStyleBits();
  // A field can change without changing the style: with the tabs on the left, switching multiLine_
  // leaves TCS_MULTILINE set, and no new layout is needed.
  if (wanted == style) return;
  SetWindowLongW(Handle(), GWL_STYLE, static_cast<LONG>(wanted));
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  // The tabs may now take another side or more rows, so the children have to be fitted again.
  Realign();
  Invalidate();
}

void TCustomTabControl::SetTabPosition(TTabPosition p) {
  if (p == tabPosition_) return;
  tabPosition_ = p;
  ApplyStyleBits();
}

void TCustomTabControl::SetStyle(TTabStyle s) {
  if (s == style_) return;
  style_ = s;
  ApplyStyleBits();
}

void TCustomTabControl::SetMultiLine(bool v) {
  if (v == multiLine_) return;
  multiLine_ = v;
  ApplyStyleBits();
}

void TCustomTabControl::SetHotTrack(bool v) {
  if (v == hotTrack_) return;
  hotTrack_ = v;
  ApplyStyleBits();
}

RECT TCustomTabControl::TabRect(int index) {
  RECT r{0, 0, 0, 0};
  // An index that is no tab makes the message fail, and the answer is an empty rectangle, as it is
  // without a window.
  if (!HandleAllocated() || !Perform(TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)))
    return {0, 0, 0, 0};
  return r;
}

int TCustomTabControl::SelectedIndex() {
  return HandleAllocated() ? static_cast<int>(Perform(TCM_GETCURSEL)) : -1;
}

// Takes client coordinates and answers -1 outside the client area, beside the tabs, or while there
// is no window.
int TCustomTabControl::IndexOfTabAt(int x, int y) {
  if (!HandleAllocated()) return -1;
  RECT client = ClientRect();
  POINT p{x, y};
  if (!PtInRect(&client, p)) return -1;
  TCHITTESTINFO hit{p, 0};
  return static_cast<int>(Perform(TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}

int TCustomTabControl::RowCount() { return HandleAllocated() ? static_cast<int>(Perform(TCM_GETROWCOUNT)) : 0; }

RECT TCustomTabControl::DisplayRect() {
  RECT r = ClientRect();
  // FALSE asks for the area left inside the tabs and borders; the message changes r in place.
  // Without a window the whole client rectangle is the answer.
  if (HandleAllocated()) Perform(TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  return r;
}

// Brings the window's tabs in line with TabCaptions while reusing the items it has. Going from
// three tabs to two deletes item 2 and rewrites 0 and 1; going from one to three rewrites 0 and
// inserts 1 and 2. Does nothing without a window, as WindowCreated calls it later.
void TCustomTabControl::UpdateTabs() {
  if (!HandleAllocated()) return;
  HWND wnd = Handle();
  std::vector<std::string> captions = TabCaptions();
  const int count = static_cast<int>(captions.size());
  while (static_cast<int>(SendMessageW(wnd, TCM_GETITEMCOUNT, 0, 0)) > count)
    SendMessageW(wnd, TCM_DELETEITEM, static_cast<WPARAM>(count), 0);
  for (int i = 0; i < count; ++i) {
    std::wstring text = text936::Cp936ToWide(captions[static_cast<size_t>(i)]);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    // The count is asked for on each pass because every insertion raises it.
    UINT msg = i < static_cast<int>(SendMessageW(wnd, TCM_GETITEMCOUNT, 0, 0)) ? TCM_SETITEMW : TCM_INSERTITEMW;
    SendMessageW(wnd, msg, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  // Selecting by message sends no TCN_SELCHANGE, so OnChange stays silent for changes made by the
  // program.
  SendMessageW(wnd, TCM_SETCURSEL, static_cast<WPARAM>(TabToSelect()), 0);
  Realign();
  Invalidate();
}

void TCustomTabControl::WndProc(TMessage& m) {
  switch (m.Msg) {
    case CN_NOTIFY:
      if (reinterpret_cast<NMHDR*>(m.LParam)->code == TCN_SELCHANGE) {
        // TabSelected comes first, so that OnChange already finds the new tab or page in place.
        TabSelected(SelectedIndex());
        if (OnChange) OnChange(this);
      }
      return;
    case WM_SETCURSOR:
      // Outside the client area the default handling chooses the cursor. A result of 1 tells the
      // system that the cursor is set.
      if (cursor_ == crHandPoint && LOWORD(m.LParam) == HTCLIENT) {
        ::SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)));  // IDC_HAND
        m.Result = 1;
        return;
      }
      break;
    case WM_SIZE:
      TWinControl::WndProc(m);
      // The size is read back here already, so a handler that sets the
      // height works from the new width.
      UpdateBounds();
      if (OnResize) OnResize(this);
      return;
    default:
      break;
  }
  TWinControl::WndProc(m);
}

// ---- TTabControl

TTabControl::TTabControl(TComponent* owner) : TCustomTabControl(owner) {}

void TTabControl::SetTabs(std::vector<std::string> tabs) {
  tabs_ = std::move(tabs);
  // An index past the end of the new list becomes -1, no tab, before the tabs are refreshed.
  if (tabIndex_ >= static_cast<int>(tabs_.size())) tabIndex_ = -1;
  UpdateTabs();
}

void TTabControl::SetTabIndex(int index) {
  if (index < -1 || index >= static_cast<int>(tabs_.size())) index = -1;
  tabIndex_ = index;
  if (HandleAllocated()) SendMessageW(Handle(), TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  Invalidate();
}

void TTabControl::TabSelected(int index) { tabIndex_ = index; }

// ---- TTabSheet

TTabSheet::TTabSheet(TComponent* owner) : TCustomControl(owner) { SetAlign(TAlign::alClient); }

// Leaves the page control's list, so that it keeps no pointer to a dead sheet. If the control went
// first, it has already cleared pageControl_ and this returns at once.
TTabSheet::~TTabSheet() { SetPageControl(nullptr); }

void TTabSheet::SetPageControl(TPageControl* pc) {
  if (pc == pageControl_) return;
  if (pageControl_) pageControl_->RemovePage(this);
  // Must be set before InsertPage, which may call SetActivePage, and that ignores a page whose
  // PageControl is another.
  pageControl_ = pc;
  if (pc) {
    // A sheet starts hidden; SetActivePage shows it if it becomes the active one.
    SetVisible(false);
    SetParent(pc);
    pc->InsertPage(this);
  }
}

void TTabSheet::SetTabVisible(bool v) {
  if (v == tabVisible_) return;
  tabVisible_ = v;
  // Only the tab comes or goes. An active sheet stays active when its tab is hidden, but its
  // TabIndex is then -1.
  if (pageControl_) pageControl_->PageChanged();
}

int TTabSheet::PageIndex() const {
  if (!pageControl_) return -1;
  const auto& pages = pageControl_->pages_;
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

// Counts only sheets with a visible tab, unlike PageIndex. With sheets A, B and C and the tab of B
// hidden, C has page index 2 but tab index 1.
int TTabSheet::TabIndex() const {
  if (!pageControl_ || !tabVisible_) return -1;
  int index = 0;
  for (TTabSheet* p : pageControl_->pages_) {
    if (p == this) return index;
    if (p->tabVisible_) ++index;
  }
  return -1;
}

void TTabSheet::TextChanged() {
  TCustomControl::TextChanged();
  // The caption is the text of the tab, so the tabs are refreshed with it.
  if (pageControl_) pageControl_->PageChanged();
}

// ---- TPageControl

TPageControl::TPageControl(TComponent* owner) : TCustomTabControl(owner) {}

TPageControl::~TPageControl() {
  // The sheets are destroyed after this body, and with pageControl_ cleared their destructors
  // don't reach back into pages_.
  MarkDestroying();
  // The sheets go with the control (as its children); they must not call back.
  for (TTabSheet* p : pages_) p->pageControl_ = nullptr;
  pages_.clear();
  activePage_ = nullptr;
}

void TPageControl::InsertPage(TTabSheet* page) {
  pages_.push_back(page);
  // The first sheet with a visible tab becomes the active one. Both branches refresh the tabs, as
  // SetActivePage does so itself.
  if (!activePage_ && page->TabVisible()) SetActivePage(page);
  else PageChanged();
}

void TPageControl::RemovePage(TTabSheet* page) {
  pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
  if (activePage_ == page) {
    // Cleared before a successor is chosen, so that SetActivePage has no old page to hide: the
    // leaving sheet may be in its destructor. The successor is the first sheet with a visible tab,
    // not the neighbour.
    activePage_ = nullptr;
    for (TTabSheet* p : pages_)
      if (p->TabVisible()) {
        SetActivePage(p);
        return;
      }
  }
  if (!Destroying()) PageChanged();
}

void TPageControl::PageChanged() { UpdateTabs(); }

void TPageControl::SetActivePage(TTabSheet* page) {
  // A sheet of another control is ignored, while null is accepted and leaves no page active.
  if (page && page->PageControl() != this) return;
  TTabSheet* old = activePage_;
  activePage_ = page;
  // The new sheet shows before the old one hides, so there is no moment without a page. Setting
  // the active page again leaves it visible.
  if (page) page->SetVisible(true);
  if (old && old != page) old->SetVisible(false);
  UpdateTabs();
}

// Must skip the same sheets as TTabSheet::TabIndex, since positions in this list serve as tab
// indexes.
std::vector<std::string> TPageControl::TabCaptions() const {
  std::vector<std::string> captions;
  for (TTabSheet* p : pages_)
    if (p->TabVisible()) captions.push_back(p->Caption());
  return captions;
}

int TPageControl::TabToSelect() const { return activePage_ ? activePage_->TabIndex() : -1; }

void TPageControl::TabSelected(int index) {
  // Translates a tab index back to its sheet: with the middle one of three tabs hidden, tab 1 is
  // the third sheet.
  for (TTabSheet* p : pages_)
    if (p->TabIndex() == index) {
      SetActivePage(p);
      return;
    }
}

// ---- design properties

namespace {

bool SetCustomTabControlProperty(TCustomTabControl* t, const std::string& n, const std::string& v) {
  using namespace design;
  if (n == "TabPosition")
    t->SetTabPosition(ToEnum<TTabPosition>(v, {{"tpTop", TTabPosition::tpTop}, {"tpBottom", TTabPosition::tpBottom},
                                               {"tpLeft", TTabPosition::tpLeft}, {"tpRight", TTabPosition::tpRight}}));
  else if (n == "Style")
    t->SetStyle(ToEnum<TTabStyle>(v, {{"tsTabs", TTabStyle::tsTabs}, {"tsButtons", TTabStyle::tsButtons},
                                      {"tsFlatButtons", TTabStyle::tsFlatButtons}}));
  else if (n == "MultiLine") t->SetMultiLine(ToBool(v));
  else if (n == "HotTrack") t->SetHotTrack(ToBool(v));
  else return false;
  return true;
}

}  // namespace

bool SetTabControlProperty(TTabControl* t, const std::string& n, const std::string& v) {
  // Tabs has to come before TabIndex in a design, because SetTabIndex turns an index beyond the
  // present list into -1.
  if (n == "Tabs") t->SetTabs(design::ToLines(v));
  else if (n == "TabIndex") t->SetTabIndex(design::ToInt(v));
  else return SetCustomTabControlProperty(t, n, v);
  return true;
}

bool SetPageControlProperty(TPageControl* t, const std::string& n, const std::string& v) {
  return SetCustomTabControlProperty(t, n, v);
}

// A sheet names its page control, a component of the same owner created
// before it in the design.
bool SetTabSheetProperty(TTabSheet* s, const std::string& n, const std::string& v) {
  if (n == "PageControl") {
    // The name is looked up among the components of the sheet's owner; a component of another type
    // counts as not found.
    auto* pc = s->Owner() ? dynamic_cast<TPageControl*>(s->Owner()->FindComponent(v)) : nullptr;
    if (!pc) design::Fail("no page control " + v);
    s->SetPageControl(pc);
  } else if (n == "TabVisible") {
    s->SetTabVisible(design::ToBool(v));
  } else {
    return false;
  }
  return true;
}

// ---- TProgressBar

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner) {
  StoreBounds(0, 0, 150, 16);
  static bool initialized = false;
  if (!initialized) {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&icc);
    initialized = true;
  }
}

void TProgressBar::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.SystemClass = PROGRESS_CLASSW;
  // Read only when a window is created, so a later change of Smooth doesn't reach an existing one.
  if (Smooth) p.Style |= PBS_SMOOTH;
}

// Also called by SetMin and SetMax to send the values again. The range goes first because the
// system bar limits a position to the range it has at that moment.
void TProgressBar::WindowCreated() {
  SendMessageW(Handle(), PBM_SETRANGE32, static_cast<WPARAM>(min_), max_);
  SendMessageW(Handle(), PBM_SETSTEP, static_cast<WPARAM>(step_), 0);
  SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(position_), 0);
  // shown_ is the position the system bar holds; it may lag behind position_.
  shown_ = position_;
}

// Where the bar of `position` ends, in pixels of the control's width.
int TProgressBar::Pixel(int position) { return MulDiv(position - min_, ClientWidth(), max_ - min_); }

void TProgressBar::SetMin(int v) {
  min_ = v;
  // The position moves along with the limit, so it doesn't fall below the new minimum.
  if (position_ < min_) position_ = min_;
  if (HandleAllocated()) WindowCreated();
}

void TProgressBar::SetMax(int v) {
  max_ = v;
  if (position_ > max_) position_ = max_;
  if (HandleAllocated()) WindowCreated();
}

// The system bar repaints at once for every new position, which costs far
// more than a step of a long run of small steps: a position reaches it when
// it moves the bar by a pixel of the control's width, or is one of the ends.
// The bar shown is never more than a pixel behind; Position is always exact.
void TProgressBar::SetPosition(int v) {
  position_ = v < min_ ? min_ : v > max_ ? max_ : v;
  if (!HandleAllocated() || position_ == shown_) return;
  // With a range of 0 to 1000 on a width of 150, positions 5 and 7 both round to pixel 1, so going
  // from 5 to 7 sends nothing, while 11 rounds to 2 and is sent. The ends skip this test, so that
  // a finished bar is drawn full.
  if (position_ != min_ && position_ != max_ && Pixel(position_) == Pixel(shown_)) return;
  shown_ = position_;
  SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(position_), 0);
}

void TProgressBar::SetStep(int v) {
  step_ = v;
  if (HandleAllocated()) SendMessageW(Handle(), PBM_SETSTEP, static_cast<WPARAM>(step_), 0);
}

void TProgressBar::StepIt() {
  // The system bar wraps to the minimum past the maximum; so does this one.
  int next = position_ + step_;
  // With a range of 0 to 100, a step of 10 from 95 gives 105 and wraps to 5; landing on 100
  // exactly stays there.
  position_ = next > max_ ? min_ + (next - max_) : next;
  if (!HandleAllocated()) return;
  SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(position_), 0);
  // Each step is sent without the pixel test, and shown_ is kept in line so that the next
  // SetPosition compares with the right value.
  shown_ = position_;
}

bool SetProgressBarProperty(TProgressBar* p, const std::string& n, const std::string& v) {
  using namespace design;
  // Position is limited to the range in force when it is set, so a design has to give Min and Max
  // before it.
  if (n == "Smooth") p->Smooth = ToBool(v);
  else if (n == "Min") p->SetMin(ToInt(v));
  else if (n == "Max") p->SetMax(ToInt(v));
  else if (n == "Position") p->SetPosition(ToInt(v));
  else if (n == "Step") p->SetStep(ToInt(v));
  else return false;
  return true;
}

}  // namespace ui
