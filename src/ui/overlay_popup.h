// OverlayPopup: the one modal overlay, over every screen. It shows one panel at a time: a
// loading panel (title and a spinning wheel), a message panel (title, body, close button), a
// choice panel (body, yes and no) and the pause panel (resume and leave), over a background
// that dims the screen and swallows pointer input while a panel is up. Panels slide in from
// below (0.75 s) and out upwards (0.5 s) with back easing, on unscaled time, so the pause panel
// moves while the game stands still; the background's fade follows scaled time.
//
//   OverlayPopup::instance()->ShowError("NoInternetError");
//   OverlayPopup::instance()->ShowChoose("ExitMessage", [] { Application::Quit(); });
//
// Texts are localisation keys or plain texts, shown through the upper-case look-up (a text
// that is no key shows as it is, in upper case). Texts and callbacks change at the call, also
// while a panel is up; a request for another state slides the current panel out, runs a
// message's callback, and slides in the panel of the state requested last. The layout is the
// template "OverlayPopup"; each scene has its own popup, found there or made on first use.
// Its state changes go into the trace as "OverlayPopup".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/fsm.h"
#include "platform/loop/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace qs {

class CanvasGroup;
class TextLabel;
class Transform;
class UiRect;

enum class OverlayPopupState : int32_t {
  closed = 0,
  loading = 1,
  showMessage = 2,
  showChoose = 3,
  showPause = 4,
};

class OverlayPopup : public Component {
 public:
  using states = OverlayPopupState;
  using Action = std::function<void()>;

  static constexpr const char* TEMPLATE_NAME = "OverlayPopup";
  // The scene the pause panel's leave button goes to.
  static constexpr const char* MENU_SCENE = "MainMenu";

  // The recorded popup, else the first in the loaded scene, else one made from the template.
  static OverlayPopup* instance();

  class Machine;
  std::unique_ptr<Machine> fsm;  // made by Init
  bool initialized = false;
  Action callback;  // run after a message panel has left the screen

  // The layout, set by the template.
  ObjRef<CanvasGroup> background;
  ObjRef<TextLabel> loadingTitle;
  ObjRef<UiRect> loadingPopup;
  ObjRef<Transform> loadingWheel;
  ObjRef<UiRect> messagePopup;
  ObjRef<TextLabel> messageTitle;
  ObjRef<TextLabel> messageBody;
  ObjRef<UiRect> choosePopup;
  ObjRef<TextLabel> chooseBody;
  Action yesCallback;
  Action noCallback;
  ObjRef<UiRect> pausePopup;
  float screenOffset = 325;  // UI units a panel travels
  float rotateSpeed = 250;   // degrees per second of the loading wheel

  OverlayPopup();
  ~OverlayPopup() override;

  states currentState() const;

  // Once: the machine (closed, nothing running), the panels parked, the background clear.
  void Init();
  void ShowLoading();
  void ShowMessage(const std::string& title, const std::string& message, Action onClosed = nullptr);
  void ShowError(const std::string& message, Action onClosed = nullptr);
  void ShowChoose(const std::string& message, Action yes = nullptr, Action no = nullptr);
  // Stops game time at once and shows the pause panel: resume sets the time back and closes;
  // leave does the same and loads "MainMenu" (logged, staying here, when this build has none).
  void ShowPause();
  void CloseMessage();
  void YesButton();
  void NoButton();

  void Awake() override;
  // The background's fade and the loading wheel's turn.
  void Update() override;

 private:
  friend class Machine;
  void ChangeState(states s);
  std::optional<Routine> StateRoutine(states s);
  static void LeaveToMenu();

  // State routines, named like their states.
  Routine closed();
  Routine loading();
  Routine showMessage();
  Routine showChoose();
  Routine showPause();
  // One panel's slide in, its stay while the state lasts, and its slide out.
  Routine showView(ObjRef<UiRect> holder, states state);
  void ParkPanels();
};

}  // namespace qs
