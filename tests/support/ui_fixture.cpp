/*
 * Builds the small menu scene that UI tests run in and places controls on it. The constructor
 * makes the event system and the canvas; Rect is the base step on which Box and TextField build,
 * and a null parent means the canvas. ScreenOf goes the other way, from an object to the pixel
 * where the pointer helpers must press.
 */
#include "support/ui_fixture.h"

#include "platform/render/camera.h"
#include "platform/ui/text_label.h"

namespace qs::test {

UiTest::UiTest(RenderOutput output)
    : input(rt.AddSystem<InputSystem>()), render(rt.AddSystem<RenderSystem>(output, 540, 960)) {
  SceneObject& es = rt.scene().CreateObject("EventSystem");
  eventSystem = &es.AddComponent<EventSystem>();
  module = &es.AddComponent<StandardInputModule>();
  canvasObject = &rt.scene().CreateObject<UiRect>("Canvas");
  canvas = &canvasObject->AddComponent<Canvas>();
  canvasObject->AddComponent<GraphicRaycaster>();
  // Lays the canvas out at once, so positions can be asked for before the first frame has run.
  canvas->UpdateScreenLayout(540, 960);
}

SceneObject& UiTest::Rect(const std::string& name, glm::vec2 centre, glm::vec2 size, Transform* parent) {
  SceneObject& o = rt.scene().CreateObject<UiRect>(name, parent ? parent : &canvasObject->transform());
  UiRect& r = RectOf(o);
  r.SetSizeDelta(size);
  r.SetAnchoredPosition(centre);
  return o;
}

SceneObject& UiTest::Box(const std::string& name, glm::vec2 centre, glm::vec2 size, Transform* parent) {
  SceneObject& o = Rect(name, centre, size, parent);
  o.AddComponent<UiImage>();
  return o;
}

InputField& UiTest::TextField(const std::string& name, glm::vec2 centre, glm::vec2 size) {
  auto& field = Control<InputField>(name, centre, size);
  SceneObject& area = Rect(name + "Area", {0, 0}, {0, 0}, &field.sceneObject().transform());
  RectOf(area).SetAnchors({0, 0}, {1, 1});
  // With the anchors on the parent's corners the size is relative to the parent: an 800 x 120
  // field gets an area of 760 x 100.
  RectOf(area).SetSizeDelta({-40, -20});
  RectOf(area).SetAnchoredPosition({0, 0});
  SceneObject& text = Rect(name + "Text", {0, 0}, {0, 0}, &area.transform());
  RectOf(text).StretchToParent();
  auto& label = text.AddComponent<TextLabel>();
  label.fontSize = 48;
  label.alignment = TextAnchor::MiddleLeft;
  label.color = Color::black;
  label.raycastTarget = false;
  field.textComponent = &label;
  return field;
}

// Corners 0 and 2 are opposite, so their mean is the centre. Outside world space the canvas's
// coordinates are taken as pixels already; a world-space canvas has to go through the main camera,
// which must exist then.
glm::vec2 UiTest::ScreenOf(SceneObject& o) {
  auto c = RectOf(o).GetWorldCorners();
  const glm::vec3 centre = (c[0] + c[2]) * 0.5f;
  const Canvas* root = o.GetComponentInParent<Canvas>();
  if (root && root->effectiveRenderMode() == RenderMode::WorldSpace) {
    return glm::vec2(Camera::main()->WorldToScreenPoint(centre));
  }
  return glm::vec2(centre);
}

}  // namespace qs::test
