// Form designs: declarative data that a form loads at construction. A design
// lists the form's own properties, then its components in creation order, each
// with its class, name, parent (empty: the form) and properties as text:
//   integers ("-12"), colours ("clBtnFace", "16771304", "$00FFE8E8"), truth
//   values ("True"), enumerations ("alTop"), sets ("[akRight,akBottom]"),
//   code page 936 texts, bitmap resources ("8001" by number or a name), and
//   event handlers by the name of a published method of the form.
// Tab order is creation order. A descendant's design may name a component of the ancestor's design with an
// empty class to change its properties.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ui {

class TComponent;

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

// Loading fails with an Exception on an unknown class, property or published
// method and on a value that does not parse: designs are part of the program.

// Component kinds that designs may name besides the layer's own controls.
// The setter answers false for a property it does not know, and for a
// component of another kind (it is asked about inherited components too).
using TComponentFactory = std::function<TComponent*(TComponent* owner)>;
using TPropertySetter = std::function<bool(TComponent* c, const std::string& name, const std::string& value)>;
void RegisterComponentClass(const std::string& className, TComponentFactory factory, TPropertySetter setter);

}  // namespace ui
