/*
 * Answers screen readers about the layer's windows through an IAccessible object made on request.
 * Child controls are numbered from 1 by their place in ReadableChildren; those without a window
 * are described here, while a windowed child is handed out as the object of its own window. Most
 * questions about the window itself pass to the system's standard object. The list is built anew
 * for each call that needs it, so a number holds only while the visible children and their
 * positions stay the same. Name-change events use the same numbering, so both sides must keep to
 * that one list.
 */
#include "platform/ui/Accessible.h"

#include <oleacc.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/text/Wide.h"
#include "platform/ui/Controls.h"

namespace ui {

namespace {

// MinGW's IID_IAccessible comes from oleacc's import library as a thunk, and
// a QueryInterface compared with it fails: the GUID is written out.
constexpr IID kIIDAccessible = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// 按下 ("press"): the default action of a push button.
constexpr wchar_t kPress[] = L"\u6309\u4E0B";

// Holds one reference of a COM object.
template <class T>
class ComRef {
 public:
  // Takes over the caller's reference and adds none of its own.
  explicit ComRef(T* p) : p_(p) {}
  // A copy would release the same reference twice.
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  ~ComRef() {
    if (p_) p_->Release();
  }
  T* get() const { return p_; }

 private:
  T* p_ = nullptr;
};

// The name a reader speaks: what the control shows, without the access key's
// '&' and the blanks around it.
std::wstring NameOf(const TControl* control) {
  std::wstring name = text936::Cp936ToWide(ShownCaption(control->Caption()));
  // A caption of nothing but spaces counts as no name. Past this check the search from the end is
  // sure to find a character.
  const size_t first = name.find_first_not_of(L' ');
  if (first == std::wstring::npos) return std::wstring();
  return name.substr(first, name.find_last_not_of(L' ') - first + 1);
}

// The children a reader meets, in reading order.
std::vector<TControl*> ReadableChildren(const TWinControl* parent) {
  std::vector<TControl*> children;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (!c->Visible()) continue;
    const LONG role = c->AccessibleRole();
    // Controls without a window are left out when they have no role or are labels with nothing to
    // say. A visible windowed control stays, even without a caption.
    if (!c->IsWindowed() && (role == 0 || (role == ROLE_SYSTEM_STATICTEXT && NameOf(c).empty()))) continue;
    children.push_back(c);
  }
  // Top edges are compared exactly: a control at Top 10, Left 200 is read before one at Top 11,
  // Left 0. Equal positions keep their order in the parent, so repeated calls number them alike.
  std::stable_sort(children.begin(), children.end(), [](const TControl* a, const TControl* b) {
    return a->Top() != b->Top() ? a->Top() < b->Top() : a->Left() < b->Left();
  });
  return children;
}

// The string belongs to whoever receives it from the getter, and is freed there.
BSTR Bstr(const std::wstring& s) { return SysAllocStringLen(s.data(), static_cast<UINT>(s.size())); }

// The client object of one of the layer's windows. Every call looks the
// window's control up anew, so nothing dangles when the window goes while a
// reader still holds the object.
class ClientObject final : public IAccessible {
 public:
  // Takes over the caller's reference to `standard`.
  ClientObject(HWND window, IAccessible* standard) : window_(window), standard_(standard) {}

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, kIIDAccessible)) {
      *out = static_cast<IAccessible*>(this);
      // The pointer handed out carries its own reference, which the reader releases.
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local because the member is gone after the delete.
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IDispatch: readers call the methods directly.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    // Zero type descriptions, in keeping with the E_NOTIMPL of the other three methods.
    if (count) *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    // The standard object may outlive the window, so the window is checked before it is asked.
    if (!Control()) return RPC_E_DISCONNECTED;
    return standard_.get()->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    if (!count) return E_POINTER;
    TWinControl* c = Control();
    if (!c) return RPC_E_DISCONNECTED;
    *count = static_cast<LONG>(ReadableChildren(c).size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT id, IDispatch** child) override {
    if (!child) return E_POINTER;
    *child = nullptr;
    TControl* c = nullptr;
    if (HRESULT hr = Child(id, c); hr != S_OK) return hr;
    // CHILDID_SELF names the window, which is not a child of itself.
    if (!c) return E_INVALIDARG;
    // S_FALSE with a null object tells the reader that this child has none of its own: it goes on
    // asking this object with the child's number.
    if (!c->IsWindowed()) return S_FALSE;
    return AccessibleObjectFromWindow(static_cast<TWinControl*>(c)->Handle(), static_cast<DWORD>(OBJID_CLIENT),
                                      IID_IDispatch, reinterpret_cast<void**>(child));
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT id, BSTR* name) override {
    if (!name) return E_POINTER;
    *name = nullptr;
    TControl* c = nullptr;
    if (HRESULT hr = Child(id, c); hr != S_OK) return hr;
    // The standard object supplies the window's own name.
    if (!c) return standard_.get()->get_accName(id, name);
    const std::wstring shown = NameOf(c);
    // The reader gets a null string with S_FALSE, not an empty one with S_OK.
    if (shown.empty()) return S_FALSE;
    *name = Bstr(shown);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT id, BSTR* value) override {
    return SelfOnly(id, value, &IAccessible::get_accValue);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT id, BSTR* text) override {
    return SelfOnly(id, text, &IAccessible::get_accDescription);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT id, VARIANT* role) override {
    if (!role) return E_POINTER;
    TControl* c = nullptr;
    if (HRESULT hr = Child(id, c); hr != S_OK) return hr;
    role->vt = VT_I4;
    // The role comes from the control for the window too, unlike its name and state, which the
    // standard object supplies.
    role->lVal = c ? c->AccessibleRole() : Control()->AccessibleRole();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT id, VARIANT* state) override {
    if (!state) return E_POINTER;
    TControl* c = nullptr;
    if (HRESULT hr = Child(id, c); hr != S_OK) return hr;
    if (!c) return standard_.get()->get_accState(id, state);
    state->vt = VT_I4;
    // A label is marked read-only; other children start with no state bits.
    state->lVal = c->AccessibleRole() == ROLE_SYSTEM_STATICTEXT ? STATE_SYSTEM_READONLY : 0;
    // Added to the bits above, so a disabled label is both read-only and unavailable.
    if (!c->Enabled()) state->lVal |= STATE_SYSTEM_UNAVAILABLE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT id, BSTR* help) override {
    return SelfOnly(id, help, &IAccessible::get_accHelp);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT id, LONG* topic) override {
    TControl* c = nullptr;
    if (HRESULT hr = Child(id, c); hr != S_OK) return hr;
    // Children have no help topic; `file` and `topic` are left untouched.
    if (c) return S_FALSE;
    return standard_.get()->get_accHelpTopic(file, id, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT id, BSTR* keys) override {
    return SelfOnly(id, keys, &IAccessible::get_accKeyboardShortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (!Control()) return RPC_E_DISCONNECTED;
    return standard_.get()->get_accFocus(focus);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (!Control()) return RPC_E_DISCONNECTED;
    return standard_.get()->get_accSelection(selection);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT id, BSTR* action) override {
    if (!action) return E_POINTER;
    *action = nullptr;
    TControl* c = nullptr;
    if (HRESULT hr = Child(id, c); hr != S_OK) return hr;
    if (!c) return standard_.get()->get_accDefaultAction(id, action);
    // accDoDefaultAction tests for the same role. The two must agree, or a reader would be offered
    // an action that then fails.
    if (c->AccessibleRole() != ROLE_SYSTEM_PUSHBUTTON) return S_FALSE;
    *action = Bstr(kPress);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT id) override {
    TControl* c = nullptr;
    if (HRESULT hr = Child(id, c); hr != S_OK) return hr;
    // Selection and focus are offered for the window only, so a child number is refused even when
    // that child has a window.
    if (c) return DISP_E_MEMBERNOTFOUND;
    return standard_.get()->accSelect(flags, id);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT id) override {
    if (!left || !top || !width || !height) return E_POINTER;
    TControl* c = nullptr;
    if (HRESULT hr = Child(id, c); hr != S_OK) return hr;
    if (!c) return standard_.get()->accLocation(left, top, width, height, id);
    // A child's Left and Top count from its parent's client area, while readers expect screen
    // coordinates.
    const POINT at = c->Parent()->ClientToScreen({c->Left(), c->Top()});
    *left = at.x, *top = at.y, *width = c->Width(), *height = c->Height();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    if (!end) return E_POINTER;
    // The result is empty on every early return below, as with S_FALSE at the end of the list.
    end->vt = VT_EMPTY;
    TControl* from = nullptr;
    if (HRESULT hr = Child(start, from); hr != S_OK) return hr;
    const std::vector<TControl*> children = ReadableChildren(Control());
    LONG index = -1;  // in `children`
    // From the window itself only the first and last child are found here. Other directions lead
    // to its neighbours, which the standard object knows.
    if (!from) {
      if (direction == NAVDIR_FIRSTCHILD && !children.empty()) index = 0;
      else if (direction == NAVDIR_LASTCHILD && !children.empty()) index = static_cast<LONG>(children.size()) - 1;
      else if (direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD) return S_FALSE;
      else return standard_.get()->accNavigate(direction, start, end);
    } else {
      // Child numbers start at 1, list places at 0. With three children, "next" from number 3
      // gives at = 2 and index = 3, past the end, so S_FALSE.
      const LONG at = start.lVal - 1;
      // The children form one reading list, so down and right both mean the next entry, up and
      // left the previous one.
      if (direction == NAVDIR_NEXT || direction == NAVDIR_DOWN || direction == NAVDIR_RIGHT) index = at + 1;
      else if (direction == NAVDIR_PREVIOUS || direction == NAVDIR_UP || direction == NAVDIR_LEFT) index = at - 1;
      else return E_INVALIDARG;
      if (index < 0 || index >= static_cast<LONG>(children.size())) return S_FALSE;
    }
    return Give(children, index, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* hit) override {
    if (!hit) return E_POINTER;
    hit->vt = VT_EMPTY;
    TWinControl* self = Control();
    if (!self) return RPC_E_DISCONNECTED;
    RECT r{};
    GetWindowRect(window_, &r);
    // The right and bottom edges lie just outside the window.
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return S_FALSE;
    // BoundsRect is in the parent's client coordinates, so the point is converted before the
    // comparison.
    const POINT p = self->ScreenToClient({x, y});
    const std::vector<TControl*> children = ReadableChildren(self);
    // Later controls lie above earlier ones.
    for (int i = self->ControlCount() - 1; i >= 0; --i) {
      TControl* c = self->Controls(i);
      const RECT b = c->BoundsRect();
      if (!PtInRect(&b, p)) continue;
      const auto found = std::find(children.begin(), children.end(), c);
      // A control missing from the readable list does not end the search: a readable one beneath
      // it can still be the hit.
      if (found != children.end()) return Give(children, static_cast<LONG>(found - children.begin()), hit);
    }
    // The point is in the window but on no readable child, so the window itself is the answer.
    hit->vt = VT_I4;
    hit->lVal = CHILDID_SELF;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT id) override {
    TControl* c = nullptr;
    if (HRESULT hr = Child(id, c); hr != S_OK) return hr;
    if (!c) return standard_.get()->accDoDefaultAction(id);
    if (c->AccessibleRole() != ROLE_SYSTEM_PUSHBUTTON) return DISP_E_MEMBERNOTFOUND;
    // A disabled button is not pressed, yet the call still reports S_OK. The click runs the
    // program's own handler, which may change or close the window, so the control is not touched
    // afterwards.
    if (c->Enabled()) c->Click();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  // Private, so that the object can go only through Release.
  ~ClientObject() = default;

  // Null once the window is gone, or when no control of the layer belongs to it.
  TWinControl* Control() const { return IsWindow(window_) ? TWinControl::FindControl(window_) : nullptr; }

  // The child `id` names: null for CHILDID_SELF. S_OK, or the error a reader
  // gets: the window has gone, or no such child.
  HRESULT Child(const VARIANT& id, TControl*& child) const {
    child = nullptr;
    TWinControl* self = Control();
    if (!self) return RPC_E_DISCONNECTED;
    // Readers pass child numbers as VT_I4; other variant types are refused before lVal is read.
    if (id.vt != VT_I4) return E_INVALIDARG;
    if (id.lVal == CHILDID_SELF) return S_OK;
    const std::vector<TControl*> children = ReadableChildren(self);
    // With three children the numbers 1 to 3 are valid, and number 1 is children[0].
    if (id.lVal < 1 || id.lVal > static_cast<LONG>(children.size())) return E_INVALIDARG;
    child = children[static_cast<size_t>(id.lVal - 1)];
    return S_OK;
  }

  // A text property that only the window itself has.
  HRESULT SelfOnly(VARIANT id, BSTR* out, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) {
    if (!out) return E_POINTER;
    *out = nullptr;
    TControl* c = nullptr;
    if (HRESULT hr = Child(id, c); hr != S_OK) return hr;
    // A child that exists gets S_FALSE and a null string: the property is absent, which is not an
    // error.
    if (c) return S_FALSE;
    return (standard_.get()->*get)(id, out);
  }

  // The child at `index` as a reader takes it: a windowed one as its object.
  HRESULT Give(const std::vector<TControl*>& children, LONG index, VARIANT* out) {
    // `index` must already be in range; both callers see to that.
    TControl* c = children[static_cast<size_t>(index)];
    if (c->IsWindowed()) {
      IDispatch* object = nullptr;
      const HRESULT hr = AccessibleObjectFromWindow(static_cast<TWinControl*>(c)->Handle(),
                                                    static_cast<DWORD>(OBJID_CLIENT), IID_IDispatch,
                                                    reinterpret_cast<void**>(&object));
      if (FAILED(hr)) return hr;
      out->vt = VT_DISPATCH;
      // The reference obtained above passes to the reader inside the variant.
      out->pdispVal = object;
      return S_OK;
    }
    out->vt = VT_I4;
    // Place 0 becomes number 1, because 0 is CHILDID_SELF.
    out->lVal = index + 1;
    return S_OK;
  }

  // Starts with the creator's reference, which AnswerGetObject gives up.
  LONG refs_ = 1;
  HWND window_;
  ComRef<IAccessible> standard_;
};

}  // namespace

LRESULT AnswerGetObject(TWinControl* control, WPARAM wParam, LPARAM lParam) {
  // Object ids are negative 32-bit numbers, so the cast makes the comparison hold however the
  // upper half of a 64-bit lParam is filled. A result of 0 means no object is offered.
  if (static_cast<LONG>(lParam) != OBJID_CLIENT) return 0;
  // The object is handed over through COM; a thread that never used COM
  // starts it here, once, and keeps it for its life.
  static thread_local const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // RPC_E_CHANGED_MODE means that COM already runs on this thread in another mode, which serves as
  // well.
  if (FAILED(com) && com != RPC_E_CHANGED_MODE) return 0;
  HWND window = control->Handle();
  IAccessible* standard = nullptr;
  if (FAILED(CreateStdAccessibleObject(window, OBJID_CLIENT, kIIDAccessible, reinterpret_cast<void**>(&standard))))
    return 0;
  auto* object = new ClientObject(window, standard);
  // Takes its own reference for the reader. The Release after it drops the creator's, and so
  // destroys the object if this call failed.
  const LRESULT result = LresultFromObject(kIIDAccessible, wParam, object);
  object->Release();
  // A negative result is an error code, which must not go back as if it were an object.
  return result < 0 ? 0 : result;
}

void NotifyNameChange(TControl* control) {
  TWinControl* parent = control->Parent();
  // The event names the parent's window and a child number, so a parent without a window, or a
  // control not showing, has nothing to report.
  if (!parent || !parent->HandleAllocated() || !control->Showing()) return;
  const std::vector<TControl*> children = ReadableChildren(parent);
  const auto found = std::find(children.begin(), children.end(), control);
  // A control that readers do not meet has no number, such as a label whose caption has just
  // become empty.
  if (found == children.end()) return;
  NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, parent->Handle(), OBJID_CLIENT, static_cast<LONG>(found - children.begin()) + 1);
}

}  // namespace ui
