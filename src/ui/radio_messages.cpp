#include "ui/radio_messages.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/penner_animation.h"
#include "core/tweening_extension_methods.h"
#include "effects/fx_extensions.h"
#include "platform/device/log.h"
#include "platform/loop/random.h"
#include "platform/loop/trace.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/text_label.h"

namespace qs {

namespace T = TweeningExtensionMethods;

namespace {
constexpr float kHoldFactor = 0.45f;
constexpr float kWobble = 0.15f;
// The text shows only once its bubble is near full size (fading in over the last part of the
// grow, out over the first part of the shrink): at a tenth of its size it would be specks.
constexpr float kTextFromScale = 0.8f;

float TextAlpha(float bubbleScale) {
  return std::clamp((bubbleScale - kTextFromScale) / (1 - kTextFromScale), 0.0f, 1.0f);
}

// Bytes in the UTF-8 sequence a lead byte starts; 0 for a byte that cannot start one.
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}
}  // namespace

std::size_t RadioMessages::MessageLength(std::string_view utf8) {
  std::size_t units = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const int n = SequenceLength(static_cast<unsigned char>(utf8[i]));
    bool whole = n > 0 && i + static_cast<std::size_t>(n) <= utf8.size();
    for (int k = 1; whole && k < n; ++k) {
      whole = (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0xC0) == 0x80;
    }
    if (whole) {
      units += n == 4 ? 2 : 1;  // above U+FFFF: a surrogate pair
      i += static_cast<std::size_t>(n);
    } else {
      units += 1;  // a broken byte reads as one replacement character
      i += 1;
    }
  }
  return units;
}

Routine RadioMessages::MessageFromRadio(std::string message) {
  messageQueue.push(std::move(message));
  if (showingMessage) co_return;
  if (!isActiveAndEnabled()) {
    Log::Warning("RadioMessages is off; the message waits in the queue until it is back");
    co_return;
  }
  showingMessage = true;
  display_ = StartRoutine(ShowMessage());
  RoutineHandle display = display_;
  co_await display;
}

void RadioMessages::OnEnable() {
  if (showingMessage || messageQueue.empty()) return;
  showingMessage = true;
  display_ = StartRoutine(ShowMessage());
}

void RadioMessages::OnDisable() {
  showingMessage = false;
  // Deactivation ends the run anyway; disabling only the component does not.
  display_.Stop();
  if (Transform* bubble = shownBubble_.get()) {
    if (!bubble->sceneObject().destroyRequested()) bubble->sceneObject().SetActive(false);
    if (speaker) speaker->SetLocalScale(glm::vec3(1));
  }
  shownBubble_.reset();
}

void RadioMessages::SetBubbleActive(const ObjRef<Transform>& bubble, bool active) {
  if (bubble) bubble->sceneObject().SetActive(active);
}

Routine RadioMessages::ShowMessage() {
  for (;;) {
    if (messageQueue.empty()) {
      showingMessage = false;
      co_return;
    }
    std::string text = std::move(messageQueue.front());
    messageQueue.pop();

    ExtensionMethods::RaiseFX(radioMessage, transform().position(), glm::quat(1, 0, 0, 0), nullptr, 1.0f);

    SetBubbleActive(radiobubbleSmall, false);
    SetBubbleActive(radiobubbleBig, false);
    const std::size_t length = MessageLength(text);
    ObjRef<Transform> bubble = length > kSmallBubbleMaxLength ? radiobubbleBig : radiobubbleSmall;
    if (!bubble) {
      Log::Error("RadioMessages has no bubble for the message: " + text);
      continue;
    }
    // The bubble is inactive here, so the search must include inactive objects.
    ObjRef<TextLabel> label = bubble->sceneObject().GetComponentInChildren<TextLabel>(true);
    if (label) {
      label->text = text;
      label->color.a = 0;
    }
    bubble->sceneObject().SetActive(true);
    bubble->SetLocalScale(glm::vec3(0));
    shownBubble_ = bubble;
    Trace::Write({{"radio", text}});

    // The tweens are made into locals before they are awaited: g++ 12 destroys a lambda
    // temporary of a co_await expression twice (its captures released twice).
    ObjRef<Transform> wobbling = speaker;
    Routine grow = T::Tween01(
        this,
        [bubble, wobbling, label](float t) {
          const float s = PennerAnimation::QuadEaseOut(t, 0, 1, 1);
          if (bubble) bubble->SetLocalScale(glm::vec3(s));
          if (label) label->color.a = TextAlpha(s);
          if (wobbling) {
            const glm::vec2 r = Random::insideUnitCircle();
            wobbling->SetLocalScale(glm::vec3(1) + glm::vec3(r.x, r.y, 0) * ((1 - t) * kWobble));
          }
        },
        MESSAGE_ANIMATION_TIME);
    co_await grow;

    const float hold = MESSAGE_ON_SCREEN_TIME_BASE * std::sqrt(static_cast<float>(length)) * kHoldFactor;
    // WaitSeconds(0) would still cost a frame; an empty text is held for no time at all.
    if (hold > 0) co_await WaitSeconds(hold);

    Routine shrink = T::Tween01(
        this,
        [bubble, label](float t) {
          const float s = PennerAnimation::QuadEaseOut(t, 1, -1, 1);
          if (bubble) bubble->SetLocalScale(glm::vec3(s));
          if (label) label->color.a = TextAlpha(s);
        },
        MESSAGE_ANIMATION_TIME * 0.5f);
    co_await shrink;

    SetBubbleActive(bubble, false);
    shownBubble_.reset();
  }
}

}  // namespace qs
