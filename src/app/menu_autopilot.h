// MenuAutopilot (with --autopilot): the built-in player of the menus, beside the crane's
// autopilot. In the main menu it sends a new player to the profile screen (or answers the
// welcome), fills the profile in and saves it, then plays (after the first game it looks at
// the rankings once); at the end of a shift it waits for
// the score screen to finish counting, notes the game and goes back to the menu; after the
// games asked for (--loops) it is done, back in the menu. It acts as a player does: it clicks
// the buttons the screen shows once they are ready (through the event system, as the menu
// cursor clicks), types into the text fields, closes the messages that come up and says no to
// the exit question, with a moment between its actions.
#pragma once

#include <string>
#include <vector>

#include "platform/loop/runtime.h"

namespace qs {

class MenuAutopilot : public System {
 public:
  // What the summary keeps of each game the autopilot finished.
  struct Game {
    bool expertMode = false;
    int normalDrops = 0, goodDrops = 0, perfectDrops = 0, hits = 0;
    int total = 0;
    int best = 0;  // the profile's best for the game's mode after it
  };

  static constexpr int kThinkFrames = 30;  // between two actions
  static constexpr const char* kNickname = "Autopilot";
  static constexpr const char* kDockname = "Quay Seven";

  explicit MenuAutopilot(int games) : games_(games) {}

  void EndFrame() override;
  void SceneUnloading() override;

  // The games asked for are played and the main menu is up again.
  bool done() const { return done_; }
  const std::vector<Game>& played() const { return played_; }

 private:
  bool Act();
  bool ActInMenuScene();
  bool ActInGameScene();
  bool Click(const std::string& name);

  int games_;
  int wait_ = kThinkFrames;
  bool done_ = false;
  bool scoreNoted_ = false;
  bool rankingSeen_ = false;
  std::vector<Game> played_;
};

}  // namespace qs
