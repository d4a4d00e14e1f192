// Clock: the shift clock of a normal game: the time of day as "HH:MM" and a ring that fills
// as the shift runs (empty in expert mode, which has no end time).
#pragma once

#include "platform/device/log_once.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace qs {

class GameStatusSO;
class TextLabel;
class UiImage;

class Clock : public Component {
 public:
  ObjRef<TextLabel> clock;             // the time text
  ObjRef<UiImage> filler;              // the progress ring, a filled image
  GameStatusSO* gameStatus = nullptr;  // the shared game status

  // Writes the time text and the ring fill from the game status.
  void Update() override;

 private:
  LogOnce missing_;
};

}  // namespace qs
