// RadioMessages: the port radio. Senders hand it finished (localised) texts; it queues them
// and shows them strictly one after another in a speech bubble beside the speaker, each
// announced by the radioMessage effect. A sender that waits while the radio is idle is held
// until the queue has run dry.
#pragma once

#include <cstddef>
#include <queue>
#include <string>
#include <string_view>

#include "platform/loop/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace qs {

struct FXSO;
class Transform;

class RadioMessages : public Component {
 public:
  // Texts longer than this many UTF-16 units go into the big bubble.
  static constexpr std::size_t kSmallBubbleMaxLength = 25;

  float MESSAGE_ON_SCREEN_TIME_BASE = 1.0f;  // the hold is this x sqrt(length) x 0.45 s
  float MESSAGE_ANIMATION_TIME = 1.0f;       // grow-in; the shrink-out takes half

  ObjRef<Transform> radiobubbleSmall;  // each bubble has a TextLabel somewhere below it
  ObjRef<Transform> radiobubbleBig;
  ObjRef<Transform> speaker;     // wobbles in scale while a bubble grows
  FXSO* radioMessage = nullptr;  // raised at the start of every message

  std::queue<std::string> messageQueue;
  // True from the start of a display run until it finds the queue empty.
  bool showingMessage = false;

  // Queues the text when run. If the radio was idle it starts the display and ends only when
  // the queue has run dry (texts queued meanwhile by others included); otherwise it ends at
  // once. Wait on it inline, or start it on the sender's own component to fire and forget.
  Routine MessageFromRadio(std::string message);

  // Length of a text as the bubbles count it: UTF-16 code units of the UTF-8 text.
  static std::size_t MessageLength(std::string_view utf8);

  // Texts queued while the radio was off are shown once it is back.
  void OnEnable() override;
  // The display run ends with the radio; a bubble it was growing or shrinking is hidden and
  // the speaker set still, so neither stays at a partial size. The interrupted text is dropped.
  void OnDisable() override;

 private:
  Routine ShowMessage();
  void SetBubbleActive(const ObjRef<Transform>& bubble, bool active);

  RoutineHandle display_;
  ObjRef<Transform> shownBubble_;  // the bubble the display run has up, if any
};

}  // namespace qs
