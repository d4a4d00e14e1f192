// MuteMusicButton: the music toggle of the menus. It shows musicSprites[0] while the music
// plays and musicSprites[1] while it is muted; a toggle flips the profile's muteMusic and saves
// the profile. The music follows the flag when the game scene next starts.
#pragma once

#include <array>

#include "platform/render/sprite.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace qs {

class PlayerProfileSO;
class UiImage;

class MuteMusicButton : public Component {
 public:
  std::array<SpriteRef, 2> musicSprites;     // playing, muted
  ObjRef<UiImage> musicImage;                // the picture to change
  PlayerProfileSO* playerProfile = nullptr;  // the profile (taken on the first frame)

  void SetMusicSprite();
  // Bound to the button.
  void ToggleMuteMusic();

  void Start() override;
};

}  // namespace qs
