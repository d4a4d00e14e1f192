// SpriteSwapButtonAnimation: the look that shows a released and a pressed picture on the
// button's image and sinks its label while pressed; a press raises the click effect (its
// sound). A click fires at once.
#pragma once

#include "platform/render/sprite.h"
#include "platform/scene/object.h"
#include "ui/button_animation.h"

namespace qs {

class TextLabel;
class UiImage;
struct FXSO;

class SpriteSwapButtonAnimation : public ButtonAnimation {
 public:
  SpriteRef releasedImage;           // Idle, Select and Release
  SpriteRef pressedImage;            // Press and Click
  float innerTextPressedOffset = 8;  // how far the label sinks while pressed (local units)
  float innerTextVerticalPivot = 0;  // the label's resting local height, taken on the first frame
  FXSO* buttonClickFX = nullptr;     // raised when the button is pressed
  ObjRef<TextLabel> buttonText;      // the first label below the button
  ObjRef<UiImage> buttonImage;       // the image on the button itself

  void Start() override;

  Routine Idle() override;
  Routine Select() override;
  Routine Press() override;
  Routine Release() override;
  Routine Click() override;

  void SetReleasedImage();
  void SetPressedImage();

 private:
  void SetLabelHeight(float y);
};

}  // namespace qs
