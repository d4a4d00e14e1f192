// MainMenuStateView: the view of the "MainMenu" scene from which a shift starts. It greets a
// new player and sends them to the profile screen, shows the player's card and the version
// line, starts a normal or (from a normal best of 500) an expert game, hides the expert
// button's new-mode label once an expert score exists, and asks before Escape quits the game.
#pragma once

#include <string>

#include "platform/loop/routine.h"
#include "platform/scene/object.h"
#include "ui/state_view.h"

namespace qs {

class AnimatedButton;
class GameStatusSO;
class PlayerProfileSO;
class TextLabel;
class TinyProfile;

class MainMenuStateView : public StateView {
 public:
  static constexpr const char* GAME_SCENE = "Game";
  // The normal best that opens expert mode.
  static constexpr int EXPERT_UNLOCK_SCORE = 500;

  ObjRef<StateView> profileStateView;
  ObjRef<TinyProfile> tinyProfile;
  ObjRef<TextLabel> versionInfo;
  GameStatusSO* gameStatus = nullptr;
  ObjRef<AnimatedButton> expertModeButton;
  ObjRef<SceneObject> newModeLabel;
  PlayerProfileSO* playerProfile = nullptr;  // taken on the first frame

  // "v. <version> - <bundle>".
  static std::string VersionLine(const std::string& version, const std::string& bundle);
  // The expert button opens at a normal best of EXPERT_UNLOCK_SCORE.
  static bool ExpertUnlocked(const PlayerProfileSO& profile);

  // The buttons' and the profile screen's actions.
  void Play();
  void PlayExpertMode();
  void ProfileSaved();

  // The exit question is up and not yet answered.
  bool exitQuestionAsked() const { return busy_; }

  void Start() override;
  Routine Open() override;

 protected:
  Routine Execute() override;

 private:
  void FirstFrame();
  void UnlockExpert();
  bool busy_ = false;
  bool firstFrameDone_ = false;
};

}  // namespace qs
