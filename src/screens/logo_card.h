// LogoCard: a sprite that shows one of its logos, drawn at random when it is created.
#pragma once

#include <vector>

#include "platform/render/sprite.h"
#include "platform/scene/component.h"

namespace qs {

class LogoCard : public Component {
 public:
  std::vector<SpriteRef> logos;

  // Picks the picture for the sprite renderer on the same object.
  void Awake() override;
};

}  // namespace qs
