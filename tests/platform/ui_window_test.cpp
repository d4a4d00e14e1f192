// The toolkit in a real SDL window on a virtual X display, driven by xdotool as a player's
// mouse and keyboard would: a click on a button, typing an accented name into a field through
// SDL's text input on Spanish and French keyboard layouts, and Tab moving on. Skipped where
// Xvfb or xdotool is missing.
#include <gtest/gtest.h>

#include <SDL.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/window_backend.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text_label.h"
#include "support/ui_fixture.h"
#include "support/virtual_display.h"

#ifdef QS_SANITIZER_BUILD
#include <sanitizer/lsan_interface.h>
#endif

extern char** environ;

namespace qs::test {
namespace {

// A display of its own, made current for SDL before the window opens; the old settings come
// back afterwards, so later tests of the same program do not find a display that is gone.
// In sanitizer builds what is allocated meanwhile is not leak-checked: X11, D-Bus and Mesa
// keep process-lifetime allocations (the headless tests check ours).
class DisplayForThisTest {
 public:
  DisplayForThisTest() {
#ifdef QS_SANITIZER_BUILD
    __lsan_disable();
#endif
    if (!display.ok() || access("/usr/bin/xdotool", X_OK) != 0) return;
    for (const std::string& kv : display.env()) {
      const size_t eq = kv.find('=');
      const std::string name = kv.substr(0, eq);
      const char* old = std::getenv(name.c_str());
      saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      setenv(name.c_str(), kv.substr(eq + 1).c_str(), 1);
    }
    usable = true;
  }
  ~DisplayForThisTest() {
    for (const auto& [name, value] : saved) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
#ifdef QS_SANITIZER_BUILD
    __lsan_enable();
#endif
  }
  VirtualDisplay display;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  bool usable = false;
};

class UiWindowTest : public DisplayForThisTest, public UiTest {
 public:
  UiWindowTest() : UiTest(usable ? RenderOutput::Window : RenderOutput::Offscreen) {}
  ~UiWindowTest() override { rt.ResetScene(); }
  void SetUp() override {
    if (!usable) GTEST_SKIP() << "no Xvfb or xdotool";
    if (!render.isWindow()) GTEST_SKIP() << "the display opens no window";
    Pump(10);
  }
  // Frames in real time, so the window's events come in between.
  void Pump(int frames) {
    for (int i = 0; i < frames; ++i) {
      rt.RunFrame(1.0 / 60);
      SDL_Delay(4);
    }
  }
  // Runs xdotool while the frames go on, then a few frames more.
  void Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "/usr/bin/xdotool");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    for (int i = 0; i < 2000 && waitpid(pid, &status, WNOHANG) == 0; ++i) Pump(1);
    Pump(10);
  }
  // Display coordinates (y down) of an object's centre.
  std::vector<std::string> At(SceneObject& o) {
    const glm::vec2 p = ScreenOf(o);
    const PixelRect area = render.gameArea();
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(static_cast<WindowBackend&>(render.backend()).window(), &wx, &wy);
    return {std::to_string(wx + area.x + static_cast<int>(p.x)),
            std::to_string(wy + area.y + area.height - static_cast<int>(p.y))};
  }
  bool SetLayout(const char* layout) {
    const std::string cmd = std::string("/usr/bin/setxkbmap ") + layout + " 2>/dev/null";
    return access("/usr/bin/setxkbmap", X_OK) == 0 && std::system(cmd.c_str()) == 0;
  }
  void ClickOn(SceneObject& o) {
    const auto xy = At(o);
    Xdotool({"mousemove", "--sync", xy[0], xy[1]});
    Xdotool({"click", "1"});
  }
};

TEST_F(UiWindowTest, AClickTypingAnAccentedNameAndTabWork) {
  auto& play = Control<Button>("Play", {0, 500}, {400, 120});
  int clicks = 0;
  play.onClick.AddListener([&] { ++clicks; });
  InputField& field = TextField("Nick", {0, 0});
  auto& save = Control<Button>("Save", {0, -500}, {400, 120});
  Pump(5);

  ClickOn(play.sceneObject());
  EXPECT_EQ(clicks, 1);
  ClickOn(field.sceneObject());
  ASSERT_TRUE(field.isFocused());
  EXPECT_TRUE(input.textInputActive());
  // Typed on the keyboards of our players: a Spanish one, then a French one. (xdotool types
  // characters missing from the layout through a borrowed key, which X does not always
  // deliver, so each text uses its own layout's keys.)
  ASSERT_TRUE(SetLayout("es"));
  Xdotool({"type", "--delay", "30", "Ñoño Peña"});
  ASSERT_TRUE(SetLayout("fr"));
  Xdotool({"type", "--delay", "30", " éçàù"});
  EXPECT_EQ(field.text(), "Ñoño Peña éçàù");
  Xdotool({"key", "BackSpace", "Tab"});
  EXPECT_EQ(field.text(), "Ñoño Peña éçà");
  EXPECT_FALSE(field.isFocused());
  EXPECT_EQ(Selected(), &save.sceneObject());
  Xdotool({"key", "Return"});
  EXPECT_EQ(clicks, 1) << "Return went to Save, not to Play";
}

}  // namespace
}  // namespace qs::test
