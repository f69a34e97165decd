#include "platform/ui/Design.h"

#include <cstdlib>
#include <map>

#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/text/Text936.h"

namespace ui {

namespace {

struct TClassEntry {
  TComponentFactory Factory;
  TPropertySetter Setter;
};

std::map<std::string, TClassEntry>& Registry() {
  static std::map<std::string, TClassEntry> registry = {
      {"TPanel", {[](TComponent* o) { return new TPanel(o); }, nullptr}},
      {"TLabel", {[](TComponent* o) { return new TLabel(o); }, nullptr}},
      {"TImage", {[](TComponent* o) { return new TImage(o); }, nullptr}},
      {"TShape", {[](TComponent* o) { return new TShape(o); }, nullptr}},
      {"TSpeedButton", {[](TComponent* o) { return new TSpeedButton(o); }, nullptr}},
      {"TButton", {[](TComponent* o) { return new TButton(o); }, nullptr}},
      {"TBitBtn", {[](TComponent* o) { return new TBitBtn(o); }, nullptr}},
      {"TProgressBar", {[](TComponent* o) { return new TProgressBar(o); }, nullptr}},
      {"TRichEdit", {[](TComponent* o) { return new TRichEdit(o); }, nullptr}},
  };
  return registry;
}

[[noreturn]] void Fail(const std::string& what) { throw Exception("Design error: " + what); }

int ToInt(const std::string& v) {
  if (v.empty()) Fail("empty number");
  char* end = nullptr;
  long n;
  if (v[0] == '$') n = std::strtol(v.c_str() + 1, &end, 16);
  else n = std::strtol(v.c_str(), &end, 0);
  if (*end) Fail("not a number: " + v);
  return static_cast<int>(n);
}

bool ToBool(const std::string& v) {
  if (text936::SameText(v, "True")) return true;
  if (text936::SameText(v, "False")) return false;
  Fail("not a truth value: " + v);
}

TColor ToColor(const std::string& v) {
  static const std::map<std::string, TColor> names = {
      {"clBlack", clBlack},         {"clWhite", clWhite},       {"clRed", clRed},
      {"clBlue", clBlue},           {"clNavy", clNavy},         {"clGray", clGray},
      {"clSilver", clSilver},       {"clCream", clCream},       {"clNone", clNone},
      {"clWindow", clWindow},       {"clWindowText", clWindowText}, {"clBtnFace", clBtnFace},
      {"clBtnHighlight", clBtnHighlight}, {"clBtnShadow", clBtnShadow}, {"clBtnText", clBtnText},
      {"clGrayText", clGrayText},   {"clInfoBk", clInfoBk},     {"clInfoText", clInfoText},
  };
  auto it = names.find(v);
  if (it != names.end()) return it->second;
  return static_cast<TColor>(ToInt(v));
}

template <class E>
E ToEnum(const std::string& v, std::initializer_list<std::pair<const char*, E>> values) {
  for (auto& [name, e] : values)
    if (v == name) return e;
  Fail("unknown value: " + v);
}

// "[a,b]" with each member mapped to a bit.
unsigned ToSet(const std::string& v, std::initializer_list<std::pair<const char*, unsigned>> members) {
  if (v.size() < 2 || v.front() != '[' || v.back() != ']') Fail("not a set: " + v);
  unsigned bits = 0;
  std::string body = v.substr(1, v.size() - 2);
  size_t start = 0;
  while (start <= body.size()) {
    size_t comma = body.find(',', start);
    std::string item(text936::Trim(body.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (!item.empty()) bits |= ToEnum<unsigned>(item, members);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return bits;
}

// A bitmap resource by number ("8001") or by name.
void LoadBitmap(TBitmap& bmp, const std::string& v) {
  char* end = nullptr;
  long id = std::strtol(v.c_str(), &end, 10);
  if (!v.empty() && !*end) bmp.LoadFromResourceID(MainInstance(), static_cast<int>(id));
  else bmp.LoadFromResourceName(MainInstance(), v);
}

bool SetFontProperty(TFont& f, const std::string& name, const std::string& v) {
  if (name == "Name") f.SetName(v);
  else if (name == "Height") f.SetHeight(ToInt(v));
  else if (name == "Size") f.SetSize(ToInt(v));
  else if (name == "Color") f.SetColor(ToColor(v));
  else if (name == "Charset")
    f.SetCharset(static_cast<BYTE>(ToEnum<int>(v, {{"ANSI_CHARSET", ANSI_CHARSET},
                                                   {"DEFAULT_CHARSET", DEFAULT_CHARSET},
                                                   {"GB2312_CHARSET", GB2312_CHARSET}})));
  else if (name == "Style")
    f.SetStyle(ToSet(v, {{"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline},
                         {"fsStrikeOut", fsStrikeOut}}));
  else return false;
  return true;
}

}  // namespace

void RegisterComponentClass(const std::string& className, TComponentFactory factory, TPropertySetter setter) {
  Registry()[className] = {std::move(factory), std::move(setter)};
}

// Applies design properties to the components of one form.
class TDesignReader {
 public:
  explicit TDesignReader(TCustomForm& form) : form_(form) {}

  TNotifyEvent Notify(const std::string& method) {
    auto it = form_.methods_.Notify.find(method);
    if (it == form_.methods_.Notify.end()) Fail("no published method " + method);
    return it->second;
  }

  void Apply(TComponent* c, const TDesignProperty& p, const TPropertySetter& extra) {
    if (extra && extra(c, p.Name, p.Value)) return;
    if (p.Name == "Tag") return c->SetTag(ToInt(p.Value));
    auto* control = dynamic_cast<TControl*>(c);
    if (!control || !ApplyControl(control, p.Name, p.Value))
      Fail("unknown property " + p.Name + " of " + c->Name());
  }

 private:
  bool ApplyControl(TControl* c, const std::string& n, const std::string& v) {
    if (n.rfind("Font.", 0) == 0) return SetFontProperty(c->Font(), n.substr(5), v);
    if (n == "Left") c->SetLeft(ToInt(v));
    else if (n == "Top") c->SetTop(ToInt(v));
    else if (n == "Width") c->SetWidth(ToInt(v));
    else if (n == "Height") c->SetHeight(ToInt(v));
    else if (n == "Align")
      c->SetAlign(ToEnum<TAlign>(v, {{"alNone", TAlign::alNone}, {"alTop", TAlign::alTop},
                                     {"alBottom", TAlign::alBottom}, {"alLeft", TAlign::alLeft},
                                     {"alRight", TAlign::alRight}, {"alClient", TAlign::alClient}}));
    else if (n == "Anchors")
      c->SetAnchors(ToSet(v, {{"akLeft", akLeft}, {"akTop", akTop}, {"akRight", akRight}, {"akBottom", akBottom}}));
    else if (n == "Visible") c->SetVisible(ToBool(v));
    else if (n == "Enabled") c->SetEnabled(ToBool(v));
    else if (n == "Caption" || n == "Text") c->SetCaption(v);
    else if (n == "Color") c->SetColor(ToColor(v));
    else if (n == "ParentFont") c->SetParentFont(ToBool(v));
    else if (n == "Hint") c->Hint = v;
    else if (n == "ShowHint") c->ShowHint = ToBool(v);
    else if (n == "OnClick") c->OnClick = Notify(v);
    else if (auto* f = dynamic_cast<TCustomForm*>(c)) return ApplyForm(f, n, v);
    else if (auto* w = dynamic_cast<TWinControl*>(c); w && n == "TabStop") w->TabStop = ToBool(v);
    else if (auto* p = dynamic_cast<TPanel*>(c)) return ApplyPanel(p, n, v);
    else if (auto* l = dynamic_cast<TLabel*>(c)) return ApplyLabel(l, n, v);
    else if (auto* i = dynamic_cast<TImage*>(c)) return ApplyImage(i, n, v);
    else if (auto* s = dynamic_cast<TShape*>(c)) return ApplyShape(s, n, v);
    else if (auto* sb = dynamic_cast<TSpeedButton*>(c)) return ApplySpeedButton(sb, n, v);
    else if (auto* b = dynamic_cast<TButton*>(c)) return ApplyButton(b, n, v);
    else if (auto* pb = dynamic_cast<TProgressBar*>(c)) return ApplyProgressBar(pb, n, v);
    else if (auto* re = dynamic_cast<TRichEdit*>(c)) return ApplyRichEdit(re, n, v);
    else return false;
    return true;
  }

  bool ApplyForm(TCustomForm* f, const std::string& n, const std::string& v) {
    if (n == "ClientWidth") f->SetClientSize(ToInt(v), f->ClientHeight());
    else if (n == "ClientHeight") f->SetClientSize(f->ClientWidth(), ToInt(v));
    else if (n == "BorderStyle")
      f->SetBorderStyle(ToEnum<TBorderStyle>(
          v, {{"bsNone", TBorderStyle::bsNone}, {"bsSingle", TBorderStyle::bsSingle},
              {"bsSizeable", TBorderStyle::bsSizeable}, {"bsDialog", TBorderStyle::bsDialog},
              {"bsToolWindow", TBorderStyle::bsToolWindow}, {"bsSizeToolWin", TBorderStyle::bsSizeToolWin}}));
    else if (n == "BorderIcons")
      f->SetBorderIcons(ToSet(v, {{"biSystemMenu", biSystemMenu}, {"biMinimize", biMinimize},
                                  {"biMaximize", biMaximize}, {"biHelp", biHelp}}));
    else if (n == "Position")
      f->Position = ToEnum<TPosition>(v, {{"poDesigned", TPosition::poDesigned},
                                          {"poScreenCenter", TPosition::poScreenCenter}});
    else if (n == "WindowState")
      f->SetWindowState(ToEnum<TWindowState>(v, {{"wsNormal", TWindowState::wsNormal},
                                                 {"wsMinimized", TWindowState::wsMinimized},
                                                 {"wsMaximized", TWindowState::wsMaximized}}));
    else if (n == "OldCreateOrder") f->OldCreateOrder = ToBool(v);
    else if (n == "OnCreate") f->OnCreate = Notify(v);
    else if (n == "OnShow") f->OnShow = Notify(v);
    else if (n == "OnHide") f->OnHide = Notify(v);
    else if (n == "OnDestroy") f->OnDestroy = Notify(v);
    else if (n == "OnClose") {
      auto it = form_.methods_.Close.find(v);
      if (it == form_.methods_.Close.end()) Fail("no published method " + v);
      f->OnClose = it->second;
    } else if (n == "OnCloseQuery") {
      auto it = form_.methods_.CloseQuery.find(v);
      if (it == form_.methods_.CloseQuery.end()) Fail("no published method " + v);
      f->OnCloseQuery = it->second;
    } else if (n == "PixelsPerInch") {
      if (ToInt(v) != kPixelsPerInch) Fail("designs are made at 96 pixels per inch");
    } else if (n == "TextHeight") {
      ToInt(v);  // recorded by the designer for scaling, which this layer does not do
    } else return false;
    return true;
  }

  static bool ApplyPanel(TPanel* p, const std::string& n, const std::string& v) {
    if (n == "BevelOuter")
      p->SetBevelOuter(ToEnum<TBevelCut>(v, {{"bvNone", TBevelCut::bvNone}, {"bvLowered", TBevelCut::bvLowered},
                                             {"bvRaised", TBevelCut::bvRaised}}));
    else if (n == "Alignment")
      p->Alignment = ToEnum<TAlignment>(v, {{"taLeftJustify", TAlignment::taLeftJustify},
                                            {"taRightJustify", TAlignment::taRightJustify},
                                            {"taCenter", TAlignment::taCenter}});
    else return false;
    return true;
  }

  static bool ApplyLabel(TLabel* l, const std::string& n, const std::string& v) {
    if (n == "AutoSize") l->SetAutoSize(ToBool(v));
    else if (n == "Transparent") l->SetTransparent(ToBool(v));
    else if (n == "WordWrap") l->SetWordWrap(ToBool(v));
    else if (n == "Alignment")
      l->SetAlignment(ToEnum<TAlignment>(v, {{"taLeftJustify", TAlignment::taLeftJustify},
                                             {"taRightJustify", TAlignment::taRightJustify},
                                             {"taCenter", TAlignment::taCenter}}));
    else if (n == "Layout")
      l->SetLayout(ToEnum<TTextLayout>(v, {{"tlTop", TTextLayout::tlTop}, {"tlCenter", TTextLayout::tlCenter},
                                           {"tlBottom", TTextLayout::tlBottom}}));
    else return false;
    return true;
  }

  static bool ApplyImage(TImage* i, const std::string& n, const std::string& v) {
    if (n == "Stretch") i->Stretch = ToBool(v);
    else if (n == "Center") i->Center = ToBool(v);
    else if (n == "Picture") LoadBitmap(i->Picture(), v);
    else return false;
    return true;
  }

  static bool ApplyShape(TShape* s, const std::string& n, const std::string& v) {
    if (n == "Pen.Color") s->Pen.Color = ToColor(v);
    else if (n == "Pen.Width") s->Pen.Width = ToInt(v);
    else if (n == "Brush.Color") s->Brush.Color = ToColor(v);
    else if (n == "Brush.Style")
      s->Brush.Style = ToEnum<TBrushStyle>(v, {{"bsSolid", TBrushStyle::bsSolid}, {"bsClear", TBrushStyle::bsClear}});
    else return false;
    return true;
  }

  static bool ApplySpeedButton(TSpeedButton* b, const std::string& n, const std::string& v) {
    if (n == "Flat") b->Flat = ToBool(v);
    else if (n == "Glyph") LoadBitmap(b->Glyph(), v);
    else return false;
    return true;
  }

  static bool ApplyButton(TButton* b, const std::string& n, const std::string& v) {
    if (n == "Default") b->Default = ToBool(v);
    else if (n == "Cancel") b->Cancel = ToBool(v);
    else if (n == "ModalResult") b->ModalResult = ToInt(v);
    else if (auto* bb = dynamic_cast<TBitBtn*>(b); bb && n == "Glyph") LoadBitmap(bb->Glyph(), v);
    else if (bb && n == "NumGlyphs") bb->NumGlyphs = ToInt(v);
    else return false;
    return true;
  }

  static bool ApplyProgressBar(TProgressBar* p, const std::string& n, const std::string& v) {
    if (n == "Smooth") p->Smooth = ToBool(v);
    else if (n == "Min") p->SetMin(ToInt(v));
    else if (n == "Max") p->SetMax(ToInt(v));
    else if (n == "Position") p->SetPosition(ToInt(v));
    else if (n == "Step") p->SetStep(ToInt(v));
    else return false;
    return true;
  }

  static bool ApplyRichEdit(TRichEdit* r, const std::string& n, const std::string& v) {
    if (n == "ReadOnly") r->ReadOnly = ToBool(v);
    else if (n == "WordWrap") r->WordWrap = ToBool(v);
    else if (n == "ImeName") r->ImeName = v;
    else if (n == "BorderStyle")
      r->BorderStyle = ToEnum<TBorderStyle>(v, {{"bsNone", TBorderStyle::bsNone}, {"bsSingle", TBorderStyle::bsSingle}});
    else if (n == "ScrollBars")
      r->SetScrollBars(ToEnum<TScrollStyle>(v, {{"ssNone", TScrollStyle::ssNone},
                                                {"ssHorizontal", TScrollStyle::ssHorizontal},
                                                {"ssVertical", TScrollStyle::ssVertical},
                                                {"ssBoth", TScrollStyle::ssBoth}}));
    else return false;
    return true;
  }

  TCustomForm& form_;
};

void TCustomForm::LoadDesign(const TFormDesign& design) {
  TDesignReader reader(*this);
  for (const TDesignProperty& p : design.Properties) reader.Apply(this, p, nullptr);
  for (const TDesignComponent& d : design.Components) {
    TComponent* c = nullptr;
    TPropertySetter extra;
    if (d.ClassName.empty()) {
      c = FindComponent(d.Name);
      if (!c) Fail("no inherited component " + d.Name);
    } else {
      auto it = Registry().find(d.ClassName);
      if (it == Registry().end()) Fail("unknown class " + d.ClassName);
      c = it->second.Factory(this);
      extra = it->second.Setter;
      c->SetName(d.Name);
    }
    if (!d.ClassName.empty() || !d.Parent.empty()) {
      if (auto* control = dynamic_cast<TControl*>(c)) {
        TWinControl* parent = this;
        if (!d.Parent.empty()) {
          parent = dynamic_cast<TWinControl*>(FindComponent(d.Parent));
          if (!parent) Fail("no parent " + d.Parent + " for " + d.Name);
        }
        control->SetParent(parent);
      }
    }
    if (d.ClassName.empty())
      extra = [](TComponent* comp, const std::string& n, const std::string& v) {
        for (auto& entry : Registry())
          if (entry.second.Setter && entry.second.Setter(comp, n, v)) return true;
        return false;
      };
    for (const TDesignProperty& p : d.Properties) reader.Apply(c, p, extra);
  }
}

}  // namespace ui
