// Marks a UI subtree whose presses leave the event system's selection alone. A press
// elsewhere normally clears the selection (clicking beside a text field ends its editing);
// the keys of the on-screen keyboard must not, as they type into the selected field.
#pragma once

#include "platform/scene/component.h"

namespace qs {

class KeepSelection : public Component {
 public:
  // Whether the object or one of its ancestors carries an enabled KeepSelection.
  static bool Applies(const SceneObject* object);
};

}  // namespace qs
