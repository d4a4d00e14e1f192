/*
 * Keeps the button's picture in step with the profile's mute flag, at the start and after each
 * toggle.
 */
#include "screens/mute_music_button.h"

#include "data/player_profile_so.h"
#include "data/profile.h"
#include "platform/ui/ui_image.h"

namespace qs {

void MuteMusicButton::Start() {
  if (Profile* holder = Profile::instance()) playerProfile = holder->profile;
  SetMusicSprite();
}

void MuteMusicButton::SetMusicSprite() {
  UiImage* image = musicImage.get();
  if (!image) return;
  // Without a profile the music counts as playing, so the first picture is shown.
  image->sprite = musicSprites[playerProfile && playerProfile->muteMusic ? 1 : 0];
}

void MuteMusicButton::ToggleMuteMusic() {
  if (!playerProfile) return;
  playerProfile->muteMusic = !playerProfile->muteMusic;
  SetMusicSprite();
  playerProfile->Save();
}

}  // namespace qs
