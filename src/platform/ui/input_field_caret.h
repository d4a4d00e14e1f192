// The caret, the selection highlight and the composition's underline of a text field, drawn
// just under its text (a sibling before the text component, so the mask clips it alike).
#pragma once

#include "platform/ui/graphic.h"

namespace qs {

class InputField;

class InputFieldCaret : public Graphic {
 public:
  ObjRef<InputField> field;
  void DrawUi(const UiDrawContext& ctx) override;
};

}  // namespace qs
