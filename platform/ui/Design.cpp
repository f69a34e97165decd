/*
 * Turns the text of form designs into live components and typed values. A class name leads through
 * one shared registry to a factory that builds the component and a setter that applies its
 * properties. Setters parse their values with the functions at the end and look up event handlers
 * in a TMethodTable. A setter answers false to pass a property on to the next one, while a name
 * that nobody knows ends in Fail, which throws and stops the load.
 */
#include "platform/ui/Design.h"

#include <cstdlib>

#include "platform/text/Text936.h"
#include "platform/ui/Component.h"
#include "platform/ui/Graphics.h"

namespace ui {

namespace {

struct TClassEntry {
  // Empty for ancestor classes, which lend their setter but cannot be created from a design.
  TComponentFactory Factory;
  TPropertySetter Setter;
};

std::map<std::string, TClassEntry>& Registry() {
  static std::map<std::string, TClassEntry> registry;
  static bool listed = false;
  if (!listed) {
    listed = true;  // before the list, which registers through here
    RegisterDesignClasses();
  }
  return registry;
}

template <class Event>
Event Method(const std::map<std::string, Event>& table, const std::string& name) {
  auto it = table.find(name);
  // Fail throws, so the end iterator is never dereferenced below.
  if (it == table.end()) design::Fail("no published method " + name);
  return it->second;
}

}  // namespace

// The handler is returned as a copy, so an entry replaced later does not reach events already
// bound: a form fills its table before it loads its designs.
TNotifyEvent TMethodTable::NotifyMethod(const std::string& name) const { return Method(Notify, name); }
TCloseEvent TMethodTable::CloseMethod(const std::string& name) const { return Method(Close, name); }
TCloseQueryEvent TMethodTable::CloseQueryMethod(const std::string& name) const { return Method(CloseQuery, name); }

bool SetComponentProperty(TComponent* c, const std::string& name, const std::string& value, const TMethodTable&) {
  if (name != "Tag") return false;
  c->SetTag(design::ToInt(value));
  return true;
}

void RegisterComponentClass(const std::string& className, TComponentFactory factory, TPropertySetter setter) {
  // A second registration under the same name replaces the first, factory and setter together.
  Registry()[className] = {std::move(factory), std::move(setter)};
}

namespace design {

TComponent* CreateComponent(const std::string& className, TComponent* owner) {
  auto it = Registry().find(className);
  // An ancestor such as "TControl" is registered but has no factory, so it fails here like an
  // unknown name.
  if (it == Registry().end() || !it->second.Factory) Fail("unknown class " + className);
  return it->second.Factory(owner);
}

void ApplyProperty(TComponent* c, const std::string& className, const TDesignProperty& p,
                   const TMethodTable& methods) {
  // Stays null when the class name is empty, as for the form itself or an inherited component; the
  // loop below then asks every setter.
  const TClassEntry* own = nullptr;
  if (auto it = Registry().find(className); it != Registry().end()) own = &it->second;
  if (own && own->Setter && own->Setter(c, p.Name, p.Value, methods)) return;
  // The map is walked in order of class name, not of registration, so if two setters accept the
  // same property, the first by name gets it.
  for (auto& [name, entry] : Registry())
    if (&entry != own && entry.Setter && entry.Setter(c, p.Name, p.Value, methods)) return;
  Fail("unknown property " + p.Name + " of " + c->Name());
}

void Fail(const std::string& what) { throw Exception("Design error: " + what); }

// A "$" prefix means hexadecimal: "$00FFE8E8" gives 16771304. Otherwise base 0 lets the prefix
// decide, so "-12" is decimal, "0x10" is 16 and "010" is octal 8.
int ToInt(const std::string& v) {
  if (v.empty()) Fail("empty number");
  char* end = nullptr;
  long n;
  if (v[0] == '$') n = std::strtol(v.c_str() + 1, &end, 16);
  else n = std::strtol(v.c_str(), &end, 0);
  // strtol stops at the first character it cannot use; anything left over, as in "12px", is an
  // error.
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
  // Names match by exact case. Any other text goes to ToInt, so a misspelt colour name is reported
  // as a bad number.
  auto it = names.find(v);
  if (it != names.end()) return it->second;
  return static_cast<TColor>(ToInt(v));
}

unsigned ToSet(const std::string& v, std::initializer_list<std::pair<const char*, unsigned>> members) {
  // The length check comes first: front and back need a character, and size - 2 below must not
  // wrap around.
  if (v.size() < 2 || v.front() != '[' || v.back() != ']') Fail("not a set: " + v);
  unsigned bits = 0;
  std::string body = v.substr(1, v.size() - 2);
  size_t start = 0;
  // With <= the loop also runs once for the empty body of "[]", which gives 0.
  while (start <= body.size()) {
    size_t comma = body.find(',', start);
    std::string item(text936::Trim(body.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    // In "[fsBold, fsItalic]" the second item starts after the comma and loses its blank before
    // the lookup. Empty items add nothing, and a repeated member sets the same bit again.
    if (!item.empty()) bits |= ToEnum<unsigned>(item, members);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return bits;
}

std::vector<std::string> ToLines(const std::string& v) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= v.size()) {
    size_t end = v.find('\n', start);
    std::string line = v.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // "a\r\nb\r\n" splits into "a", "b" and an empty piece, which is dropped here. Just one goes, so
  // "a\n\n" keeps one blank line, and an empty text gives no lines.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

TAlignment ToAlignment(const std::string& v) {
  return ToEnum<TAlignment>(v, {{"taLeftJustify", TAlignment::taLeftJustify},
                                {"taRightJustify", TAlignment::taRightJustify},
                                {"taCenter", TAlignment::taCenter}});
}

TBorderStyle ToBorderStyle(const std::string& v) {
  return ToEnum<TBorderStyle>(
      v, {{"bsNone", TBorderStyle::bsNone}, {"bsSingle", TBorderStyle::bsSingle},
          {"bsSizeable", TBorderStyle::bsSizeable}, {"bsDialog", TBorderStyle::bsDialog},
          {"bsToolWindow", TBorderStyle::bsToolWindow}, {"bsSizeToolWin", TBorderStyle::bsSizeToolWin}});
}

void LoadBitmap(TBitmap& bmp, const std::string& v, int ppi) {
  char* end = nullptr;
  long id = std::strtol(v.c_str(), &end, 10);
  // Only a text that is a number to its end counts as an id; "8001A" is taken as a name. The empty
  // test is needed because strtol leaves end at the terminator for an empty text too.
  if (!v.empty() && !*end) bmp.LoadFromResourceID(MainInstance(), static_cast<int>(id), ppi);
  else bmp.LoadFromResourceName(MainInstance(), v, ppi);
}

// False means the name is no font property, so the caller can try others; a known name with a bad
// value throws instead.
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

}  // namespace design
}  // namespace ui
