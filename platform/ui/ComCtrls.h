// The system's common controls: the tab control (a strip of tabs whose
// captions are a string list), the page control built on it (a stack of
// pages, each with its own tab), and the progress bar. The tab set, drawn by
// the layer itself, is in TabSet.h.
//
// The tab geometry of the system's control is asked for through its TCM_
// messages, sent through WindowProc, so a style that hooks the control sees
// them too; that is how a style widens the area given to the pages
// (TCM_ADJUSTRECT).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"

namespace ui {

// Mouse cursors by the numbers of the platform this layer stands in for.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crHandPoint = -21;

enum class TTabPosition : std::uint8_t { tpTop, tpBottom, tpLeft, tpRight };
enum class TTabStyle : std::uint8_t { tsTabs, tsButtons, tsFlatButtons };

// What TTabControl and TPageControl share: the window of the system's tab
// control, its look and its tab geometry.
class TCustomTabControl : public TWinControl {
 public:
  explicit TCustomTabControl(TComponent* owner);

  TTabPosition TabPosition() const { return tabPosition_; }
  void SetTabPosition(TTabPosition p);
  TTabStyle Style() const { return style_; }
  void SetStyle(TTabStyle s);
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool v);
  bool HotTrack() const { return hotTrack_; }
  void SetHotTrack(bool v);
  // Shown over the client area; crDefault leaves it to the system.
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor c) { cursor_ = c; }

  // Tab geometry from the window (empty or -1 without one): the rectangle of
  // the tab at index (TCM_GETITEMRECT), the selected index (TCM_GETCURSEL),
  // the tab at a client point (TCM_HITTEST, -1 outside the client area) and
  // the number of tab rows (TCM_GETROWCOUNT).
  RECT TabRect(int index);
  int SelectedIndex();
  int IndexOfTabAt(int x, int y);
  int RowCount();
  // The area inside the tabs and the frame that the control gives to its
  // content: the client rectangle converted by TCM_ADJUSTRECT.
  RECT DisplayRect();

  // After the user selected another tab.
  TNotifyEvent OnChange;
  // After every change of the control's size.
  TNotifyEvent OnResize;

 protected:
  void CreateParams(TCreateParams& p) override;
  void WindowCreated() override;
  void WndProc(TMessage& m) override;

  // The captions the window's tabs show, in order, and the one selected.
  virtual std::vector<std::string> TabCaptions() const = 0;
  virtual int TabToSelect() const = 0;
  // The user selected the tab at index.
  virtual void TabSelected(int index) = 0;
  // Gives the window the tabs of TabCaptions and TabToSelect.
  void UpdateTabs();

 private:
  DWORD TabStyleBits() const;
  void ApplyStyleBits();

  TTabPosition tabPosition_ = TTabPosition::tpTop;
  TTabStyle style_ = TTabStyle::tsTabs;
  bool multiLine_ = false;
  bool hotTrack_ = false;
  TCursor cursor_ = crDefault;
};

class TTabControl : public TCustomTabControl {
 public:
  explicit TTabControl(TComponent* owner);

  const std::vector<std::string>& Tabs() const { return tabs_; }
  void SetTabs(std::vector<std::string> tabs);
  // -1: no tab selected.
  int TabIndex() const { return tabIndex_; }
  void SetTabIndex(int index);

 protected:
  std::vector<std::string> TabCaptions() const override { return tabs_; }
  int TabToSelect() const override { return tabIndex_; }
  void TabSelected(int index) override;

 private:
  std::vector<std::string> tabs_;
  int tabIndex_ = -1;
};

class TPageControl;

// One page of a page control; its caption is its tab's caption.
class TTabSheet : public TCustomControl {
 public:
  explicit TTabSheet(TComponent* owner);
  ~TTabSheet() override;

  TPageControl* PageControl() const { return pageControl_; }
  // Makes this sheet the last page of pc (null: of none).
  void SetPageControl(TPageControl* pc);
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool v);
  // The place among the page control's pages, and among the tabs it shows
  // (-1 while its tab is hidden).
  int PageIndex() const;
  int TabIndex() const;

 protected:
  void TextChanged() override;

 private:
  friend class TPageControl;
  TPageControl* pageControl_ = nullptr;
  bool tabVisible_ = true;
};

class TPageControl : public TCustomTabControl {
 public:
  explicit TPageControl(TComponent* owner);
  ~TPageControl() override;

  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Pages(int index) const { return pages_.at(static_cast<size_t>(index)); }
  TTabSheet* ActivePage() const { return activePage_; }
  // Shows page and selects its tab (null: no page).
  void SetActivePage(TTabSheet* page);

 protected:
  std::vector<std::string> TabCaptions() const override;
  int TabToSelect() const override;
  void TabSelected(int index) override;
  RECT AlignRect() override { return DisplayRect(); }

 private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* page);
  void RemovePage(TTabSheet* page);
  void PageChanged();

  std::vector<TTabSheet*> pages_;
  TTabSheet* activePage_ = nullptr;
};

class TProgressBar : public TWinControl {
 public:
  explicit TProgressBar(TComponent* owner);
  bool Smooth = false;
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  int Step() const { return step_; }
  void SetMin(int v);
  void SetMax(int v);
  void SetPosition(int v);
  void SetStep(int v);
  void StepIt();

 protected:
  void CreateParams(TCreateParams& p) override;
  void WindowCreated() override;

 private:
  int Pixel(int position);

  int min_ = 0, max_ = 100, position_ = 0, step_ = 10;
  int shown_ = 0;  // the position the system bar has
};

// The design properties of these classes, registered with them by
// RegisterDesignClasses (Design.h).
bool SetTabControlProperty(TTabControl* c, const std::string& name, const std::string& value);
bool SetPageControlProperty(TPageControl* c, const std::string& name, const std::string& value);
bool SetTabSheetProperty(TTabSheet* c, const std::string& name, const std::string& value);
bool SetProgressBarProperty(TProgressBar* c, const std::string& name, const std::string& value);

}  // namespace ui
