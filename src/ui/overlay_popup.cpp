/*
 * Shows one modal panel at a time by running a coroutine per state. A Show call stores texts and
 * callbacks and then requests a state; showView() slides that state's panel in, waits until the
 * state changes, and slides it out. Init() makes the machine and does its work once, though
 * instance(), Awake() and ChangeState() can all reach it. The yes and no callbacks run at the
 * button press, whereas a message's callback waits for the panel to leave. Update() works apart
 * from the routines and fades the background towards what currentState() calls for.
 */
#include "ui/overlay_popup.h"

#include <algorithm>

#include "core/penner_animation.h"
#include "core/singleton.h"
#include "platform/content/localization.h"
#include "platform/device/log.h"
#include "platform/loop/clock.h"
#include "platform/loop/runtime.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/template.h"
#include "platform/scene/transform.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_rect.h"
#include "ui/scene_loader.h"

namespace qs {

using P = PennerAnimation;

namespace {
constexpr float kSlideIn = 0.75f;
constexpr float kSlideOut = 0.5f;
constexpr float kBackgroundRate = 5.0f;

const char* StateName(OverlayPopupState s) {
  switch (s) {
    case OverlayPopupState::closed: return "closed";
    case OverlayPopupState::loading: return "loading";
    case OverlayPopupState::showMessage: return "showMessage";
    case OverlayPopupState::showChoose: return "showChoose";
    case OverlayPopupState::showPause: return "showPause";
  }
  return "?";
}

// Labels and panels may be unset, as on a popup made without the template; this helper and SetY()
// then do nothing.
void SetText(const ObjRef<TextLabel>& label, const std::string& text) {
  if (TextLabel* l = label.get()) l->text = text;
}

void SetY(const ObjRef<UiRect>& holder, float y) {
  if (UiRect* r = holder.get()) r->SetLocalPosition({0.0f, y, 0.0f});
}
}  // namespace

// The popup's machine, owned by the popup and run on it; its changes are traced.
class OverlayPopup::Machine : public FSMObject<OverlayPopupState> {
 public:
  explicit Machine(OverlayPopup* popup) : FSMObject(popup), popup_(popup) {}
  void ChangeState(OverlayPopupState next) override {
    // Asking again for the current state adds no trace entry, but the request still goes on to
    // FSMObject. traced_ lets the first request be traced even when it names the state the machine
    // starts in.
    if (next != currentState() || !traced_) {
      traced_ = true;
      FSMTrace::Notify("OverlayPopup", StateName(next));
    }
    FSMObject::ChangeState(next);
  }

 protected:
  std::optional<Routine> StateRoutine(OverlayPopupState s) override { return popup_->StateRoutine(s); }

