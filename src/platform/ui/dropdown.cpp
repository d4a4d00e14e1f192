/*
 * Runs a drop-down whose open list is a temporary tree of objects under the root canvas. Show
 * builds the list and a blocker beneath it, fades the list in and selects the current item; the
 * items report back through ItemChosen and ItemSelected. Hide drops the blocker at once, makes the
 * list deaf to input and lets Fade destroy it. So expanded_ says whether the list is open, while
 * list_ may still be set during the fade-out.
 */
#include "platform/ui/dropdown.h"

#include <algorithm>

#include "platform/input/input_system.h"
#include "platform/loop/clock.h"
#include "platform/loop/runtime.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text_label.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"

namespace qs {
namespace {

// Above everything a screen sorts, with the blocker right under it.
constexpr int kListOrder = 30000;
constexpr int kBlockerOrder = kListOrder - 1;

// One line of the open list: hovering selects it, cancel closes the list, being selected
// scrolls it into view.
class DropdownItem : public Component, public IPointerEnterHandler, public ICancelHandler, public ISelectHandler {
 public:
  // The items live under the root canvas, not under the drop-down, so this reference is checked on
  // each use.
  ObjRef<Dropdown> owner;
  int index = 0;
  void OnPointerEnter(PointerEventData& e) override {
    auto* toggle = GetComponent<Toggle>();
    if (e.eventSystem && toggle && toggle->IsInteractable()) e.eventSystem->SetSelectedObject(&sceneObject(), e);
  }
  void OnCancel(BaseEventData&) override {
    if (Dropdown* d = owner.get()) d->Hide();
  }
  void OnSelect(BaseEventData&) override {
    if (Dropdown* d = owner.get()) d->ItemSelected(index);
  }
};

// Covers the root canvas under the open list: a press on it closes the list and goes no further.
class DropdownBlocker : public Component, public IPointerDownHandler {
 public:
  ObjRef<Dropdown> owner;
  void OnPointerDown(PointerEventData&) override {
    if (Dropdown* d = owner.get()) d->Hide();
  }
};

UiRect& Child(Scene& scene, const std::string& name, Transform& parent) {
  return static_cast<UiRect&>(scene.CreateObject<UiRect>(name, &parent).transform());
}

// The root itself counts as under it; a null object does not.
bool IsUnder(const SceneObject* o, const SceneObject* root) {
  for (const Transform* t = o ? &o->transform() : nullptr; t; t = t->parent()) {
    if (&t->sceneObject() == root) return true;
  }
  return false;
}

}  // namespace

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& t : texts) options.push_back({t, nullptr});
  // Needed even though value_ stays the same: filling an empty list gives index 0 a text to show.
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  // Set directly, so listeners are not told about the reset.
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  // The index can lie past the end when options were shortened by hand; the caption is then blank.
  const DropdownOption* shown = value_ >= 0 && value_ < static_cast<int>(options.size()) ? &options[value_] : nullptr;
  if (TextLabel* caption = captionText.get()) caption->text = shown ? shown->text : "";
  if (UiImage* picture = captionImage.get()) {
    picture->sprite = shown ? shown->image : nullptr;
    // Switched off without a sprite, since an image with none would show as a plain rectangle.
    picture->SetEnabled(picture->sprite != nullptr);
  }
}

void Dropdown::Set(int index, bool sendCallback) {
  // With three options an index of 7 becomes 2. With no options the range is 0..0, so the value
  // becomes 0 and no callback follows.
  const int last = std::max(0, static_cast<int>(options.size()) - 1);
  index = std::clamp(index, 0, last);
  const bool changed = index != value_ && !options.empty();
  value_ = index;
  RefreshShownValue();
  // Called last, so a listener already sees the new value and caption.
  if (changed && sendCallback) onValueChanged.Invoke(value_);
}

std::vector<Toggle*> Dropdown::items() const {
  std::vector<Toggle*> out;
  for (const auto& t : items_) {
    // Toggles that are gone are skipped, so a position in the result matches the option index only
    // while all of them exist.
    if (Toggle* toggle = t.get()) out.push_back(toggle);
  }
  return out;
}

