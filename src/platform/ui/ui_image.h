// A UI image: a sprite (or, without one, a solid rectangle) stretched over its UI rectangle
// and tinted; filled images uncover only part of it (progress bars, clock rings).
#pragma once

#include "platform/render/sprite.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image_fill.h"
#include "platform/ui/ui_rect.h"

namespace qs {

class UiImage : public Graphic {
 public:
  enum class Type { Simple, Filled };

  SpriteRef sprite;  // null: a solid rectangle of the colour
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;  // OriginHorizontal, OriginVertical or Origin360, by fillMethod
  float fillAmount = 1.0f;
  bool fillClockwise = true;
  bool preserveAspect = false;  // keep the sprite's shape inside the rectangle

  // The rectangle the picture covers: the UI rectangle, shrunk to the sprite's aspect
  // (about the pivot) when preserveAspect is set.
  LayoutRect drawnRect() const;

  void DrawUi(const UiDrawContext& ctx) override;
};

}  // namespace qs
