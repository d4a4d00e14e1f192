// InGameScoreParticle: the floating score label shown for each score event, with a coin whose
// look tells the grade. A pooled copy floats for FLOAT_TIME seconds and then goes back to its
// pool by deactivating its own scene object, so this component must sit on the root object of
// the label template (the object the pool hands out).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/landing_grade.h"
#include "platform/device/log_once.h"
#include "platform/loop/routine.h"
#include "platform/render/animation_curve.h"
#include "platform/render/color.h"
#include "platform/render/sprite.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace qs {

class Animator;
class SpriteRenderer;
class TextLabel;
class UiImage;

class InGameScoreParticle : public Component {
 public:
  static constexpr float FLOAT_TIME = 1.5f;    // seconds of the whole float
  static constexpr float RISE_HEIGHT = 50.0f;  // a landing label rises this far
  static constexpr float SINK_HEIGHT = 25.0f;  // a loss starts this far above its point and sinks to it

  ObjRef<TextLabel> text;        // the label
  ObjRef<TextLabel> textShadow;  // held for the template only
  ObjRef<UiImage> medal;         // held for the template only
  SpriteRef coinSprite;          // the coin of a landing
  SpriteRef noCoinSprite;        // shown for a hit
  ObjRef<SpriteRenderer> coin;
  AnimationCurve growCurve;      // the label's scale over the float's progress 0..1
  ObjRef<Animator> animator;     // the coin's spin; off for a hit
  std::vector<Color> colorCode;  // coin tint: 1 perfect, 2 good, 3 normal (0 unused)

  // Shows `score` (the points as text, "+" in front of gains) with the coin of `grade` (no
  // grade: the plain coin of a normal landing) and floats the label from its current local
  // position: a loss ("-...") sinks, anything else rises.
  void FloatUp(std::optional<LandingGrade> grade, const std::string& score);

 private:
  void ShowCoin(std::optional<LandingGrade> grade);
  void ReportMissing(const char* what);

  RoutineHandle float_;
  LogOnce missing_;
};

}  // namespace qs