void Dropdown::Show() {
  if (!isActiveAndEnabled() || !IsInteractable() || expanded_ || options.empty()) return;
  DestroyList();  // one still fading out
  BuildList();
  // BuildList leaves list_ null when there is no canvas or rectangle to build on; the drop-down
  // then stays closed.
  if (!list_) return;
  expanded_ = true;
  // Ends a fade-out still running for the previous list, so that fade_ tracks just the new one.
  StopRoutine(fade_);
  fade_ = StartRoutine(Fade(list_->GetComponent<CanvasGroup>(), 0, 1, false));
  // Options changed by hand can leave value_ beyond the items; the list then opens without
  // selecting one.
  if (value_ < static_cast<int>(items_.size())) {
    if (EventSystem* es = EventSystem::current())
      es->SetSelectedObject(&items_[static_cast<size_t>(value_)]->sceneObject());
  }
}

void Dropdown::Hide() {
  if (!expanded_) return;
  // Cleared first: a second Hide returns at once, and Fade destroys the list only while this is
  // false.
  expanded_ = false;
  if (SceneObject* blocker = blocker_.get()) Destroy(blocker);
  blocker_.reset();
  if (SceneObject* list = list_.get()) {
    CanvasGroup* group = list->GetComponent<CanvasGroup>();
    // The list stays visible while it fades, so its input is turned off here; otherwise an item
    // could still be hit.
    group->interactable = false;
    group->blocksRaycasts = false;
    StopRoutine(fade_);
    if (isActiveAndEnabled()) {
      // Starts from the present opacity, so closing halfway through the fade-in continues from
      // there without a jump.
      fade_ = StartRoutine(Fade(group, group->alpha, 0, true));
    } else {
      // No fade is started on an inactive component, so the list goes immediately.
      DestroyList();
    }
  }
  if (isActiveAndEnabled()) Select();
}

// Leaves expanded_ to the callers. The scroll and item references are dropped too because they
// point into the list.
void Dropdown::DestroyList() {
  if (SceneObject* list = list_.get()) Destroy(list);
  if (SceneObject* blocker = blocker_.get()) Destroy(blocker);
  list_.reset();
  blocker_.reset();
  scroll_.reset();
  items_.clear();
}

Routine Dropdown::Fade(ObjRef<CanvasGroup> group, float from, float to, bool destroyAfter) {
  float elapsed = 0;
  // The group is tested again after each frame because the list can be destroyed during the wait.
  // A fade time of zero skips the loop, and with it the division, and goes straight to the end
  // value.
  while (group && elapsed < alphaFadeSpeed) {
    // Fading from 0 to 1 over 0.15 seconds, the opacity after 0.05 seconds is one third.
    group->alpha = from + (to - from) * (elapsed / alphaFadeSpeed);
    co_await NextFrame{};
    elapsed += Time::unscaledDeltaTime();
  }
  // The loop stops short of the end value, so it is set exactly here.
  if (group) group->alpha = to;
  if (destroyAfter && !expanded_) DestroyList();
}

