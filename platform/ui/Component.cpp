/*
 * Keeps two kinds of link between components: ownership, where the owner lists what it owns and
 * each owned component points back, and free notifications, which both sides record. A destructor
 * works through the notifications first, then frees the owned components, and last leaves its own
 * owner. That order lets neither kind of list keep a pointer to a component that has gone.
 */
#include "platform/ui/Component.h"

#include <algorithm>

#include "platform/text/Text936.h"

namespace ui {

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  destroying_ = true;
  while (!freeNotifies_.empty()) {
    // The list is read afresh on each pass and the link is cut on both sides before the call, so a
    // Notification that itself removes links does not upset the loop.
    TComponent* c = freeNotifies_.back();
    freeNotifies_.pop_back();
    c->freeNotifies_.erase(std::remove(c->freeNotifies_.begin(), c->freeNotifies_.end(), this),
                           c->freeNotifies_.end());
    c->Notification(this, TOperation::opRemove);
  }
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::Free() {
  BeforeDestruction();
  delete this;
}

void TComponent::FreeNotification(TComponent* c) {
  if (!c || c == this) return;
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), c) != freeNotifies_.end()) return;
  freeNotifies_.push_back(c);
  c->freeNotifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* c) {
  freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), c), freeNotifies_.end());
  if (c) c->freeNotifies_.erase(std::remove(c->freeNotifies_.begin(), c->freeNotifies_.end(), this),
                                c->freeNotifies_.end());
}

void TComponent::InsertComponent(TComponent* c) {
  c->owner_ = this;
  components_.push_back(c);
}

void TComponent::RemoveComponent(TComponent* c) {
  auto it = std::find(components_.begin(), components_.end(), c);
  if (it != components_.end()) components_.erase(it);
  if (c->owner_ == this) c->owner_ = nullptr;
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* c = components_.back();
    components_.pop_back();
    // With owner_ cleared, the destructor of c skips RemoveComponent. A sibling that c frees
    // meanwhile still has its owner and takes itself off the list.
    c->owner_ = nullptr;
    c->Free();
  }
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : components_)
    if (text936::SameText(c->name_, name)) return c;
  return nullptr;
}

}  // namespace ui
