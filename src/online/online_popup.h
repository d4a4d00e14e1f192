// OnlinePopup: how the online service shows the player an outcome, by localisation key (or a
// server's own text): the error panel ("Oops!" and a text) or the message panel (a title and a
// text). Every request is also logged with its keys, so a run's log tells what the player saw.
#pragma once

#include <functional>
#include <string>

namespace qs {

class OnlinePopup {
 public:
  using Callback = std::function<void()>;

  // The error panel, titled "Oops!", with `message` as its text; `callback` runs once the panel
  // has left the screen.
  static void ShowError(const std::string& message, Callback callback = {});
  // The message panel with a title and a text.
  static void ShowMessage(const std::string& title, const std::string& message, Callback callback = {});
};

}  // namespace qs
