/*
 * Copies a player profile into the widgets of a card, skipping each one that is not set, so a card
 * may carry only some of them.
 */
#include "screens/tiny_profile.h"

#include <algorithm>
#include <cstdio>

#include "data/player_profile_so.h"
#include "data/profile.h"
#include "platform/content/localization.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"

namespace qs {

std::string TinyProfile::BestText(const PlayerProfileSO& profile) {
  const int best = std::max(profile.highscore, profile.expertHighscore);
  char buf[24];
  // The width pads but never cuts: 123456 stays "123456", and 24 bytes hold any int.
  std::snprintf(buf, sizeof buf, "%05d", best);
  return buf;
}

void TinyProfile::LoadData() {
  // Without a holder or a profile the card keeps what it showed before.
  if (Profile* holder = Profile::instance(); holder && holder->profile) LoadData(*holder->profile);
}

void TinyProfile::LoadData(const PlayerProfileSO& profile) {
  if (TextLabel* l = nickname.get()) l->text = profile.nickname;
  if (TextLabel* l = dockname.get()) l->text = profile.dockname;
  if (TextLabel* l = country.get()) l->text = Localization::UpperText(profile.country);
  if (TextLabel* l = highscore.get()) l->text = BestText(profile);
  if (UiImage* image = character.get()) image->sprite = profile.isGirl ? girlCharacter : boyCharacter;
}

}  // namespace qs
