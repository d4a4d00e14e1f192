// FitLabel: keeps the text label of its object inside its rectangle in every locale. Whenever
// the text changes it takes the authored font size, and makes it smaller (down to half) until
// every word fits the width and the wrapped lines fit the height, so a long translation shrinks
// rather than breaking inside a word or running out of its button.
#pragma once

#include <string>

#include "platform/scene/component.h"

namespace qs {

class TextLabel;

class FitLabel : public Component {
 public:
  static constexpr float MIN_SCALE = 0.5f;

  // The font size the label is meant to have (taken from the label on the first frame).
  float authoredSize = 0;

  // The largest size, from `authored` down, at which `text` fits width x height.
  static float FittingSize(const std::string& text, float authored, bool bold, float width, float height);

  void Start() override;
  void LateUpdate() override;

 private:
  void Fit(TextLabel& label);
  std::string fitted_;
  bool done_ = false;
};

}  // namespace qs
