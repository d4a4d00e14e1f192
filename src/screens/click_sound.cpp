/*
 * Raises the configured effect at the object's position at the moment of the click, unrotated.
 */
#include "screens/click_sound.h"

#include "effects/fx_extensions.h"
#include "platform/scene/transform.h"

namespace qs {

void ClickSound::Clicked() {
  ExtensionMethods::RaiseFX(buttonClickFX, transform().position(), glm::quat(1, 0, 0, 0), nullptr, 1.0f);
}

}  // namespace qs
