#include "effects/lightning_flash.h"

#include <algorithm>

#include "platform/loop/clock.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace qs {

namespace {
// The sheet's brightness over the flash (t from 0 to 1): a falling curve with a second, weaker
// stroke a quarter of the way in.
float SheetLevel(float t) {
  const float fall = (1 - t) * (1 - t);
  const float flicker = t > 0.22f && t < 0.34f ? 0.6f : 1.0f;
  return std::clamp(fall * (t < 0.14f ? 1.0f : flicker), 0.0f, 1.0f);
}
}  // namespace

void LightningFlash::Play() {
  VisualFX::Play();
  if (sheet && sheet->sprite) {
    if (Camera* camera = Camera::main()) {
      const glm::vec3 eye = camera->transform().position();
      const float halfHeight = camera->orthographicSize;
      const float width = 2 * halfHeight * camera->aspect();
      const glm::vec2 size = sheet->sprite->size;
      Transform& t = sheet->transform();
      t.SetLocalScale({width * coverMargin / size.x, 2 * halfHeight * coverMargin / size.y, 1.0f});
      // Centred on the view, whatever the picture's pivot.
      const glm::vec3 off = glm::vec3(eye.x, eye.y, 0) - sheet->bounds().center;
      t.SetPosition(t.position() + glm::vec3(off.x, off.y, 0));
    }
  }
  fade_.Stop();
  fade_ = StartRoutine(Fade());
}

Routine LightningFlash::Fade() {
  const float time = std::max(displayTime, 0.01f);
  for (float elapsed = 0; elapsed < time; elapsed += Time::deltaTime()) {
    const float t = elapsed / time;
    if (sheet) sheet->color.a = sheetAlpha * SheetLevel(t);
    if (bolt) bolt->color.a = t < 0.4f ? 1.0f : std::max(0.0f, 1 - (t - 0.4f) / 0.4f);
    co_await NextFrame{};
  }
  if (sheet) sheet->color.a = 0;
  if (bolt) bolt->color.a = 0;
}

}  // namespace qs
