/*
 * Refits the label in LateUpdate, after the frame's Update calls have had their chance to change
 * the text, and skips frames whose text is already fitted.
 */
#include "screens/fit_label.h"

#include <algorithm>
#include <sstream>

#include "platform/scene/scene_object.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_rect.h"

namespace qs {

float FitLabel::FittingSize(const std::string& text, float authored, bool bold, float width, float height) {
  if (text.empty() || width <= 0 || height <= 0) return authored;
  // Each try is 6% smaller: from 40 it goes 40, 37.6, 35.3 and so on. After twelve tries the next
  // would fall below half, so 20 is returned without being measured.
  for (float size = authored; size > authored * MIN_SCALE; size *= 0.94f) {
    bool wordsFit = true;
    std::istringstream words(text);
    for (std::string word; wordsFit && words >> word;) {
      wordsFit = TextLabel::MeasureText(word, size, bold).x <= width;
    }
    if (wordsFit && TextLabel::MeasureText(text, size, bold, width).y <= height) return size;
  }
  return authored * MIN_SCALE;
}

void FitLabel::Start() {
  if (auto* label = GetComponent<TextLabel>(); label && authoredSize <= 0) authoredSize = label->fontSize;
}

void FitLabel::LateUpdate() {
  auto* label = GetComponent<TextLabel>();
  if (!label || (done_ && label->text == fitted_)) return;
  Fit(*label);
}

void FitLabel::Fit(TextLabel& label) {
  auto* rect = dynamic_cast<UiRect*>(&label.transform());
  if (!rect) return;
  const auto corners = rect->GetLocalCorners();
  const float width = corners[2].x - corners[0].x;
  const float height = corners[2].y - corners[0].y;
  // Measuring starts from authoredSize, not the present size, so a shorter text can grow back.
  label.fontSize = FittingSize(label.text, authoredSize > 0 ? authoredSize : label.fontSize, label.bold, width, height);
  fitted_ = label.text;
  done_ = true;
}

}  // namespace qs
