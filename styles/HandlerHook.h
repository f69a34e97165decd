// Taking over a control's replaceable handler (its WindowProc, or an event
// such as OnResize): the hook installs its own handler in the slot and keeps
// the one it replaced, to forward to with the same arguments.
//
// The installed handler refers to the hook's state, not to the style, so it
// may outlive the style: Release puts the replaced handler back when the slot
// still holds the hook's own, and otherwise (another handler was installed
// over it, which forwards to this one) leaves it in place, forwarding straight
// to the replaced handler from then on.
#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace styles {

template <class... Args>
class THandlerHook {
 public:
  using Handler = std::function<void(Args...)>;

  THandlerHook() = default;
  THandlerHook(const THandlerHook&) = delete;
  THandlerHook& operator=(const THandlerHook&) = delete;
  ~THandlerHook() {
    if (state_) state_->active = false;
  }

  void Install(Handler& slot, Handler handler) {
    state_ = std::make_shared<State>(State{std::move(handler), slot, true});
    slot = Call{state_};
  }

  // Calls the handler found in the slot at Install, if there was one.
  void Forward(Args... args) const {
    if (state_ && state_->replaced) state_->replaced(std::forward<Args>(args)...);
  }

  // slot: where the hook was installed, or null when its owner is gone.
  void Release(Handler* slot) {
    if (!state_) return;
    const Call* installed = slot ? slot->template target<Call>() : nullptr;
    if (installed && installed->state == state_) *slot = state_->replaced;
    state_->active = false;
    state_.reset();
  }

 private:
  struct State {
    Handler handler;
    Handler replaced;
    bool active;
  };
  struct Call {
    std::shared_ptr<State> state;
    void operator()(Args... args) const {
      if (state->active) state->handler(std::forward<Args>(args)...);
      else if (state->replaced) state->replaced(std::forward<Args>(args)...);
    }
  };

  std::shared_ptr<State> state_;
};

}  // namespace styles
