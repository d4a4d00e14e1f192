/*
 * Turns the argument list into an Options value in one pass, then checks the rules that tie
 * options to each other. A refusal is not thrown: it is a message in ParseResult::error, so a
 * caller has to look at that before using the options, which may be half filled. Values are judged
 * here by their form and range, with locale names taken from Localization; whether a scene,
 * timetable, weather preset or file exists is left to the start of the run. The help text and that
 * later scene check share one list built from the scene registry.
 */
#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/compat/std_compat.h"
#include "platform/content/localization.h"
#include "platform/scene/template.h"

namespace qs {
namespace {

// True only when the whole text is one number that fits T. The type of out therefore sets the
// range, and callers add just the limits T does not express, such as no negative frame counts.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = compat::FromChars(text.data(), end, out);
  // Without the second test a number with a tail would pass: "12x" parses as 12 and leaves ptr at
  // the x, short of end.
  return ec == std::errc() && ptr == end;
}

}  // namespace

std::string SceneList() {
  std::string out;
  // The emptiness of out tells the first name from the later ones, which works because each entry
  // adds at least its two quotes. MainMenu and Game give "MainMenu", "Game"; an empty registry
  // gives an empty string.
  for (const std::string& name : SceneRegistry::Names()) out += (out.empty() ? "\"" : ", \"") + name + "\"";
  return out;
}

// The option list is written by hand, so a new option needs a line here as well as a branch in
// ParseCommandLine. The raw literals print exactly as laid out, line breaks included, and are
// split only where the scene names go in.
std::string UsageText() {
  // The scenes are the ones this build has, from the registry.
  return R"(Usage: quayside [options]

  (no options)            open the window and start at the first scene
  --scene NAME            start in one of )" +
         SceneList() + R"(
  --expert                set expert mode before the first scene
  --headless              no window, no audio device; frames run as fast as possible
                          on a fixed 1/60 s frame time
  --frames N              stop after N frames
  --seconds S             stop after S seconds of game time (without either, a headless
                          run stops with an error after one hour of game time)
  --seed N                seed the global random generator
  --data-dir DIR          persistent data folder (default: the XDG data folder)
  --autopilot             a built-in player drives the spreader and the menus: from the
                          main menu (and, for a new player, the profile screen) to a
                          shift, its score screen and back to the menu
  --loops N               with --autopilot: play N games from the menu, then stop back
                          in the menu (default 1)
  --goal loading|unloading  override the shift's goal
  --timetable INDEX       play this timetable
  --weather PRESET        play this weather preset
  --locale NAME           show the texts in en-US, fr-FR or es-ES (default: the system
                          language: French and Spanish pick theirs, anything else English)
  --input-script FILE     a timeline of platform input (keys, axes, touches)
  --replay FILE           replay an actuator recording (a name in the data folder, or a
                          path) in place of the player's keys for the menus and pause
  --record-actuators      record the actuators to P0Input_<time>.json in the data folder
  --record FILE           record the run (seed, choices, every frame's input) to FILE
  --verify FILE           play a recorded run again, headless and as fast as it goes, and
                          print one JSON line: its score and whether the recording holds
                          (exit 1 when it does not; 2 when it is refused: another version,
                          cut short, changed, longer than an hour of game time)
  --trace FILE            JSON lines: game events, radio texts, actor state changes
  --frame-stats FILE      write the main thread's work per frame (p50, p90, p99 and max
                          in ms, vertical sync and the frame-rate limit left out) as JSON
  --screenshot FILE       write the rendered frame given by --at-frame as PNG
  --at-frame N            the frame for --screenshot
  --summary               print one JSON object at exit
  --dev-keys              development shortcuts: S sends the ship out, B angers the
                          captain, L makes the dock workers cheer (off by default: S is
                          also "down")
  --help                  this text
  --version               the game's version

Exit status: 0 when the run did all it was asked; 1 when it failed (a scene that cannot
start, an output that was not written, the safety limit), with the reason logged and in the
summary; 2 when the command line is refused, before anything runs.
)";
}

