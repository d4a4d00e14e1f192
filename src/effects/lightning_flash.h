// LightningFlash: the lightning's visual, raised at the cloud that flashes. Its bolt hangs
// from there; its sheet whitens the whole view, wherever the main camera looks and whatever
// the window's shape, and both fade out over `displayTime` with one flicker on the way.
#pragma once

#include "effects/visual_fx.h"
#include "platform/loop/routine.h"
#include "platform/scene/object.h"

namespace qs {

class SpriteRenderer;

class LightningFlash : public VisualFX {
 public:
  ObjRef<SpriteRenderer> bolt;   // a child hanging from the raise point
  ObjRef<SpriteRenderer> sheet;  // a child stretched over the camera's view at every Play
  float sheetAlpha = 0.8f;       // at the flash's start
  float coverMargin = 1.05f;     // the sheet is this much larger than the view

  void Play() override;

 private:
  Routine Fade();
  RoutineHandle fade_;
};

}  // namespace qs
