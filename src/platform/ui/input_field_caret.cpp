/*
 * On each draw this asks the focused field for its selection boxes, composition underline and
 * caret box, maps their corners into this object's space and emits one tinted quad for each.
 * Without a field, a label or focus it draws nothing.
 */
#include "platform/ui/input_field_caret.h"

#include <array>

#include "platform/ui/input_field.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_rect.h"

namespace qs {

void InputFieldCaret::DrawUi(const UiDrawContext& ctx) {
  InputField* f = field.get();
  TextLabel* label = f ? f->textComponent.get() : nullptr;
  if (!f || !label || !f->isFocused()) return;
  // The boxes come in the label's space; this graphic sits beside the label.
  const glm::mat4 toHere = transform().worldToLocalMatrix() * label->transform().localToWorldMatrix();
  static constexpr std::array<glm::vec2, 4> kUvs{glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)};
  static constexpr std::array<int, 6> kIndices{0, 1, 2, 0, 2, 3};
  auto box = [&](const LayoutRect& r, Color c) {
    // A box without area emits nothing, so the calls below pass theirs on unchecked.
    if (r.width <= 0 || r.height <= 0) return;
    c.a *= ctx.alpha;
    std::array<glm::vec2, 4> pts;
    // Clockwise from the top left, the order that kUvs and the two triangles of kIndices count on.
    const glm::vec2 corners[4] = {
        {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}, {r.xMin(), r.yMin()}};
    for (int i = 0; i < 4; ++i) pts[static_cast<size_t>(i)] = glm::vec2(toHere * glm::vec4(corners[i], 0, 1));
    Emit(ctx, TextureRef(), pts, kUvs, kIndices, c);
  };
  for (const LayoutRect& r : f->SelectionBoxes()) box(r, f->selectionColor);
  box(f->CompositionUnderline(), f->caretColor);
  if (f->caretVisible()) box(f->CaretBox(), f->caretColor);
}

}  // namespace qs
