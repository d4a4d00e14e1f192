/*
 * Translates the label at creation and again on each locale change, then applies the position and
 * size listed for that locale id.
 */
#include "screens/localize.h"

#include "platform/content/localization.h"
#include "platform/device/log.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_rect.h"

namespace qs {

void Localize::Awake() {
  textLabel = GetComponent<TextLabel>();
  rt = dynamic_cast<UiRect*>(&transform());
  // Must be read before the first translation overwrites the text, or later locales would look up
  // a translated string.
  if (TextLabel* text = textLabel.get()) authoredKey_ = text->text;
  LocalizeTextLabel();
  // The weak reference is checked on each call, so a notification does nothing once the component
  // is gone.
  listener_ = Localization::OnLocaleChanged.Subscribe([ref = ObjRef<Localize>(this)] {
    if (ref) ref->LocalizeTextLabel();
  });
}

void Localize::LocalizeTextLabel() {
  TextLabel* text = textLabel.get();
  if (!text) return;
  const std::string& key = label.empty() ? authoredKey_ : label;
  if (!key.empty()) text->text = upperCase ? Localization::UpperText(key) : Localization::Text(key);
  if (positionFix.empty()) return;
  const int id = Localization::CurrentLocaleId();
  // The text is already translated here; only the placement is left as it was.
  if (id < 0 || static_cast<size_t>(id) >= positionFix.size()) {
    Log::Warning("Localize on " + sceneObject().name() + " has no position for locale " +
                 Localization::CurrentLocaleName());
    return;
  }
  const glm::vec3 p = positionFix[static_cast<size_t>(id)];
  UiRect* r = rt.get();
  if (!r) {
    transform().SetLocalPosition(p);
    return;
  }
  // A UI rectangle uses x and y only, while the plain transform above takes z as well.
  r->SetAnchoredPosition({p.x, p.y});
  if (sizeFix.empty()) return;
  if (static_cast<size_t>(id) >= sizeFix.size()) {
    Log::Warning("Localize on " + sceneObject().name() + " has no size for locale " +
                 Localization::CurrentLocaleName());
    return;
  }
  r->SetSizeDelta(sizeFix[static_cast<size_t>(id)]);
}

}  // namespace qs
