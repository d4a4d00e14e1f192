// The event system and the standard input module: pointer events for each mouse button and
// each finger, bubbling to the nearest handler, enter/exit along the hierarchy, drags and
// their threshold, selection cleared by a press elsewhere, simulated clicks.
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/keep_selection.h"
#include "support/ui_fixture.h"

namespace qs::test {
namespace {

using Events = std::vector<std::string>;

// Drives the event system through injected mouse and touch input and compares what the UI heard
// with an exact, ordered list. Listen makes a box record each event as name:event:pointer, and
// TakeEvents hands over what was logged since the previous call, so an expectation also proves
// that nothing extra arrived in between. Mouse pointers carry negative ids and fingers use their
// own index from 0. The drag cases write into the same log as the listeners, which lets one list
// check the order between two objects. Later tests cover selection, simulated clicks, click counts
// and the question of which pointer is over the UI.
class UiEventSystemTest : public UiTest {};

class MouseButtons : public UiEventSystemTest, public ::testing::WithParamInterface<int> {};

TEST_P(MouseButtons, EachButtonPressesReleasesAndClicksWithItsOwnPointer) {
  const int button = GetParam();
  // Maps a mouse button to its pointer id: button 0 gives -1, button 1 gives -2 and button 4 gives
  // -5. Finger ids start at 0, so the two ranges never meet.
  const std::string id = std::to_string(-1 - button);
  SceneObject& a = Box("A", {-200, 0}, {200, 200});
  Listen(a);
  MoveMouse(ScreenOf(a));
  EXPECT_EQ(TakeEvents(), (Events{"A:enter:-1"}));  // hovering belongs to the primary pointer
  MouseDown(button);
  EXPECT_EQ(TakeEvents(), (Events{"A:down:" + id}));
  MouseUp(button);
  EXPECT_EQ(TakeEvents(), (Events{"A:up:" + id, "A:click:" + id}));
  // Hovering ends under id -1 whichever button was tested, because enter and exit belong to the
  // primary pointer.
  MoveMouse({530, 950});
  EXPECT_EQ(TakeEvents(), (Events{"A:exit:-1"}));
}

INSTANTIATE_TEST_SUITE_P(All, MouseButtons, ::testing::Values(0, 1, 2, 3, 4));

TEST_F(UiEventSystemTest, AReleaseOverAnotherControlClicksNeither) {
  SceneObject& a = Box("A", {-200, 0}, {200, 200});
  SceneObject& b = Box("B", {200, 0}, {200, 200});
  Listen(a);
  Listen(b);
  MoveMouse(ScreenOf(a));
  MouseDown();
  MoveMouse(ScreenOf(b));
  MouseUp();
  // The release is delivered to A, which took the press, although the pointer is over B by then. A
  // click needs press and release on the same handler, so neither box gets one, and B hears
  // nothing but the enter.
  EXPECT_EQ(TakeEvents(), (Events{"A:enter:-1", "A:down:-1", "A:exit:-1", "B:enter:-1", "A:up:-1"}));
}

TEST_F(UiEventSystemTest, EventsBubbleToTheNearestHandlerAndChildrenKeepTheirParentEntered) {
  SceneObject& panel = Box("Panel", {0, 0}, {600, 300});
  Listen(panel);
  // Left gets no listener, so presses on it have to travel up to Panel. Left spans x -250 to -50
  // and Right 50 to 250, both inside the panel's -300 to 300.
  SceneObject& left = Box("Left", {-150, 0}, {200, 200}, &panel.transform());
  SceneObject& right = Box("Right", {150, 0}, {200, 200}, &panel.transform());
  Listen(right);
  MoveMouse(ScreenOf(left));
  EXPECT_EQ(TakeEvents(), (Events{"Panel:enter:-1"}));  // Left handles nothing; its parent is entered
  MouseDown();
  MouseUp();
  EXPECT_EQ(TakeEvents(), (Events{"Panel:down:-1", "Panel:up:-1", "Panel:click:-1"}));
  MoveMouse(ScreenOf(right));
  EXPECT_EQ(TakeEvents(), (Events{"Right:enter:-1"}));  // no exit from the panel in between
  MouseDown();
  MouseUp();
  EXPECT_EQ(TakeEvents(), (Events{"Right:down:-1", "Right:up:-1", "Right:click:-1"}));
  MoveMouse({530, 950});
  // Leaving the whole hierarchy exits the child before its parent.
  EXPECT_EQ(TakeEvents(), (Events{"Right:exit:-1", "Panel:exit:-1"}));
}

TEST_F(UiEventSystemTest, EachFingerIsAPointerOfItsOwnAndTheMouseItDrivesClicksNothing) {
  SceneObject& a = Box("A", {-200, 0}, {200, 200});
  SceneObject& b = Box("B", {200, 0}, {200, 200});
  Listen(a);
  Listen(b);
  input.InjectTouch(0, ScreenOf(a), TouchPhase::Began);
  input.InjectTouch(1, ScreenOf(b), TouchPhase::Began);
  // Both touches begin before a single frame runs, so their events come out finger by finger: all
  // of finger 0, then all of finger 1.
  Frames();
  EXPECT_EQ(TakeEvents(), (Events{"A:enter:0", "A:down:0", "B:enter:1", "B:down:1"}));
  input.InjectTouch(1, ScreenOf(b), TouchPhase::Ended);
  Frames();
  // A lifted finger is over nothing any more, so an exit follows its click. Finger 0 is still down
  // here and must log nothing.
  EXPECT_EQ(TakeEvents(), (Events{"B:up:1", "B:click:1", "B:exit:1"}));
  input.InjectTouch(0, ScreenOf(a), TouchPhase::Ended);
  // The two extra frames give the mouse that follows the touch time to raise events of its own;
  // the list below shows that none come.
  Frames(3);
  EXPECT_EQ(TakeEvents(), (Events{"A:up:0", "A:click:0", "A:exit:0"}));
}

TEST_F(UiEventSystemTest, ACanceledTouchReleasesWithoutAClick) {
  SceneObject& a = Box("A", {0, 0}, {200, 200});
  Listen(a);
  input.InjectTouch(0, ScreenOf(a), TouchPhase::Began);
  Frames();
  input.InjectTouch(0, ScreenOf(a), TouchPhase::Canceled);
  Frames();
  // The up event still arrives after a cancel, so a control that reacted to the down can undo its
  // pressed state. Only the click is left out.
  EXPECT_EQ(TakeEvents(), (Events{"A:enter:0", "A:down:0", "A:up:0", "A:exit:0"}));
}

TEST_F(UiEventSystemTest, AMouseThatNeverMovedHoversNothing) {
  // The box spans x -540 to -440 and y -960 to -860 about the canvas centre, so it would be
  // entered if an unmoved mouse counted as standing at (0, 0).
  SceneObject& corner = Box("Corner", {-490, -910}, {100, 100});  // over the screen's (0, 0)
  Listen(corner);
  Frames(3);
  EXPECT_TRUE(TakeEvents().empty());
}

// A list that scrolls when dragged, holding an item that clicks.
class DragRecorder : public Component,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
 public:
  // Has to be set before the first drag, since begin and end write through it unchecked. The test
  // points it at the fixture's own event list.
  std::vector<std::string>* log = nullptr;
  bool fromFirstPixel = false;
  glm::vec2 dragged{0, 0};
  void OnInitializePotentialDrag(PointerEventData& e) override {
    // Takes effect for this press alone, as the flag sits in the event data, and has to be cleared
    // before the distance moved is judged.
    if (fromFirstPixel) e.useDragThreshold = false;
  }
  void OnBeginDrag(PointerEventData&) override { log->push_back("List:begin"); }
  // Sums every delta, so the total can be compared with the full finger movement. Pixels lost to
  // the threshold would show up as a shortfall.
  void OnDrag(PointerEventData& e) override { dragged += e.delta; }
  void OnEndDrag(PointerEventData&) override { log->push_back("List:end"); }
};

struct DragCase {
  const char* name;
  float distance;       // pixels the finger moves while down
  bool fromFirstPixel;  // the list asks for drags without a threshold
  bool drags;
};

class DragThreshold : public UiEventSystemTest, public ::testing::WithParamInterface<DragCase> {};

// Item handles the press and List, its parent, handles the drag, so the two kinds of event find
// different handlers from the same touch. The finger moves once and is lifted at the same point,
// so the whole distance arrives in one step.
TEST_P(DragThreshold, APressBecomesADragOnlyPastTheThresholdAndADragIsNoClick) {
  const DragCase& c = GetParam();
  SceneObject& list = Box("List", {0, 0}, {600, 600});
  auto& drag = list.AddComponent<DragRecorder>();
  drag.log = &events;
  drag.fromFirstPixel = c.fromFirstPixel;
  SceneObject& item = Box("Item", {0, 0}, {400, 300}, &list.transform());
  Listen(item);
  const glm::vec2 at = ScreenOf(item);
  input.InjectTouch(0, at, TouchPhase::Began);
  Frames();
  input.InjectTouch(0, at + glm::vec2(0, c.distance), TouchPhase::Moved);
  Frames();
  input.InjectTouch(0, at + glm::vec2(0, c.distance), TouchPhase::Ended);
  Frames();
  if (c.drags) {
    // The item gets its release between the list's begin and end, and no click, because the drag
    // has claimed the press.
    EXPECT_EQ(TakeEvents(),
              (Events{"Item:enter:0", "Item:down:0", "List:begin", "Item:up:0", "List:end", "Item:exit:0"}));
    EXPECT_EQ(drag.dragged, glm::vec2(0, c.distance));
  } else {
    EXPECT_EQ(TakeEvents(), (Events{"Item:enter:0", "Item:down:0", "Item:up:0", "Item:click:0", "Item:exit:0"}));
  }
}

// 9 pixels stay a click and exactly 10 already drag, so the limit itself counts as a drag. With
// the threshold switched off, 2 pixels are enough.
INSTANTIATE_TEST_SUITE_P(Cases, DragThreshold,
                         ::testing::Values(DragCase{"below_threshold", 9, false, false},
                                           DragCase{"at_threshold", 10, false, true}, DragCase{"far", 60, false, true},
                                           DragCase{"no_threshold", 2, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiEventSystemTest, APressElsewhereClearsTheSelectionButNotInsideKeepSelection) {
  auto& button = Control<Button>("Button", {0, 300}, {300, 100});
  SceneObject& blank = Box("Blank", {0, -300}, {300, 100});
  SceneObject& keys = Box("Keys", {0, -600}, {300, 100});
  keys.AddComponent<KeepSelection>();
  Click(button.sceneObject());
  EXPECT_EQ(Selected(), &button.sceneObject());
  // The press lands on a box that cannot be selected itself; its KeepSelection component is what
  // leaves the button selected. The same press on Blank clears it.
  Click(keys);
  EXPECT_EQ(Selected(), &button.sceneObject());
  Click(blank);
  EXPECT_EQ(Selected(), nullptr);
  // Selects again, as otherwise the last click would have nothing left to clear.
  button.Select();
  Click({10, 10});  // on no UI at all
  EXPECT_EQ(Selected(), nullptr);
}

TEST_F(UiEventSystemTest, ASimulatedClickRunsTheClickWithoutPressOrRelease) {
  auto& button = Control<Button>("Button", {0, 0}, {300, 100});
  Listen(button.sceneObject());
  int clicks = 0;
  button.onClick.AddListener([&clicks] { ++clicks; });
  // The return value tells whether something took the click. It is true for the button and false
  // for an object without a click handler and for null.
  EXPECT_TRUE(eventSystem->SimulateClick(&button.sceneObject()));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(TakeEvents(), (Events{"Button:click:-1"}));
  SceneObject& plain = Rect("Plain", {0, 400}, {10, 10});
  EXPECT_FALSE(eventSystem->SimulateClick(&plain));
  EXPECT_FALSE(eventSystem->SimulateClick(nullptr));
}

TEST_F(UiEventSystemTest, TwoQuickPressesCountAsADoubleClick) {
  SceneObject& a = Box("A", {0, 0}, {200, 200});
  int lastCount = 0;
  // Listen records no click count, so this handler copies it out of the event data. The pointer
  // must be set before the first click, as it is written through unchecked.
  struct Counter : Component, IPointerClickHandler {
    int* last = nullptr;
    void OnPointerClick(PointerEventData& e) override { *last = e.clickCount; }
  };
  a.AddComponent<Counter>().last = &lastCount;
  Click(a);
  EXPECT_EQ(lastCount, 1);
  MouseDown();
  MouseUp();
  EXPECT_EQ(lastCount, 2);
  Frames(30);  // half a second later: a new first click
  MouseDown();
  MouseUp();
  EXPECT_EQ(lastCount, 1);
}

TEST_F(UiEventSystemTest, ThePointerOverUiIsReportedPerPointer) {
  SceneObject& a = Box("A", {0, 0}, {200, 200});
  MoveMouse(ScreenOf(a));
  // Without an argument the question concerns the mouse's primary pointer; with 0 it concerns the
  // first finger, which does not exist yet.
  EXPECT_TRUE(eventSystem->IsPointerOverObject());
  EXPECT_FALSE(eventSystem->IsPointerOverObject(0));
  input.InjectTouch(0, ScreenOf(a), TouchPhase::Began);
  Frames();
  EXPECT_TRUE(eventSystem->IsPointerOverObject(0));
  EXPECT_FALSE(eventSystem->IsPointerOverObject());  // the touch took the pointer over
}

}  // namespace
}  // namespace qs::test
