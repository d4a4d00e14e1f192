// Container: one container of cargo. It draws its weight class when created, tints its sprite
// by that class, and in a campaign shift may carry the campaign logo on its first child.
#pragma once

#include <vector>

#include "platform/render/color.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace qs {

class GameStatusSO;
class SpriteRenderer;

class Container : public Component {
 public:
  // The class value is also the container's weight in the ship's balance.
  enum class Weight : int { Light = 1, Medium = 2, Heavy = 3 };

  static constexpr float ONG_LOGO_PROBABILITY = 0.25f;

  std::vector<Color> weightColors;  // tint per class: 0 Light, 1 Medium, 2 Heavy
  Weight weight = Weight::Light;
  ObjRef<SpriteRenderer> spr;  // the container's own sprite renderer, found when created
  bool hasONGLogo = false;

  // Finds the sprite renderer and draws a random weight class.
  void Awake() override;

  // Each class equally likely; tints the sprite to match.
  void SetRandomWeight();
  // Sets the class and its tint (a container swapped for another keeps its class).
  void SetWeight(Weight w);
  // weight / 3: 1/3, 2/3 or 1.
  float GetNormalizedWeight() const;

  // In a campaign shift, shows the logo on one container in four.
  void SetupONGLogo(const GameStatusSO* gameStatus);
  // Shows the logo: enables the sprite renderer of the first child.
  void ShowONGLogo();

 private:
  void ApplyWeightColor();
};

}  // namespace qs
