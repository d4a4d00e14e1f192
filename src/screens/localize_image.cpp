/*
 * Saves the authored picture on the first frame, before the first swap can overwrite it, then
 * picks by locale name.
 */
#include "screens/localize_image.h"

#include "platform/content/localization.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/ui_image.h"

namespace qs {

void LocalizeImage::Start() {
  image = GetComponent<UiImage>();
  if (UiImage* target = image.get()) authored_ = target->sprite;
  LocalizeTheImage();
  listener_ = Localization::OnLocaleChanged.Subscribe([ref = ObjRef<LocalizeImage>(this)] {
    if (ref) ref->LocalizeTheImage();
  });
}

void LocalizeImage::LocalizeTheImage() {
  UiImage* target = image.get();
  if (!target) return;
  const std::string& current = Localization::CurrentLocaleName();
  // Resetting first keeps the previous locale's picture from lingering when the new one has no
  // entry.
  target->sprite = authored_;
  for (const Entry& e : localizations) {
    if (e.ln == current) target->sprite = e.sprite;
  }
}

}  // namespace qs