// Options match by their exact spelling with the value as a separate argument, so --scene=Game
// ends up as an unknown option. When one is repeated the last value stands. Errors found in the
// loop return at once, so the first bad argument is the one reported.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the argument after the option and moves the loop's own index past it, so the value is
    // not read as an option next. It is taken even when it starts with a dash, which lets
    // "--frames -5" reach the range check. The name a still refers to the option after the index
    // moves, so messages name the right one.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) {
        r.error = a + " needs a value";
        return false;
      }
      out = args[++i];
      // An empty value would quietly mean the default (--data-dir "" the player's real folder).
      if (out.empty()) {
        r.error = a + " needs a value, not an empty one";
        return false;
      }
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a bad argument later in the line still sets an error.
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--expert") {
      o.expert = true;
    } else if (a == "--autopilot") {
      o.autopilot = true;
    } else if (a == "--summary") {
      o.summary = true;
    } else if (a == "--dev-keys") {
      o.devKeys = true;
    } else if (a == "--record-actuators") {
      o.recordActuators = true;
    } else if (a == "--record") {
      if (!value(o.record)) return r;
    } else if (a == "--verify") {
      if (!value(o.verify)) return r;
    } else if (a == "--scene") {
      if (!value(o.scene)) return r;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return r;
    } else if (a == "--input-script") {
      if (!value(o.inputScript)) return r;
    } else if (a == "--replay") {
      if (!value(o.replay)) return r;
    } else if (a == "--trace") {
      if (!value(o.trace)) return r;
    } else if (a == "--frame-stats") {
      if (!value(o.frameStats)) return r;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return r;
    } else if (a == "--weather") {
      if (!value(o.weather)) return r;
    } else if (a == "--locale") {
      if (!value(o.locale)) return r;
      const auto& names = Localization::LocaleNames();
      // The comparison is case-sensitive: fr-FR is accepted, fr-fr is refused with the list of
      // known names.
      if (std::find(names.begin(), names.end(), o.locale) == names.end()) {
        std::string known;
        for (const std::string& n : names) known += (known.empty() ? "" : ", ") + n;
        r.error = "--locale must be one of " + known + ", not '" + o.locale + "'";
        return r;
      }
    } else if (a == "--goal") {
      if (!value(o.goal)) return r;
      // AppRun::Begin treats any goal other than "unloading" as loading, so a misspelt one has to
      // be stopped here.
      if (o.goal != "loading" && o.goal != "unloading") {
        r.error = "--goal must be loading or unloading, not '" + o.goal + "'";
        return r;
      }
    } else if (a == "--frames" || a == "--at-frame") {
      if (!value(v)) return r;
      int64_t n = 0;
      // Zero is allowed for --frames: the scene is loaded and the run ends before its first frame.
      if (!ParseNumber(v, n) || n < 0) {
        r.error = a + " needs a whole number of frames, not '" + v + "'";
        return r;
      }
      if (a == "--at-frame" && n == 0) {
        r.error = "--at-frame counts frames from 1, not '0'";
        return r;
      }
      (a == "--frames" ? o.frames : o.atFrame) = n;
    } else if (a == "--seconds") {
      if (!value(v)) return r;
      double s = 0;
      // NaN needs the finite test, because s < 0 is false for it. Either NaN or infinity would
      // give a limit that is never reached, while having a limit also switches off the headless
      // safety stop.
      if (!ParseNumber(v, s) || !std::isfinite(s) || s < 0) {
        r.error = "--seconds needs a finite number of seconds, not '" + v + "'";
        return r;
      }
      o.seconds = s;
    } else if (a == "--seed") {
      if (!value(v)) return r;
      uint32_t s = 0;
      if (!ParseNumber(v, s)) {
        r.error = "--seed needs a whole number from 0 to 4294967295, not '" + v + "'";
        return r;
      }
      o.seed = s;
    } else if (a == "--loops") {
      if (!value(v)) return r;
      int n = 0;
      if (!ParseNumber(v, n) || n < 1) {
        r.error = "--loops needs a number of games from 1 on, not '" + v + "'";
        return r;
      }
      o.loops = n;
    } else if (a == "--timetable") {
      if (!value(v)) return r;
      int t = 0;
      // Only the lower bound is known here; CheckRequest compares the index with the number of
      // timetables.
      if (!ParseNumber(v, t) || t < 0) {
        r.error = "--timetable needs an index, not '" + v + "'";
        return r;
      }
      o.timetable = t;
    } else {
      r.error = "unknown option '" + a + "' (see --help)";
      return r;
    }
  }
  // Rules between options wait for the end of the loop, since options may come in any order. A
  // lone --at-frame is missing from this list but is still refused below, because it needs
  // --screenshot.
  if (!o.verify.empty()) {
    // The recording holds every choice of the run; anything else would make it another run.
    const bool others = !o.scene.empty() || o.expert || o.frames || o.seconds || o.seed || !o.dataDir.empty() ||
                        o.autopilot || o.loops || !o.inputScript.empty() || !o.replay.empty() || o.recordActuators ||
                        !o.record.empty() || !o.screenshot.empty() || !o.goal.empty() || o.timetable ||
                        !o.weather.empty() || o.devKeys || !o.frameStats.empty();
    if (others) {
      r.error =
          "--verify takes the run's choices from the recording; it goes with --trace, --summary and --headless only";
      return r;
    }
  }
  if (!o.record.empty() && !o.replay.empty()) {
    r.error = "--record cannot go with --replay: replayed actuators are not input a recording can hold";
    return r;
  }
  if (o.loops && !o.autopilot) {
    r.error = "--loops goes with --autopilot: it counts the games the autopilot plays";
    return r;
  }
  if (!o.screenshot.empty() && !o.atFrame) r.error = "--screenshot needs --at-frame N";
  if (o.atFrame && o.screenshot.empty()) r.error = "--at-frame needs --screenshot FILE";
  // Equal numbers pass, since the last frame can still be drawn: --at-frame 60 goes with --frames
  // 60, but 61 does not. These last three checks do not return, so this message replaces an
  // earlier one when both apply.
  if (o.atFrame && o.frames && *o.atFrame > *o.frames) {
    r.error = "--at-frame " + std::to_string(*o.atFrame) + " is after the run's last frame (--frames " +
              std::to_string(*o.frames) + ")";
  }
  return r;
}

}  // namespace qs