void Dropdown::BuildList() {
  Canvas* near = GetComponentInParent<Canvas>();
  Canvas* root = near ? near->rootCanvas() : nullptr;
  auto* rootRect = root ? root->rectTransform() : nullptr;
  auto* ownRect = rectTransform();
  // Checked before anything is created, so giving up leaves no objects behind.
  if (!rootRect || !ownRect) return;
  Scene& scene = *sceneObject().scene();
  const DropdownListStyle& s = listStyle;
  const int count = static_cast<int>(options.size());

  // Where the list goes, in the root canvas's space: under the drop-down, as wide as it.
  const auto corners = ownRect->GetCanvasCorners();
  // The corners used are 0 bottom left, 1 top left and 2 top right.
  const float left = corners[0].x, right = corners[2].x, bottom = corners[0].y, top = corners[1].y;
  const LayoutRect room = rootRect->rect();
  const float below = bottom - room.yMin(), above = room.yMax() - top;
  // In the default style five options need 5 * 96 + 16 = 496 units; ten would need 976 and are
  // held to 700.
  float height = std::min(static_cast<float>(count) * s.itemHeight + 2 * s.padding, s.maxListHeight);
  // Opens upwards only if the list does not fit below and there is more room above. A height of
  // 496 with 300 below and 900 above opens up; with 200 above it stays below and is cut to 300.
  const bool opensUp = height > below && above > below;
  // At least one row with its padding remains, 112 units by default, even if the room is smaller.
  height = std::min(height, std::max(opensUp ? above : below, s.itemHeight + 2 * s.padding));

  BuildScope scope(scene);
  UiRect& blocker = Child(scene, "DropdownBlocker", rootRect->transform());
  blocker.StretchToParent();
  // Invisible, but it gives the pointer a graphic to hit across the whole root canvas.
  blocker.sceneObject().AddComponent<UiImage>().color = Color::clear;
  Canvas& blockerCanvas = blocker.sceneObject().AddComponent<Canvas>();
  // Without the override this nested canvas would be drawn as part of the root and its
  // sortingOrder would have no effect.
  blockerCanvas.SetOverrideSorting(true);
  blockerCanvas.sortingOrder = kBlockerOrder;
  blockerCanvas.sortingLayerID = root->sortingLayerID;
  blocker.sceneObject().AddComponent<GraphicRaycaster>();
  blocker.sceneObject().AddComponent<DropdownBlocker>().owner = this;
  blocker_ = &blocker.sceneObject();

  UiRect& list = Child(scene, "DropdownList", rootRect->transform());
  // The pivot sits on the edge that touches the drop-down, so the position below pins that edge
  // and the height grows away from it.
  list.SetPivot({0, opensUp ? 0.0f : 1.0f});
  list.SetSizeDelta({right - left, height});
  list.SetLocalPosition({left, opensUp ? top : bottom, 0});
  SceneObject& listObj = list.sceneObject();
  Canvas& listCanvas = listObj.AddComponent<Canvas>();
  listCanvas.SetOverrideSorting(true);
  listCanvas.sortingOrder = kListOrder;
  listCanvas.sortingLayerID = root->sortingLayerID;
  listObj.AddComponent<GraphicRaycaster>();
  listObj.AddComponent<CanvasGroup>().alpha = 0;
  UiImage& background = listObj.AddComponent<UiImage>();
  background.color = s.listColor;
  background.sprite = s.listSprite;

  UiRect& viewport = Child(scene, "Viewport", list);
  viewport.SetAnchors({0, 0}, {1, 1});
  // With stretched anchors a negative size is an inset: a 700-unit list leaves 684 for the
  // viewport.
  viewport.SetSizeDelta({-2 * s.padding, -2 * s.padding});
  viewport.SetAnchoredPosition({0, 0});
  viewport.sceneObject().AddComponent<RectMask>();

  UiRect& content = Child(scene, "Content", viewport);
  content.SetAnchors({0, 1}, {1, 1});
  content.SetPivot({0.5f, 1});
  // Full height of all rows, pinned to the viewport's top: ten rows make 960 units, more than 684,
  // so the list scrolls.
  content.SetSizeDelta({0, static_cast<float>(count) * s.itemHeight});
  content.SetAnchoredPosition({0, 0});

  ScrollRect& scroll = listObj.AddComponent<ScrollRect>();
  scroll.viewport = &viewport;
  scroll.content = &content;
  scroll.scrollSensitivity = s.itemHeight;
  scroll_ = &scroll;

  items_.clear();
  const float markSize = s.itemHeight * 0.4f;
  for (int i = 0; i < count; ++i) {
    const DropdownOption& option = options[static_cast<size_t>(i)];
    UiRect& item = Child(scene, "Item " + std::to_string(i) + ": " + option.text, content);
    item.SetAnchors({0, 1}, {1, 1});
    item.SetPivot({0.5f, 1});
    item.SetSizeDelta({0, s.itemHeight});
    // Rows hang down from the content's top edge: row 2 starts at -192 with 96-unit rows.
    item.SetAnchoredPosition({0, -static_cast<float>(i) * s.itemHeight});
    UiImage& back = item.sceneObject().AddComponent<UiImage>();

    UiRect& mark = Child(scene, "Mark", item);
    mark.SetAnchors({0, 0.5f}, {0, 0.5f});
    mark.SetSizeDelta({markSize, markSize});
    mark.SetAnchoredPosition({markSize, 0});
    UiImage& markImage = mark.sceneObject().AddComponent<UiImage>();
    markImage.color = s.markColor;
    markImage.sprite = s.markSprite;
    // The mark, picture and label take no hits, which leaves the row's background as the graphic
    // under the pointer.
    markImage.raycastTarget = false;

    float textLeft = markSize * 2;
    if (option.image) {
      UiRect& picture = Child(scene, "Image", item);
      picture.SetAnchors({0, 0.5f}, {0, 0.5f});
      picture.SetPivot({0, 0.5f});
      picture.SetSizeDelta({s.itemHeight * 0.7f, s.itemHeight * 0.7f});
      picture.SetAnchoredPosition({textLeft, 0});
      UiImage& img = picture.sceneObject().AddComponent<UiImage>();
      img.sprite = option.image;
      img.preserveAspect = true;
      img.raycastTarget = false;
      // With 96-unit rows the text starts at 76.8; a picture 67.2 wide moves it to 153.6, leaving
      // a gap of 9.6.
      textLeft += s.itemHeight * 0.8f;
    }
    UiRect& label = Child(scene, "Label", item);
    label.SetAnchors({0, 0}, {1, 1});
    label.SetPivot({0, 0.5f});
    // Taking off the left offset as well as the padding makes the label end one padding short of
    // the row's right edge.
    label.SetSizeDelta({-textLeft - s.padding, 0});
    label.SetAnchoredPosition({textLeft, 0});
    TextLabel& text = label.sceneObject().AddComponent<TextLabel>();
    text.text = option.text;
    text.fontSize = s.fontSize;
    text.bold = s.bold;
    text.color = s.textColor;
    text.alignment = TextAnchor::MiddleLeft;
    text.wordWrap = false;
    text.raycastTarget = false;

    Toggle& toggle = item.sceneObject().AddComponent<Toggle>();
    toggle.targetGraphic = &back;
    toggle.colors = s.itemColors;
    toggle.graphic = &markImage;
    // Set silently and before the listener is added, so marking the current item does not choose
    // it.
    toggle.SetIsOnWithoutNotify(i == value_);
    // Links each row only to its neighbours, so up and down stay inside the list and stop at its
    // ends.
    toggle.navigation.mode = Navigation::Mode::Explicit;
    if (!items_.empty()) {
      toggle.navigation.selectOnUp = items_.back().get();
      items_.back()->navigation.selectOnDown = &toggle;
    }
    // The new state is ignored: turning off the toggle of the current option also counts as
    // choosing it, which closes the list without a change of value.
    toggle.onValueChanged.AddListener([self = ObjRef<Dropdown>(this), i](bool) {
      if (Dropdown* d = self.get()) d->ItemChosen(i);
    });
    auto& handler = item.sceneObject().AddComponent<DropdownItem>();
    handler.owner = this;
    handler.index = i;
    items_.emplace_back(&toggle);
  }
  list_ = &listObj;
  if (value_ < count) scroll.ScrollIntoView(static_cast<UiRect&>(items_[static_cast<size_t>(value_)]->transform()));
}

