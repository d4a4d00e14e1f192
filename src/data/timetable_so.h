// TimetableSO: one possible shift's time of day and sky look: its start hour, the sky pictures
// at its start and end, and the sea tint and daylight colour over its progress.
#pragma once

#include "platform/content/json_fields.h"
#include "platform/render/color.h"
#include "platform/render/gradient.h"
#include "platform/render/sprite.h"

namespace qs {

class TimetableSO {
 public:
  static constexpr float DEFAULT_START_TIME = 8;

  float startTime = DEFAULT_START_TIME;  // hours of the day
  SpriteRef skyStartSprite;
  SpriteRef skyEndSprite;
  Gradient oceanTint;   // over the shift's progress 0..1
  Gradient lightColor;  // over the shift's progress 0..1

  // The daylight colour at this progress as a grey (its luma in r, g and b) with alpha 1.
  // Several components ask every frame with the same progress, so the last answer is kept
  // and the gradient is evaluated again only for a different value.
  Color getGrayscaleLightColor(float normalizedGameTime);

  template <class V>
  void VisitFields(V& v) {
    v("startTime", startTime);
    v("skyStartSprite", skyStartSprite);
    v("skyEndSprite", skyEndSprite);
    v("oceanTint", oceanTint);
    v("lightColor", lightColor);
  }

 private:
  float _lastNormalizedGameTime = -1;
  Color _lastGrayScaleColor;
};

}  // namespace qs
