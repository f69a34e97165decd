// Components: an owner frees what it owns. The owned list keeps creation order,
// which is the order walks over a form's components see.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Types.h"

namespace ui {

enum class TOperation { opInsert, opRemove };

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(static_cast<size_t>(index)); }
  // The owned component with this name (compared without regard to ASCII case).
  TComponent* FindComponent(const std::string& name) const;

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  // True from the start of the destructor chain: handlers stop reacting.
  bool Destroying() const { return destroying_; }

  // Destroys the component in two steps, matching the two-step creation:
  // BeforeDestruction while the whole object still exists, then the
  // destructors. Owners, parents and TOwned free their components this way.
  void Free();

  // Takes a component out of this owner's list without freeing it.
  void RemoveComponent(TComponent* c);
  void InsertComponent(TComponent* c);

  // c hears through Notification(this, opRemove) when this component goes,
  // and this one when c goes: a component that refers to another it does not
  // own learns that the reference has become stale.
  void FreeNotification(TComponent* c);
  void RemoveFreeNotification(TComponent* c);

 protected:
  // The first step of Free; runs once, with every derived part in place.
  virtual void BeforeDestruction() {}
  virtual void Notification(TComponent*, TOperation) {}
  // Frees every owned component, last created first.
  void DestroyComponents();
  void MarkDestroying() { destroying_ = true; }

 private:
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> freeNotifies_;
  std::string name_;
  int tag_ = 0;
  bool destroying_ = false;
};

// Frees a component with TComponent::Free: the deleter of TOwned.
struct TFreeComponent {
  void operator()(TComponent* c) const {
    if (c) c->Free();
  }
};

// A component owned by a scope rather than by another component.
template <class T>
using TOwned = std::unique_ptr<T, TFreeComponent>;

template <class T>
TOwned<T> Owned(T* c) {
  return TOwned<T>(c);
}

}  // namespace ui
