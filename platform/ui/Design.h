// Form designs: declarative data that a form loads at construction. A design
// lists the form's own properties, then its components in creation order, each
// with its class, name, parent (empty: the form) and properties as text:
//   integers ("-12"), colours ("clBtnFace", "16771304", "$00FFE8E8"), truth
//   values ("True"), enumerations ("alTop"), sets ("[akRight,akBottom]"),
//   code page 936 texts, bitmap resources ("8001" by number or a name), and
//   event handlers by the name of a published method of the form.
// Tab order is creation order. A descendant's design may name a component of
// the ancestor's design with an empty class to change its properties.
//
// Every class takes part the same way: the setter of its design properties
// sits beside its own code, and one list, RegisterDesignClasses, registers the
// classes with their setters by name, and with a factory those that designs
// create.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Scaling.h"
#include "platform/ui/Types.h"

namespace ui {

class TComponent;
class TBitmap;
class TFont;

struct TDesignProperty {
  std::string Name;
  std::string Value;
};

struct TDesignComponent {
  std::string ClassName;
  std::string Name;
  std::string Parent;
  std::vector<TDesignProperty> Properties;
};

struct TFormDesign {
  std::vector<TDesignProperty> Properties;
  std::vector<TDesignComponent> Components;
};

using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;

// The published methods of a form class, by name; a design names them as
// event handlers. A descendant that publishes a method of the same name
// replaces the entry, and so takes over the binding.
struct TMethodTable {
  std::map<std::string, TNotifyEvent> Notify;
  std::map<std::string, TCloseEvent> Close;
  std::map<std::string, TCloseQueryEvent> CloseQuery;

  // The method of that name; a design error when the form publishes none.
  TNotifyEvent NotifyMethod(const std::string& name) const;
  TCloseEvent CloseMethod(const std::string& name) const;
  TCloseQueryEvent CloseQueryMethod(const std::string& name) const;
};

// Loading fails with an Exception on an unknown class, property or published
// method and on a value that does not parse: designs are part of the program.

// Sets one design property on a component. Answers false for a property it
// does not know and for a component of another class: every registered setter
// is asked about a component whose class the design does not name.
using TPropertySetter = std::function<bool(TComponent* c, const std::string& name, const std::string& value,
                                           const TMethodTable& methods)>;
using TComponentFactory = std::function<TComponent*(TComponent* owner)>;

// A class that designs may name (with a factory) or whose properties they may
// set (every class). Ancestor classes register their setters too.
void RegisterComponentClass(const std::string& className, TComponentFactory factory, TPropertySetter setter);

// Registers a control class T that designs create by name, with the setter of
// its own design properties; the setter is handed only components of class T.
template <class T>
void RegisterControl(const char* className, bool (*set)(T*, const std::string&, const std::string&)) {
  RegisterComponentClass(
      className, [](TComponent* owner) -> TComponent* { return new T(owner); },
      [set](TComponent* c, const std::string& n, const std::string& v, const TMethodTable&) {
        auto* t = dynamic_cast<T*>(c);
        return t && set(t, n, v);
      });
}

// Registers the setter of an ancestor class T, whose properties (events
// among them) its descendants share; designs do not create it by name.
template <class T>
void RegisterAncestor(const char* className,
                      bool (*set)(T*, const std::string&, const std::string&, const TMethodTable&)) {
  RegisterComponentClass(className, nullptr,
                         [set](TComponent* c, const std::string& n, const std::string& v, const TMethodTable& m) {
                           auto* t = dynamic_cast<T*>(c);
                           return t && set(t, n, v, m);
                         });
}

// The list: every class of this layer that designs name or whose properties
// they set, with its setter (DesignClasses.cpp). The registry runs it once,
// before its first use, so nothing can read a design without it; and a class
// that only a design names is linked into the program through it, where a
// registration in the class's own file would be left out with that file.
void RegisterDesignClasses();

// Properties every component has: "Tag".
bool SetComponentProperty(TComponent* c, const std::string& name, const std::string& value, const TMethodTable&);

namespace design {

// A new component of a class named in a design, owned by owner.
TComponent* CreateComponent(const std::string& className, TComponent* owner);
// The setter of the component's own class (when known) goes first, then every
// other registered setter.
void ApplyProperty(TComponent* c, const std::string& className, const TDesignProperty& p,
                   const TMethodTable& methods);

[[noreturn]] void Fail(const std::string& what);

// Values as designs write them.
int ToInt(const std::string& v);
bool ToBool(const std::string& v);
TColor ToColor(const std::string& v);

template <class E>
E ToEnum(const std::string& v, std::initializer_list<std::pair<const char*, E>> values) {
  for (auto& [name, e] : values)
    if (v == name) return e;
  Fail("unknown value: " + v);
}

// "[a,b]" with each member mapped to a bit.
unsigned ToSet(const std::string& v, std::initializer_list<std::pair<const char*, unsigned>> members);

// A list of strings, one per line ("\n" or "\r\n"); a last empty line ends the list.
std::vector<std::string> ToLines(const std::string& v);

TAlignment ToAlignment(const std::string& v);
TBorderStyle ToBorderStyle(const std::string& v);

// A bitmap resource of the program by number ("8001") or by name, from its
// set for ppi (see TBitmap).
void LoadBitmap(TBitmap& bmp, const std::string& v, int ppi = kDesignPixelsPerInch);

// "Name", "Height", "Size", "Color", "Charset", "Style" of a font.
bool SetFontProperty(TFont& f, const std::string& name, const std::string& v);

}  // namespace design
}  // namespace ui
