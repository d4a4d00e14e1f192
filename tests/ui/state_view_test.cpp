// Views and their manager: the locking table of the switch requests, switch sequences (a
// request during a fade-out, during a fade-in, the current view again, no view), the fades'
// timing, readiness, companions, selection memory, the static view and the system cursor.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/input/cursor.h"
#include "platform/ui/button.h"
#include "platform/ui/input_module.h"
#include "ui/menu_fixture.h"

namespace qs::test {
namespace {

using Strings = std::vector<std::string>;
using Callback = StateViewManager::Callback;

// ------------------------------------------------------------------------------------------
// The locking table

struct RequestCase {
  // Also becomes the last part of the test's name, so it must be unique in the table and hold only
  // characters that gtest accepts there.
  const char* name;
  bool lockedBefore;
  // Makes the request; `cb` is the callback for the forms that take one.
  std::function<void(StateViewManager&, StateView*, Callback)> request;
  // An accepted request makes the view the manager's next one and puts the manager in showView; a
  // refused one does neither.
  bool accepted;
  bool lockedAfter;
  bool takesCallback;  // the pending callback is the request's afterwards
};

// gtest finds this by argument lookup; without it a failing case would be printed as the raw bytes
// of the struct.
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class Requests : public MenuTest, public ::testing::WithParamInterface<RequestCase> {};

// No frame runs between the request and the checks, so the table describes what each call does
// immediately, before any fade.
TEST_P(Requests, FollowTheLockingTable) {
  const RequestCase& c = GetParam();
  StateView& view = MakeView("V");
  std::string pending = "earlier";
  // A callback is planted first, so that a request which leaves the pending one alone can be told
  // from one which replaces it.
  svm->newStateView = [&pending] { pending = "earlier ran"; };
  svm->lockView = c.lockedBefore;
  c.request(*svm, &view, [&pending] { pending = "new ran"; });

  EXPECT_EQ(svm->lockView, c.lockedAfter);
  EXPECT_EQ(svm->nextView.get() == &view, c.accepted);
  EXPECT_EQ(svm->currentState() == StateViewManagerState::showView, c.accepted);
  ASSERT_TRUE(svm->newStateView);
  // Two std::function values can't be compared, so the stored one is run and the text it writes
  // tells which it was. For ShowCallbackLocked that is "new ran", although the view was refused.
  svm->newStateView();
  EXPECT_EQ(pending, c.takesCallback ? "new ran" : "earlier ran");
}

// Two of the locked rows pass false as the lock argument and still expect the lock to hold
// afterwards: a refused request does not change it. Only the UnlockAndShow forms get past a lock,
// and they leave it open.
INSTANTIATE_TEST_SUITE_P(
    Table, Requests,
    ::testing::Values(
        RequestCase{"ShowUnlocked", false, [](auto& m, auto* v, Callback) { m.ShowStateView(v); }, true, false, false},
        RequestCase{"ShowLocked", true, [](auto& m, auto* v, Callback) { m.ShowStateView(v); }, false, true, false},
        RequestCase{"ShowAndLock", false, [](auto& m, auto* v, Callback) { m.ShowStateView(v, true); }, true, true,
                    false},
        RequestCase{"ShowAndLockLocked", true, [](auto& m, auto* v, Callback) { m.ShowStateView(v, false); }, false,
                    true, false},
        RequestCase{"ShowLockCallback", false, [](auto& m, auto* v, Callback cb) { m.ShowStateView(v, true, cb); },
                    true, true, true},
        RequestCase{"ShowLockCallbackLocked", true,
                    [](auto& m, auto* v, Callback cb) { m.ShowStateView(v, false, cb); }, false, true, false},
        RequestCase{"ShowCallback", false, [](auto& m, auto* v, Callback cb) { m.ShowStateView(v, cb); }, true, false,
                    true},
        // Refused, yet the callback replaces the pending one: it is stored before the lock is asked.
        RequestCase{"ShowCallbackLocked", true, [](auto& m, auto* v, Callback cb) { m.ShowStateView(v, cb); }, false,
                    true, true},
        RequestCase{"UnlockAndShow", true, [](auto& m, auto* v, Callback) { m.UnlockAndShowStateView(v); }, true, false,
                    false},
        RequestCase{"UnlockAndShowCallback", true,
                    [](auto& m, auto* v, Callback cb) { m.UnlockAndShowStateView(v, cb); }, true, false, true}),
    [](const ::testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------------------------------
// Switches

TEST_F(MenuTest, ASwitchFadesTheCurrentViewOutThenTheNextInThenRunsTheCallback) {
  StateView& a = MakeView("A");
  StateView& b = MakeView("B");
  svm->ShowStateView(&a);
  // Opening takes 1 s; the extra 0.2 s leaves room for the frames in which manager and view change
  // state.
  Seconds(1.2);
  ASSERT_EQ(svm->currentView(), &a);
  ASSERT_EQ(a.currentState(), StateViewState::execute);
  EXPECT_FLOAT_EQ(a.canvasGroup->alpha, 1.0f);

  int called = 0;
  uint64_t calledAt = 0;
  const uint64_t start = Now();
  // The lambda keeps references to locals and runs in a later frame, so these must outlive the
  // Seconds calls below.
  svm->ShowStateView(&b, [&] {
    ++called;
    calledAt = Now();
    EXPECT_EQ(b.currentState(), StateViewState::execute) << "called once B has opened";
  });
  Seconds(0.25);
  EXPECT_NEAR(a.canvasGroup->alpha, 0.5f, 0.1f) << "the fade-out takes half the fade-in";
  EXPECT_EQ(b.currentState(), StateViewState::open) << "B waits (a view that never ran reads open)";
  EXPECT_FLOAT_EQ(b.canvasGroup->alpha, 0.0f);
  Seconds(2);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(svm->currentView(), &b);
  EXPECT_EQ(svm->currentState(), StateViewManagerState::idle);
  // The list covers A's whole life in this test, including its opening before the switch, and not
  // just the close.
  EXPECT_EQ(StatesOf("A"), (Strings{"open", "execute", "close", "stop"}));
  EXPECT_EQ(StatesOf("B"), (Strings{"open", "execute"}));
  // A closes over 0.5 s, B opens after it over 1 s.
  const uint64_t aStopped = FrameOf("A", "stop", start);
  const uint64_t bOpened = FrameOf("B", "open", start);
  // 0.5 s is 30 frames and the 1 s opening below is 60; three frames of slack cover the steps
  // between states.
  EXPECT_NEAR(static_cast<double>(aStopped - start), 30, 3);
  EXPECT_GE(bOpened, aStopped);
  EXPECT_NEAR(static_cast<double>(FrameOf("B", "execute") - bOpened), 60, 3);
  // The subtraction is unsigned, so a callback that came before B's execute phase would wrap to a
  // huge number and fail here too.
  EXPECT_LE(calledAt - FrameOf("B", "execute"), 1u) << "the manager sees B open at its next look";
  EXPECT_FALSE(a.canvasGroup->interactable || a.canvasGroup->blocksRaycasts);
  EXPECT_TRUE(b.canvasGroup->interactable && b.canvasGroup->blocksRaycasts);
}

TEST_F(MenuTest, RequestsDuringAFadeOutAreMergedIntoTheLastOne) {
  StateView& a = MakeView("A");
  StateView& b = MakeView("B");
  StateView& c = MakeView("C");
  svm->ShowStateView(&a);
  Seconds(1.2);
  svm->ShowStateView(&b);
  // 0.2 s falls inside A's 0.5 s fade-out, when B is requested but has not begun to open.
  Seconds(0.2);
  ASSERT_EQ(a.currentState(), StateViewState::close);
  svm->ShowStateView(&c);
  // Enough for the 0.3 s left of A's close and the 1 s opening of C.
  Seconds(2);
  EXPECT_EQ(svm->currentView(), &c);
  EXPECT_TRUE(StatesOf("B").empty()) << "B was never opened";
  EXPECT_EQ(StatesOf("C"), (Strings{"open", "execute"}));
}

TEST_F(MenuTest, ARequestDuringAFadeInOpensThatViewInAFurtherPass) {
  StateView& b = MakeView("B");
  StateView& c = MakeView("C");
  std::vector<std::string> heard;
  // The callback records which view is current when it runs, so the test also shows that the later
  // request for C had not yet displaced B.
  svm->ShowStateView(&b, [&] { heard.push_back("callback with " + svm->currentView()->sceneObject().name()); });
  Seconds(0.3);
  ASSERT_EQ(b.currentState(), StateViewState::open);
  // This form carries no callback, so by the locking table the one given with B stays pending and
  // can still run.
  svm->ShowStateView(&c);
  // B needs 0.7 s more to open and 0.5 s to close, then C takes 1 s to open: 2.2 s in all.
  Seconds(3);
  EXPECT_EQ(heard, (Strings{"callback with B"})) << "B finishes opening and its callback runs";
  EXPECT_EQ(StatesOf("B"), (Strings{"open", "execute", "close", "stop"}));
  EXPECT_EQ(StatesOf("C"), (Strings{"open", "execute"}));
  EXPECT_EQ(svm->currentView(), &c);
  EXPECT_EQ(svm->currentState(), StateViewManagerState::idle);
}

TEST_F(MenuTest, RequestingTheCurrentViewClosesAndReopensIt) {
  StateView& a = MakeView("A", true, 0.2f);
  svm->ShowStateView(&a);
  Seconds(0.5);
  svm->ShowStateView(&a);
  // The close takes 0.1 s and the new opening 0.2 s, so both passes are over well before this
  // ends.
  Seconds(1);
  EXPECT_EQ(StatesOf("A"), (Strings{"open", "execute", "close", "stop", "open", "execute"}));
  EXPECT_EQ(svm->currentView(), &a);
}

TEST_F(MenuTest, ASwitchToNoViewClosesTheCurrentOneAndLeavesNoneCurrent) {
  StateView& a = MakeView("A", true, 0.2f);
  StateView& fixed = MakeView("Static", true, 0.2f);
  svm->staticView = &fixed;
  // The static view is shown only if the manager has one and the current view asks for it with
  // this flag.
  a.showStatic = true;
  fixed.Hide(nullptr);  // a static view that never ran counts as open: close it first
  svm->ShowStateView(&a);
  Seconds(0.6);
  ASSERT_EQ(fixed.currentState(), StateViewState::execute);
  // Null is an ordinary request: the current view closes and the manager goes back to idle with
  // nothing to open.
  svm->ShowStateView(nullptr);
  Seconds(0.6);
  EXPECT_EQ(svm->currentView(), nullptr);
  EXPECT_EQ(svm->currentState(), StateViewManagerState::idle);
  EXPECT_EQ(a.currentState(), StateViewState::stop);
  EXPECT_EQ(fixed.currentState(), StateViewState::stop) << "nothing is left on the screen";
}

TEST_F(MenuTest, AViewWithoutAFadeGroupRunsItsPhasesAtOnceAndStaysVisible) {
  StateView& a = MakeView("A", false);
  StateView& b = MakeView("B", false);
  svm->ShowStateView(&a);
  // With no fade to wait for, a few frames are enough for manager and view to step through their
  // states; the switch below gets eight because it closes one view and opens another.
  Frames(4);
  EXPECT_EQ(a.currentState(), StateViewState::execute);
  EXPECT_TRUE(a.isReady());
  svm->ShowStateView(&b);
  Frames(8);
  EXPECT_EQ(a.currentState(), StateViewState::stop);
  EXPECT_EQ(b.currentState(), StateViewState::execute);
  EXPECT_EQ(a.canvasGroup.get(), nullptr);
}

TEST_F(MenuTest, AViewIsReadyOnlyFromItsFirstExecuteIterationOn) {
  StateView& a = MakeView("A", true, 0.5f);
  EXPECT_TRUE(a.isOpen()) << "a view that never ran holds open";
  EXPECT_FALSE(a.isReady());
  // Views can be driven without the manager; Show and Hide accept a null callback.
  a.Show(nullptr);
  std::vector<std::pair<std::string, bool>> seen;
  // 45 frames are 0.75 s, so the loop sees the whole 0.5 s opening and some frames of the execute
  // phase.
  for (int i = 0; i < 45; ++i) {
    Frames();
    const char* s = a.currentState() == StateViewState::open      ? "open"
                    : a.currentState() == StateViewState::execute ? "execute"
                                                                  : "other";
    seen.emplace_back(s, a.isReady());
  }
  // Only the open frames are checked one by one. Readiness in the execute phase is checked once,
  // after the loop, so the exact frame in which it turns true is left free.
  for (const auto& [state, ready] : seen) {
    if (state == std::string("open")) {
      EXPECT_FALSE(ready);
    }
  }
  EXPECT_TRUE(a.isReady());
  a.Hide(nullptr);
  EXPECT_FALSE(a.isReady()) << "cleared at once by Hide";
  Frames(2);
  EXPECT_FALSE(a.isReady());
}

TEST_F(MenuTest, TheFadeInAlwaysStartsFromZeroAndTheFadeOutFromWhereItIs) {
  StateView& a = MakeView("A", true, 1.0f);
  a.Show(nullptr);
  Seconds(0.5);
  EXPECT_NEAR(a.canvasGroup->alpha, 0.5f, 0.04f);
  a.Hide(nullptr);  // taken up when the fade-in ends
  Seconds(0.55);
  // 1.05 s after Show the fade-in has just ended and the close has barely begun, so a value near 1
  // proves that Hide did not cut the opening short.
  const float top = a.canvasGroup->alpha;
  EXPECT_GT(top, 0.9f) << "the open phase ran to its end";
  Seconds(0.25);
  // 0.25 s is half of the 0.5 s close. The tolerance takes in the small part of it that had
  // already run when top was read.
  EXPECT_NEAR(a.canvasGroup->alpha, top * 0.5f, 0.08f);
  Seconds(0.5);
  EXPECT_EQ(a.currentState(), StateViewState::stop);
  EXPECT_FLOAT_EQ(a.canvasGroup->alpha, 0.0f);
  // Set by hand to tell the two possible starts apart: two frames of a 1 s fade from 0 give about
  // 0.03, while a fade from here would stay above 0.7.
  a.canvasGroup->alpha = 0.7f;
  a.Show(nullptr);
  Frames(2);
  EXPECT_LT(a.canvasGroup->alpha, 0.1f) << "from 0, whatever the opacity was";
}

TEST_F(MenuTest, AShowDuringTheFadeOutDropsTheCloseCallback) {
  StateView& a = MakeView("A", true, 0.4f);
  a.Show(nullptr);
  Seconds(0.6);
  bool closed = false, opened = false;
  a.Hide([&] { closed = true; });
  // Three frames are 0.05 s, well inside the 0.2 s close, so its callback is still waiting when
  // Show arrives.
  Frames(3);
  a.Show([&] { opened = true; });
  Seconds(1.2);
  EXPECT_FALSE(closed);
  EXPECT_TRUE(opened);
  EXPECT_EQ(a.currentState(), StateViewState::execute);
}

// Companions run a phase in the view's place.
class Companion : public Component, public IOpenView, public IExecuteView, public ICloseView {
 public:
  // Borrowed from the test and used without a null check, so it must be set before a phase runs
  // and must outlive the view.
  std::vector<std::string>* log = nullptr;
  Routine Open() override {
    log->push_back("open");
    // Keeps the open phase going for about six frames, so the view doesn't enter its execute phase
    // at once.
    co_await WaitSeconds(0.1f);
  }
  Routine Execute() override {
    log->push_back("execute");
    co_return;
  }
  Routine Close() override {
    log->push_back("close");
    co_return;
  }
};

TEST_F(MenuTest, CompanionsOnTheViewOrBelowItRunThePhasesInstead) {
  SceneObject& o = Rect("A", {0, 0}, {1080, 1920});
  o.AddComponent<CanvasGroup>();
  SceneObject& inner = Rect("Inner", {0, 0}, {10, 10}, &o.transform());
  std::vector<std::string> log;
  inner.AddComponent<Companion>().log = &log;
  // Added last, because the companion interfaces are expected to be found as soon as the view
  // exists: they are checked below before any frame has run.
  auto& view = o.AddComponent<StateView>();
  ASSERT_TRUE(view.iOpenView && view.iExecuteView && view.iCloseView);
  view.Show(nullptr);
  // 12 frames are 0.2 s: about six go to the companion's wait, and the rest leave room for the
  // execute phase to run at least twice.
  Frames(12);
  EXPECT_EQ(view.currentState(), StateViewState::execute);
  EXPECT_FLOAT_EQ(view.canvasGroup->alpha, 0.0f) << "the companion's open phase has no fade";
  const auto executes = std::count(log.begin(), log.end(), "execute");
  EXPECT_GE(executes, 2) << "an execute phase that ends at once runs again each frame";
  view.Hide(nullptr);
  Frames(4);
  EXPECT_EQ(view.currentState(), StateViewState::stop);
  EXPECT_EQ(log.front(), "open");
  // As the last entry it also shows that no execute phase was started after the close.
  EXPECT_EQ(log.back(), "close");
}

TEST_F(MenuTest, AViewIsDrawnAboveItsSiblingsWhenItOpens) {
  StateView& a = MakeView("A", true, 0.1f);
  // Created after A and so placed above it; without this sibling A could be last without having
  // moved.
  MakeView("B", true, 0.1f);
  a.Show(nullptr);
  Frames(3);
  EXPECT_EQ(a.transform().GetSiblingIndex(), canvasObject->transform().childCount() - 1);
}

// ------------------------------------------------------------------------------------------
// Selection

TEST_F(MenuTest, ARememberingViewGetsItsSelectionBackWhenItReopens) {
  StateView& a = MakeView("A", true, 0.2f);
  StateView& b = MakeView("B", true, 0.2f);
  a.rememberPreviouslySelected = true;
  MakeButton("First", {0, 200}, &a.transform());
  AnimatedButton& second = MakeButton("Second", {0, -200}, &a.transform());
  MakeButton("Other", {0, 0}, &b.transform());
  svm->ShowStateView(&a);
  Seconds(0.5);
  // The second button is selected on purpose: a view that merely chose its first control would
  // fail the final check.
  eventSystem->SetSelectedObject(&second.sceneObject());
  svm->ShowStateView(&b);
  // 0.1 s is the length of A's close, half of its 0.2 s opening; the selection has to be cleared
  // and remembered by then.
  Seconds(0.1);
  EXPECT_EQ(Selected(), nullptr) << "the closing view's selection is cleared";
  EXPECT_EQ(a.m_PreviouslySelected.get(), &second.sceneObject());
  Seconds(0.8);
  svm->ShowStateView(&a);
  Seconds(0.8);
  EXPECT_EQ(Selected(), &second.sceneObject());
}

TEST_F(MenuTest, AViewThatForgetsStartsWithoutASelectionWhileThePointerIsInUse) {
  StateView& a = MakeView("A", true, 0.2f);
  StateView& b = MakeView("B", true, 0.2f);
  AnimatedButton& first = MakeButton("First", {0, 200}, &a.transform());
  svm->ShowStateView(&a);
  Seconds(0.5);
  eventSystem->SetSelectedObject(&first.sceneObject());
  svm->ShowStateView(&b);
  Seconds(0.8);
  svm->ShowStateView(&a);
  Seconds(0.8);
  // The steps are those of the remembering test without its flag, so nothing was stored when A
  // closed.
  EXPECT_EQ(a.m_PreviouslySelected.get(), nullptr);
  EXPECT_TRUE(svm->isUsingMouse()) << "without an input device the player counts as using the pointer";
  EXPECT_EQ(Selected(), nullptr) << "the first control is not chosen for a pointer player";
}

TEST_F(MenuTest, WhileIdleALostSelectionComesBackAtTheNextStep) {
  StateView& a = MakeView("A", true, 0.2f);
  AnimatedButton& remembered = MakeButton("Remembered", {0, 0}, &a.transform());
  // Filled in by hand, so the test needs no earlier switch to record a selection.
  a.m_PreviouslySelected = &remembered.sceneObject();
  svm->ShowStateView(&a);
  Seconds(0.5);
  ASSERT_EQ(Selected(), &remembered.sceneObject());
  // Stands for a selection lost while the view is open; no view is requested, so the manager must
  // notice it in its own idle step.
  eventSystem->SetSelectedObject(nullptr);
  Frames(2);
  EXPECT_EQ(Selected(), &remembered.sceneObject());
}

TEST_F(MenuTest, WithAPadTheFirstControlIsChosenAndTheSystemCursorHidden) {
  AddPlayerInput(true);
  StateView& a = MakeView("A", true, 0.2f);
  StateView& skips = MakeView("Skips", true, 0.2f);
  skips.skipAutoselect = true;
  // Comes first in the tree but can't take input, so choosing simply the first button would be
  // wrong.
  AnimatedButton& locked = MakeButton("Locked", {0, 300}, &a.transform());
  locked.SetInteractable(false);
  AnimatedButton& first = MakeButton("First", {0, 0}, &a.transform());
  MakeButton("Second", {0, -300}, &a.transform());
  // Gives the skipping view a usable control, so that an empty selection can only come from its
  // flag.
  MakeButton("Other", {0, 0}, &skips.transform());
  svm->ShowStateView(&a);
  Seconds(0.5);
  EXPECT_FALSE(svm->isUsingMouse());
  // The view does not turn showMouse off, so here it is the pad that hides the cursor.
  EXPECT_FALSE(Cursor::visible());
  EXPECT_EQ(Selected(), &first.sceneObject()) << "the first active and interactable control";
  svm->ShowStateView(&skips);
  Seconds(0.6);
  EXPECT_EQ(Selected(), nullptr) << "a view that skips auto-selection gets none";
}

TEST_F(MenuTest, OnTheKeyboardNothingIsChosenAndTheCursorFollowsTheView) {
  AddPlayerInput(false);
  StateView& a = MakeView("A", true, 0.2f);
  a.showMouse = false;
  MakeButton("First", {0, 0}, &a.transform());
  svm->ShowStateView(&a);
  Seconds(0.5);
  EXPECT_TRUE(svm->isUsingMouse()) << "the keyboard counts as using the pointer";
  EXPECT_EQ(Selected(), nullptr);
  // Although the player counts as using the pointer, the view's showMouse decides whether the
  // cursor is seen.
  EXPECT_FALSE(Cursor::visible());
  EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
}

// An input module that is not the standard one (a game's own): nothing stays selected.
class OtherModule : public InputModule {
 public:
  // Does nothing, since the test depends only on the module's type and not on any input it would
  // handle.
  void Process() override {}
};

TEST_F(MenuTest, WithAnotherInputModuleNothingStaysSelected) {
  // The standard module is switched off first, so that the other one is the module in use.
  module->SetEnabled(false);
  eventSystem->sceneObject().AddComponent<OtherModule>();
  StateView& a = MakeView("A", true, 0.2f);
  AnimatedButton& remembered = MakeButton("Remembered", {0, 0}, &a.transform());
  // With the standard module this selection would come back, as in the lost-selection test; here
  // it must not.
  a.m_PreviouslySelected = &remembered.sceneObject();
  svm->ShowStateView(&a);
  Seconds(0.6);
  EXPECT_EQ(Selected(), nullptr);
}

TEST_F(MenuTest, FindFirstEnabledSelectableWalksTheTreeInOrderAndSkipsWhatCannotTakeInput) {
  SceneObject& root = Rect("Root", {0, 0}, {100, 100});
  SceneObject& hidden = Rect("Hidden", {0, 0}, {10, 10}, &root.transform());
  Control<Button>("InHidden", {0, 0}, {10, 10}, &hidden.transform());
  // The button inside stays active itself, so the search must take inactive parents into account.
  hidden.SetActive(false);
  Control<Button>("Locked", {0, 0}, {10, 10}, &root.transform()).SetInteractable(false);
  SceneObject& group = Rect("Group", {0, 0}, {10, 10}, &root.transform());
  auto& deep = Control<Button>("Deep", {0, 0}, {10, 10}, &group.transform());
  Control<Button>("Later", {0, 0}, {10, 10}, &root.transform());
  // Deep lies one level further down than Later but comes before it: a branch is searched to its
  // end before the next sibling.
  EXPECT_EQ(StateViewManager::FindFirstEnabledSelectable(&root), &deep.sceneObject());
  EXPECT_EQ(StateViewManager::FindFirstEnabledSelectable(nullptr), nullptr);
}

// ------------------------------------------------------------------------------------------
// The static view and the cursor

TEST_F(MenuTest, AStaticViewThatNeverRanIsOnlyOpenedOnceAViewHasClosedIt) {
  StateView& fixed = MakeView("Static", true, 0.2f);
  StateView& wants = MakeView("Wants", true, 0.2f);
  StateView& not_ = MakeView("DoesNot", true, 0.2f);
  wants.showStatic = true;
  svm->staticView = &fixed;
  svm->ShowStateView(&wants);
  Seconds(0.6);
  EXPECT_TRUE(StatesOf("Static").empty()) << "it reads open, so nothing opens it";
  // This view does not ask for the static one, so the switch closes it. That is its first real
  // phase, and from then on it reads stopped and can be opened.
  svm->ShowStateView(&not_);
  Seconds(0.8);
  EXPECT_EQ(StatesOf("Static"), (Strings{"close", "stop"}));
  svm->ShowStateView(&wants);
  Seconds(0.8);
  // The list adds up over the whole test, so the first two entries are still those of the earlier
  // switch.
  EXPECT_EQ(StatesOf("Static"), (Strings{"close", "stop", "open", "execute"}));
}

TEST_F(MenuTest, TheSystemCursorFollowsTheCurrentViewsShowMouse) {
  StateView& hides = MakeView("Hides", true, 0.1f);
  StateView& shows = MakeView("Shows", true, 0.1f);
  hides.showMouse = false;
  Frames();
  EXPECT_TRUE(Cursor::visible()) << "no view: visible and free";
  EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
  svm->ShowStateView(&hides);
  // The view needs six frames to open, so after three it is still fading in: the cursor changes
  // without waiting for it.
  Frames(3);
  EXPECT_FALSE(Cursor::visible());
  EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
  svm->ShowStateView(&shows);
  Seconds(0.4);
  EXPECT_TRUE(Cursor::visible());
  EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
}

TEST_F(MenuTest, TheManagerStartsWithItsInitialViewAndIsFoundAsTheInstance) {
  StateView& first = MakeView("First", true, 0.1f);
  svm->initialyOpen = &first;  // before the manager's first frame
  Seconds(0.3);
  EXPECT_EQ(svm->currentView(), &first);
  EXPECT_EQ(StateViewManager::instance(), svm);
  // The manager goes straight to showView for its initial view, with no idle state before it.
  EXPECT_EQ(StatesOf("StateViewManager"), (Strings{"showView", "idle"}));
}

}  // namespace
}  // namespace qs::test