void Dropdown::ItemChosen(int index) {
  // Ignores toggles that change while the list is fading out.
  if (!expanded_) return;
  // Listeners run in here while the list still counts as open; if one of them closes it, the Hide
  // below returns at once.
  SetValue(index);
  Hide();
}

void Dropdown::ItemSelected(int index) {
  if (ScrollRect* scroll = scroll_.get(); scroll && index >= 0 && index < static_cast<int>(items_.size())) {
    if (Toggle* item = items_[static_cast<size_t>(index)].get())
      scroll->ScrollIntoView(static_cast<UiRect&>(item->transform()));
  }
}

bool Dropdown::PressedOutsideList() const {
  InputSystem* input = Runtime::Current().GetSystem<InputSystem>();
  EventSystem* es = EventSystem::current();
  if (!input || !es) return false;
  std::vector<glm::vec2> presses;
  // The mouse is read only when there are no touches and it is the active pointer, so one press is
  // not counted from both sources.
  if (input->touches().empty() && input->pointerSource() == PointerSource::Mouse) {
    for (int b = 0; b < kMouseButtonCount; ++b) {
      if (input->mouseButtonDown(b)) presses.push_back(input->mousePosition());
    }
  }
  for (const Touch& t : input->touches()) {
    if (t.phase == TouchPhase::Began) presses.push_back(t.position);
  }
  std::vector<RaycastResult> hits;
  for (glm::vec2 p : presses) {
    es->RaycastAll(p, hits);
    // Only the frontmost hit decides. A press on nothing, on the blocker or on something in front
    // of the list counts as outside.
    if (hits.empty() || !IsUnder(hits.front().object.get(), list_.get())) return true;
  }
  return false;
}

void Dropdown::OnPointerClick(PointerEventData& e) {
  // A click while the list is open changes nothing, as Show returns when already expanded.
  if (e.button == PointerButton::Left) Show();
}

void Dropdown::OnSubmit(BaseEventData&) { Show(); }

void Dropdown::OnCancel(BaseEventData&) { Hide(); }

void Dropdown::Start() { RefreshShownValue(); }

void Dropdown::Update() {
  Selectable::Update();
  // The blocker covers only the root canvas: on a world-space canvas a press elsewhere on the
  // screen must close the list too.
  if (expanded_ && PressedOutsideList()) Hide();
}

void Dropdown::OnDisable() {
  // Hide is not used here: it would give the selection back to a drop-down that is going away. The
  // list is removed without a fade.
  expanded_ = false;
  DestroyList();
  Selectable::OnDisable();
}

}  // namespace qs
