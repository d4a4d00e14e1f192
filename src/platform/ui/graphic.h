// The base of everything a canvas draws (images, text labels): a colour, whether the pointer
// can hit it, and the drawing call the canvas makes while it walks its tree. Controls fade a
// second tint on top of the colour (selection states, a toggle's mark), so the authored colour
// stays as it was set.
#pragma once

#include <span>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "platform/device/log_once.h"
#include "platform/render/color.h"
#include "platform/render/draw_list.h"
#include "platform/scene/component.h"

namespace qs {

class Canvas;
class UiRect;

// What a graphic needs to draw itself while its canvas walks the tree.
struct UiDrawContext {
  DrawList& list;
  glm::mat4 worldToPixels;  // the canvas's world space -> game-area pixels (top-left, y down)
  float pixelScale = 1;     // pixels per UI unit, the resolution text is rasterised at
  float alpha = 1;          // combined opacity of the fade groups above the graphic
  // Masks above the graphic: only this box of pixels (list coordinates) is drawn.
  bool clip = false;
  glm::vec2 clipMin{0, 0};
  glm::vec2 clipMax{0, 0};
};

class Graphic : public Component {
 public:
  Color color;                // tint, alpha included
  bool raycastTarget = true;  // the pointer can hit it (the event system's ray caster asks)

  // The object's UI rectangle; null (logged once per graphic) when it was not made as one.
  UiRect* rectTransform() const;
  // The outermost canvas above (or on) this object; null outside any canvas.
  Canvas* canvas() const;

  virtual void DrawUi(const UiDrawContext& ctx) = 0;

  // Fades the tint over `duration` seconds (at once when <= 0), on the unscaled clock when
  // ignoreTimeScale is set; useAlpha / useRGB choose the channels that move.
  void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
  // The faded tint (white when nothing has faded it) and what is drawn: color x fadeColor.
  const Color& fadeColor() const { return fadeColor_; }
  Color drawnColor() const { return color * fadeColor_; }
  bool fading() const { return rgbFade_.active || alphaFade_.active; }

  void Update() override;

 protected:
  // Adds triangles given in the object's local space; uvs run 0..1 from the texture's top-left.
  // snapToPixel moves them so the first point lands on a whole pixel (crisp text).
  void Emit(const UiDrawContext& ctx, const TextureRef& texture, std::span<const glm::vec2> localPoints,
            std::span<const glm::vec2> uvs, std::span<const int> indices, const Color& tint,
            bool snapToPixel = false) const;

 private:
  struct Fade {
    bool active = false;
    bool unscaled = true;
    Color from, to;
    float duration = 0;
    float elapsed = 0;
  };
  void StartFade(Fade& fade, const Color& target, float duration, bool ignoreTimeScale);
  void StepFade(Fade& fade, float dt, bool rgb);

  Color fadeColor_;
  Fade rgbFade_, alphaFade_;
  mutable LogOnce noRect_;
};

}  // namespace qs
