/*
 * Floats a score label along a straight path and deactivates its object at the end. FloatUp()
 * writes the text, lets ShowCoin() dress the coin, then hands a tween two callbacks: one moves and
 * scales the label, the other ends the float. Unset parts are reported through missing_ and
 * skipped, so the rest still shows.
 */
#include "ui/floating_score_label.h"

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include "core/tweening_extension_methods.h"
#include "platform/device/log.h"
#include "platform/render/animator.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/text_label.h"

namespace qs {

namespace T = TweeningExtensionMethods;

void InGameScoreParticle::ReportMissing(const char* what) {
  missing_.Warning("InGameScoreParticle '" + sceneObject().name() + "': " + what + " not set");
}

void InGameScoreParticle::FloatUp(std::optional<LandingGrade> grade, const std::string& score) {
  if (text) {
    text->text = score;
  } else {
    ReportMissing("text");
  }
  ShowCoin(grade);

  const glm::vec3 here = transform().localPosition();
  // With the label at y = 100, a loss starts at 125 and sinks to 100, while a gain goes from 100
  // to 150. An empty score counts as no loss and rises.
  const bool loss = !score.empty() && score.front() == '-';
  const glm::vec3 start = loss ? here + glm::vec3(0, SINK_HEIGHT, 0) : here;
  const glm::vec3 end = loss ? start - glm::vec3(0, SINK_HEIGHT, 0) : start + glm::vec3(0, RISE_HEIGHT, 0);

  // A second call on a label still floating takes over; the first float must not end it.
  float_.Stop();
  // Both callbacks test this reference, because a bare this would dangle if the label were
  // destroyed before the tween ended.
  ObjRef<InGameScoreParticle> self(this);
  float_ = T::DoTween01(
      sceneObject(),
      [self, start, end](float t) {
        if (!self) return;
        Transform& tr = self->transform();
        tr.SetLocalPosition(glm::mix(start, end, t));
        tr.SetLocalScale(glm::vec3(self->growCurve.Evaluate(t)));
      },
      FLOAT_TIME,
      [self] {
        // Back to the pool: the pool counts an inactive copy as free.
        if (self) self->sceneObject().SetActive(false);
      });
}

void InGameScoreParticle::ShowCoin(std::optional<LandingGrade> grade) {
  bool spin = true;
  SpriteRef sprite = coinSprite;
  Color tint = Color::white;
  int colorIndex = 3;
  switch (grade.value_or(LandingGrade::Normal)) {
    case LandingGrade::Perfect: colorIndex = 1; break;
    case LandingGrade::Good: colorIndex = 2; break;
    case LandingGrade::Normal: break;
    case LandingGrade::Hit:
      spin = false;
      sprite = noCoinSprite;
      // An index below 1 skips the tint lookup, so the hit sprite is drawn in plain white.
      colorIndex = -1;
      break;
  }
  if (colorIndex > 0) {
    // A list of three entries has no index 3: a normal coin then stays white and the gap is
    // reported.
    if (colorIndex < static_cast<int>(colorCode.size())) {
      tint = colorCode[static_cast<size_t>(colorIndex)];
    } else {
      ReportMissing("colorCode entry");
    }
  }

  if (animator) {
    animator->SetEnabled(spin);
  } else {
    ReportMissing("animator");
  }
  if (coin) {
    coin->sprite = sprite;
    coin->color = tint;
  } else {
    ReportMissing("coin");
  }
}

}  // namespace qs
