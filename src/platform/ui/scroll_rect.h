// A view onto content bigger than itself (a long list): the content rectangle moves inside
// the viewport, which should carry a RectMask, by a drag of the finger or the mouse, by the
// wheel, or by code that brings a child into view. It stops at the content's edges; content
// smaller than the viewport sits at its top-left.
#pragma once

#include <glm/vec2.hpp>

#include "platform/scene/component.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/ui_event.h"

namespace qs {

class UiRect;
struct LayoutRect;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  ObjRef<UiRect> content;
  ObjRef<UiRect> viewport;  // default: the scroll rect's own rectangle
  bool horizontal = false;
  bool vertical = true;
  float scrollSensitivity = 60;       // UI units per wheel notch
  UiEvent<glm::vec2> onValueChanged;  // the normalized position after a move

  // 0..1 on each axis: x 0 at the left end, y 1 at the top; 1 / 0 when the content fits.
  glm::vec2 normalizedPosition() const;
  void SetNormalizedPosition(glm::vec2 position);
  // Moves the content the least that shows all of the child (or as much as fits, its top).
  void ScrollIntoView(const UiRect& child);
  bool dragging() const { return dragging_; }

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

 private:
  UiRect* View() const;
  // The content's box in the viewport's space.
  LayoutRect ContentBounds() const;
  // Puts the content at an anchored position, pulled back inside the edges.
  void SetContentPosition(glm::vec2 anchored);
  glm::vec2 ClampOffset(const LayoutRect& view, const LayoutRect& bounds) const;

  bool dragging_ = false;
  glm::vec2 pointerStart_{0, 0};  // in the viewport's space
  glm::vec2 contentStart_{0, 0};
};

}  // namespace qs