 private:
  OverlayPopup* popup_;
  bool traced_ = false;
};

// Both are defined here because the unique_ptr member needs the complete Machine type to delete
// it, and the header just declares that class.
OverlayPopup::OverlayPopup() = default;
OverlayPopup::~OverlayPopup() = default;

OverlayPopup* OverlayPopup::instance() {
  ObjRef<OverlayPopup>& remembered = RememberedInstance<OverlayPopup>();
  if (!remembered) remembered = FindObjectOfType<OverlayPopup>();
  if (!remembered) {
    if (!Templates::Has(TEMPLATE_NAME)) {
      Log::Error("There is no OverlayPopup template; the popup has no panels");
      remembered = &NewObject(TEMPLATE_NAME).AddComponent<OverlayPopup>();
    } else {
      SceneObject& o = Templates::Get(TEMPLATE_NAME).Instantiate();
      remembered = o.GetComponent<OverlayPopup>();
      if (!remembered) {
        Log::Error("The OverlayPopup template has no OverlayPopup on its root");
        remembered = &o.AddComponent<OverlayPopup>();
      }
    }
    // Covers a popup whose Awake() has not run yet; if it has, initialized makes this a no-op.
    remembered->Init();
  }
  return remembered.get();
}

void OverlayPopup::Awake() {
  OverlayPopup* recorded = RememberedInstance<OverlayPopup>().get();
  if (recorded && recorded != this) {
    Destroy(&sceneObject());  // one popup per scene
    return;
  }
  Init();
}

void OverlayPopup::Init() {
  if (initialized) return;
  fsm = std::make_unique<Machine>(this);
  ParkPanels();
  if (CanvasGroup* g = background.get()) {
    g->interactable = false;
    g->blocksRaycasts = false;
    g->alpha = 0;
  }
  initialized = true;
}

OverlayPopupState OverlayPopup::currentState() const { return fsm ? fsm->currentState() : states::closed; }

void OverlayPopup::ChangeState(states s) {
  if (!fsm) Init();
  fsm->ChangeState(s);
}

void OverlayPopup::ParkPanels() {
  for (const ObjRef<UiRect>* panel : {&loadingPopup, &messagePopup, &choosePopup}) {
    if (UiRect* r = panel->get()) r->SetAnchoredPosition({0.0f, -screenOffset});
  }
}

void OverlayPopup::ShowLoading() {
  callback = nullptr;
  SetText(messageBody, "");
  SetText(loadingTitle, Localization::UpperText("Please wait..."));
  ChangeState(states::loading);
}

void OverlayPopup::ShowMessage(const std::string& title, const std::string& message, Action onClosed) {
  callback = std::move(onClosed);
  SetText(messageTitle, Localization::UpperText(title));
  SetText(messageBody, Localization::UpperText(message));
  ChangeState(states::showMessage);
}

void OverlayPopup::ShowError(const std::string& message, Action onClosed) {
  ShowMessage("Oops!", message, std::move(onClosed));
}

void OverlayPopup::ShowChoose(const std::string& message, Action yes, Action no) {
  yesCallback = std::move(yes);
  noCallback = std::move(no);
  SetText(chooseBody, Localization::UpperText(message));
  ChangeState(states::showChoose);
}

void OverlayPopup::LeaveToMenu() {
  if (!SceneRegistry::Find(MENU_SCENE)) {
    Log::Info(std::string("This build has no ") + MENU_SCENE + " scene: staying in " +
              Runtime::Current().scene().name());
    return;
  }
  SceneLoader::instance()->Load(MENU_SCENE);
}

void OverlayPopup::ShowPause() {
  // Requesting closed does not touch the time scale, so both pause callbacks must set it back to 1
  // or the game would stay frozen.
  yesCallback = [this] {
    Time::SetTimeScale(1);
    ChangeState(states::closed);
  };
  noCallback = [this] {
    Time::SetTimeScale(1);
    ChangeState(states::closed);
    LeaveToMenu();
  };
  Time::SetTimeScale(0);
  ChangeState(states::showPause);
}

void OverlayPopup::CloseMessage() { ChangeState(states::closed); }

void OverlayPopup::YesButton() {
  if (yesCallback) {
    Action run = yesCallback;  // it may replace itself
    run();
  }
  ChangeState(states::closed);
}

void OverlayPopup::NoButton() {
  if (noCallback) {
    // Run from a copy, as in YesButton(): a callback that calls ShowChoose() assigns noCallback,
    // which would destroy the function while it is running.
    Action run = noCallback;
    run();
  }
  ChangeState(states::closed);
}

void OverlayPopup::Update() {
  const float dt = Time::deltaTime();
  if (CanvasGroup* g = background.get()) {
    const float target = currentState() == states::closed ? 0.0f : 1.0f;
    // Closes a share of the remaining gap: at dt = 0.02 s the share is 5 * 0.02 = 0.1, so alpha
    // goes 0, 0.1, 0.19 towards 1. The inner clamp matters beyond dt = 0.2 s, where a share above
    // 1 would overshoot the target.
    g->alpha = std::clamp(g->alpha + (target - g->alpha) * std::clamp(kBackgroundRate * dt, 0.0f, 1.0f), 0.0f, 1.0f);
  }
  if (Transform* wheel = loadingWheel.get()) {
    // Multiplying on the right turns the wheel about its own z axis; at 250 degrees per second, a
    // step of 0.02 s adds 5 degrees.
    wheel->SetLocalRotation(wheel->localRotation() *
                            glm::angleAxis(glm::radians(rotateSpeed * dt), glm::vec3(0.0f, 0.0f, 1.0f)));
  }
}

std::optional<Routine> OverlayPopup::StateRoutine(states s) {
  switch (s) {
    case states::closed: return closed();
    case states::loading: return loading();
    case states::showMessage: return showMessage();
    case states::showChoose: return showChoose();
    case states::showPause: return showPause();
  }
  return std::nullopt;
}

Routine OverlayPopup::closed() {
  // Lets pointer input through to the screen below while no panel is asked for; once the loop
  // ends, the background takes input again.
  if (CanvasGroup* g = background.get()) {
    g->interactable = false;
    g->blocksRaycasts = false;
  }
  while (currentState() == states::closed) co_await NextFrame{};
  if (CanvasGroup* g = background.get()) {
    g->interactable = true;
    g->blocksRaycasts = true;
  }
}

Routine OverlayPopup::loading() {
  Routine slide = showView(loadingPopup, states::loading);
  co_await slide;
}

Routine OverlayPopup::showMessage() {
  Routine slide = showView(messagePopup, states::showMessage);
  co_await slide;
  // Whatever it holds now: a later ShowMessage replaced it, ShowLoading dropped it.
  if (callback) {
    // Copied because the callback may itself call ShowMessage(), which assigns callback.
    Action run = callback;
    run();
  }
}

Routine OverlayPopup::showChoose() {
  Routine slide = showView(choosePopup, states::showChoose);
  co_await slide;
}

Routine OverlayPopup::showPause() {
  Routine slide = showView(pausePopup, states::showPause);
  co_await slide;
}

Routine OverlayPopup::showView(ObjRef<UiRect> holder, states state) {
  ParkPanels();  // the pause panel is not moved here
  const float offset = screenOffset;
  // Eases y from -325 to 0, shooting a little past 0 before settling. The state is not tested, so
  // a panel dismissed early still finishes coming in.
  for (float e = 0; e < kSlideIn;) {
    SetY(holder, P::BackEaseOut(e / kSlideIn, -offset, offset, 1));
    e += Time::unscaledDeltaTime();
    co_await NextFrame{};
  }
  // The loop ends before drawing progress 1, so this step puts the panel exactly at 0.
  SetY(holder, P::BackEaseOut(1, -offset, offset, 1));
  // closed() does the same when it is left, but it has not run before the first panel after
  // Init(), which requests no state.
  if (CanvasGroup* g = background.get()) {
    g->interactable = true;
    g->blocksRaycasts = true;
  }
  while (currentState() == state) co_await NextFrame{};
  // Once begun, the slide-out runs to its end whatever is asked meanwhile.
  for (float e = 0; e < kSlideOut;) {
    SetY(holder, P::BackEaseIn(e / kSlideOut, 0, offset, 1));
    e += Time::unscaledDeltaTime();
    co_await NextFrame{};
  }
  // Leaves the panel at y = 325, above its shown place; its next slide-in starts from -325 again.
  SetY(holder, P::BackEaseIn(1, 0, offset, 1));
}

}  // namespace qs
