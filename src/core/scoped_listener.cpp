/*
 * Moves and ends subscriptions, leaving the emptied object without a key so that one listener is
 * removed only once.
 */
#include "core/scoped_listener.h"

#include <utility>

namespace qs {

ScopedListener& ScopedListener::operator=(ScopedListener&& other) noexcept {
  if (this == &other) return *this;
  Reset();
  bus_ = std::exchange(other.bus_, nullptr);
  alive_ = std::move(other.alive_);
  key_ = std::exchange(other.key_, std::nullopt);
  return *this;
}

void ScopedListener::Reset() {
  // The bus pointer may dangle once the weak reference expires.
  if (key_ && !alive_.expired()) bus_->Remove(*key_, key_->event);
  bus_ = nullptr;
  alive_.reset();
  key_.reset();
}

}  // namespace qs
