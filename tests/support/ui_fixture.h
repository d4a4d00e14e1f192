// A headless screen-space menu for the UI toolkit's tests: an offscreen 540 x 960 game area,
// the input system (driven only by injection, as a player would), an event system with the
// standard input module, and an overlay canvas (1080 x 1920 reference units, 0.5 pixel per
// unit) with its ray caster. Helpers place controls by centre and size in canvas units from
// the canvas's centre, and press, click, tap and type on them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input_system.h"
#include "platform/loop/runtime.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/input_field.h"
#include "platform/ui/standard_input_module.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"

namespace qs::test {

// Writes every UI event it hears into a shared log as "name:event[:detail]".
class UiEventLog : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public ISubmitHandler,
                   public ICancelHandler,
                   public IMoveHandler {
 public:
  std::vector<std::string>* log = nullptr;
  void OnPointerEnter(PointerEventData& e) override { Add("enter", e.pointerId); }
  void OnPointerExit(PointerEventData& e) override { Add("exit", e.pointerId); }
  void OnPointerDown(PointerEventData& e) override { Add("down", e.pointerId); }
  void OnPointerUp(PointerEventData& e) override { Add("up", e.pointerId); }
  void OnPointerClick(PointerEventData& e) override { Add("click", e.pointerId); }
  void OnSelect(BaseEventData&) override { Add("select"); }
  void OnDeselect(BaseEventData&) override { Add("deselect"); }
  void OnSubmit(BaseEventData&) override { Add("submit"); }
  void OnCancel(BaseEventData&) override { Add("cancel"); }
  void OnMove(AxisEventData&) override { Add("move"); }

 private:
  void Add(const std::string& what, int pointer) { Add(what + ":" + std::to_string(pointer)); }
  void Add(const std::string& what) {
    if (log) log->push_back(sceneObject().name() + ":" + what);
  }
};

class UiTest : public ::testing::Test {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  explicit UiTest(RenderOutput output = RenderOutput::Offscreen);

  // A UI object centred at `centre` (canvas units from the parent's centre) of this size.
  SceneObject& Rect(const std::string& name, glm::vec2 centre, glm::vec2 size, Transform* parent = nullptr);
  // The same with a white image that the pointer hits.
  SceneObject& Box(const std::string& name, glm::vec2 centre, glm::vec2 size, Transform* parent = nullptr);
  template <class T>
  T& Control(const std::string& name, glm::vec2 centre, glm::vec2 size, Transform* parent = nullptr) {
    SceneObject& o = Box(name, centre, size, parent);
    return o.AddComponent<T>();
  }
  // A text field: a white box, its text area 20 units in from each side (the field's
  // viewport), and a black 48-unit label in it, left-aligned.
  InputField& TextField(const std::string& name, glm::vec2 centre, glm::vec2 size = {800, 120});
  UiEventLog& Listen(SceneObject& o) {
    auto& l = o.AddComponent<UiEventLog>();
    l.log = &events;
    return l;
  }
  UiRect& RectOf(SceneObject& o) { return static_cast<UiRect&>(o.transform()); }
  // The centre of an object's rectangle on the screen (pixels, origin bottom-left).
  glm::vec2 ScreenOf(SceneObject& o);

  void Frames(int n = 1, double dt = kFrame) {
    for (int i = 0; i < n; ++i) rt.RunFrame(dt);
  }
  void MoveMouse(glm::vec2 p) {
    input.InjectMousePosition(p);
    Frames();
  }
  void MouseDown(int button = 0) {
    input.InjectMouseButton(button, true);
    Frames();
  }
  void MouseUp(int button = 0) {
    input.InjectMouseButton(button, false);
    Frames();
  }
  void Click(glm::vec2 p, int button = 0) {
    MoveMouse(p);
    MouseDown(button);
    MouseUp(button);
  }
  void Click(SceneObject& o, int button = 0) { Click(ScreenOf(o), button); }
  void Tap(glm::vec2 p, int finger = 0) {
    input.InjectTouch(finger, p, TouchPhase::Began);
    Frames();
    input.InjectTouch(finger, p, TouchPhase::Ended);
    Frames();
  }
  void Tap(SceneObject& o, int finger = 0) { Tap(ScreenOf(o), finger); }
  void Press(KeyCode key) {
    input.InjectKeyDown(key);
    Frames();
    input.InjectKeyUp(key);
    Frames();
  }
  SceneObject* Selected() const { return eventSystem->currentSelectedObject(); }
  // Removes and returns the events logged so far.
  std::vector<std::string> TakeEvents() { return std::exchange(events, {}); }

  std::vector<std::string> events;  // before the runtime: components log until teardown
  Runtime rt;
  InputSystem& input;
  RenderSystem& render;
  EventSystem* eventSystem = nullptr;
  StandardInputModule* module = nullptr;
  SceneObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
};

}  // namespace qs::test
