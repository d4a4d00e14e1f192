// Localize: keeps a text label in the current locale. Its text becomes the look-up of `label`
// (or, with an empty label, of the key the label was authored with), upper-cased on request,
// and, where per-locale fixes are given, its place and size change with the locale. It runs
// when the component is created and again whenever the locale changes.
#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/content/localization.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace qs {

class TextLabel;
class UiRect;

class Localize : public Component {
 public:
  std::string label;                   // the key; may be empty (the shown text is the key then)
  bool upperCase = false;              // the upper-case look-up
  std::vector<glm::vec3> positionFix;  // per locale id; empty for none
  std::vector<glm::vec2> sizeFix;      // per locale id, used only with positionFix; empty for none
  ObjRef<TextLabel> textLabel;         // the text on the same object
  ObjRef<UiRect> rt;                   // the rectangle of the same object, if it is a UI object

  // Translates and places the label for the current locale.
  void LocalizeTextLabel();

  void Awake() override;

 private:
  std::string authoredKey_;      // the text shown before the first translation, when label is empty
  LocaleSubscription listener_;  // ends with the component
};

}  // namespace qs
