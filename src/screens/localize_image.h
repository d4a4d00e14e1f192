// LocalizeImage: swaps a UI image's picture for the current locale: the last entry naming the
// current locale wins; with none the image shows the picture it was authored with. Runs on its first frame and again
// whenever the locale changes.
#pragma once

#include <string>
#include <vector>

#include "platform/content/localization.h"
#include "platform/render/sprite.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace qs {

class UiImage;

class LocalizeImage : public Component {
 public:
  struct Entry {
    std::string ln;  // a locale name ("fr-FR")
    SpriteRef sprite;
  };
  std::vector<Entry> localizations;
  ObjRef<UiImage> image;  // the image on the same object

  void LocalizeTheImage();

  void Start() override;

 private:
  SpriteRef authored_;           // the picture for locales without an entry
  LocaleSubscription listener_;  // ends with the component
};

}  // namespace qs
