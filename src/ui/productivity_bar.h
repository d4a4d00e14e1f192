// ProductivityBar: the expert-mode productivity gauge. It shows the shared productivity level
// and blinks toward red when the level runs low (the game ends when it is empty).
#pragma once

#include "platform/device/log_once.h"
#include "platform/render/color.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace qs {

class GameStatusSO;
class UiImage;

class ProductivityBar : public Component {
 public:
  static constexpr float LOW_LEVEL = 0.25f;                        // blinks below this fill
  static constexpr Color NORMAL_COLOR{0.97f, 0.81f, 0.54f, 1.0f};  // settles back to this
  static constexpr Color BLINK_COLOR{0.97f, 0.81f, 0.45f, 1.0f};   // blinks between this and red

  ObjRef<UiImage> filler;              // a filled image
  GameStatusSO* gameStatus = nullptr;  // the shared game status

  // Shown only in expert mode; starts full, and so does the shared productivity level.
  void Awake() override;
  // Fill follows the productivity level; colour blinks when low, else eases to NORMAL_COLOR.
  void Update() override;

 private:
  bool Configured();
  LogOnce missing_;
};

}  // namespace qs
