// MenuCursor: the highlight bar that follows whatever control is selected in the UI event
// system, for players on keys and pads. It plays a highlight sound on every selection change
// and a select sound on every click, stretches to the selected control's width while the
// current view asks for a cursor (zero width, so hidden, otherwise), moves the looks of the
// animated buttons it leaves and reaches (Idle, Select), and turns the Use actuator of the
// player's input device into a click on the selected control (it listens from its first frame
// on). With nothing selected it parks out of sight.
#pragma once

#include <memory>

#include "input/input_handler.h"
#include "platform/audio/audio_clip.h"
#include "platform/scene/object.h"

namespace qs {

class UiRect;

class MenuCursor : public InputMapper::InputHandler {
 public:
  // Where the cursor waits while nothing is selected.
  static constexpr float kParkedAt = -5000.0f;

  // The cursor of the loaded scene: the one created last, else the first found (none if the
  // scene has no cursor).
  static MenuCursor* instance();

  std::shared_ptr<AudioClip> highlightClip;  // the cursor reaches a new control
  std::shared_ptr<AudioClip> selectClip;     // the selected control is clicked
  ObjRef<UiRect> rt;                         // its own rectangle

  // The control the cursor is on (none once that is destroyed).
  SceneObject* selectedTarget() const { return selectedTarget_.get(); }

  // The select clip once, through the one-shot sound player (buttons call it on a pointer
  // click while the player uses the pointer).
  void PlaySelectSound();
  // Use clicks the selected control on the player's behalf, unless it is an animated button in
  // the middle of a click or disabled (the select sound plays when something took the click);
  // every other actuator is ignored.
  void HandleActuator(InputMapper::Actuator actuator) override;

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void MoveToTarget(SceneObject* target);
  void CheckVisibility(SceneObject* target);
  void ClickCurrentButton();

  ObjRef<SceneObject> selectedTarget_;
};

}  // namespace qs
