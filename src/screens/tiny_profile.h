// TinyProfile: the player's card on the main menu and the score screen: nickname, dock name,
// the country's name in the current locale, the character's picture and the best score (the
// larger of the normal and the expert best, five digits).
#pragma once

#include <string>

#include "platform/render/sprite.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace qs {

class PlayerProfileSO;
class TextLabel;
class UiImage;

class TinyProfile : public Component {
 public:
  ObjRef<TextLabel> nickname;
  ObjRef<TextLabel> dockname;
  ObjRef<TextLabel> country;
  ObjRef<UiImage> character;
  ObjRef<TextLabel> highscore;
  SpriteRef boyCharacter;
  SpriteRef girlCharacter;

  // The best score as the card writes it: at least five digits, leading zeros (42 -> "00042").
  static std::string BestText(const PlayerProfileSO& profile);

  // Fills the card from the profile held by Profile.
  void LoadData();
  void LoadData(const PlayerProfileSO& profile);
};

}  // namespace qs
