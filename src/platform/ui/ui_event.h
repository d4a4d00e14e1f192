// The callback lists of UI controls (a button's onClick, a toggle's onValueChanged): handlers
// run in the order they were added. A handler added with AddListener lives as long as the
// control (the scene's own wiring); one added with Subscribe lives as long as the returned
// subscription, which may safely outlive the control.
//
//   button.onClick.AddListener([this] { StartGame(); });
//   UiSubscription s = toggle.onValueChanged.Subscribe([](bool on) { ... });
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace qs {

// Ends a Subscribe()d handler when it goes (or on Reset).
class [[nodiscard]] UiSubscription {
 public:
  UiSubscription() = default;
  explicit UiSubscription(std::function<void()> remove) : remove_(std::move(remove)) {}
  UiSubscription(UiSubscription&& o) noexcept : remove_(std::exchange(o.remove_, {})) {}
  UiSubscription& operator=(UiSubscription&& o) noexcept {
    if (this != &o) {
      Reset();
      remove_ = std::exchange(o.remove_, {});
    }
    return *this;
  }
  UiSubscription(const UiSubscription&) = delete;
  UiSubscription& operator=(const UiSubscription&) = delete;
  ~UiSubscription() { Reset(); }
  void Reset() {
    if (auto remove = std::exchange(remove_, {})) remove();
  }

 private:
  std::function<void()> remove_;
};

template <class... Args>
class UiEvent {
 public:
  using Handler = std::function<void(Args...)>;

  void AddListener(Handler handler) { Add(std::move(handler)); }
  UiSubscription Subscribe(Handler handler) {
    const int id = Add(std::move(handler));
    std::weak_ptr<State> weak = state_;
    return UiSubscription([weak, id] {
      if (auto state = weak.lock()) std::erase_if(state->handlers, [id](const auto& h) { return h.first == id; });
    });
  }
  void RemoveAllListeners() { state_->handlers.clear(); }
  int listenerCount() const { return static_cast<int>(state_->handlers.size()); }

  // Runs every handler; ones added or removed by a handler take effect from the next call.
  void Invoke(Args... args) const {
    const auto handlers = state_->handlers;
    for (const auto& h : handlers) {
      if (h.second) h.second(args...);
    }
  }

 private:
  struct State {
    std::vector<std::pair<int, Handler>> handlers;
    int nextId = 1;
  };
  int Add(Handler handler) {
    const int id = state_->nextId++;
    state_->handlers.emplace_back(id, std::move(handler));
    return id;
  }
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace qs
