#include "content/game_scene_art.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <map>

#include "platform/device/files.h"
#include "platform/render/sprite.h"

namespace qs::game_scene {
namespace {

// Palette colours (assets/art/palette.md); the stand-ins use nothing else.
constexpr const char* kInk = "#1c2530";
constexpr const char* kSteelDark = "#4a5562";
constexpr const char* kSteel = "#8794a0";
constexpr const char* kSteelLight = "#c9d0d6";
constexpr const char* kMist = "#e4e8eb";
constexpr const char* kWhite = "#f7f6f1";
constexpr const char* kHarbourDeep = "#1e4166";
constexpr const char* kSeaLight = "#a8d2e4";
constexpr const char* kCraneYellow = "#f2b42f";
constexpr const char* kRustRed = "#b5432b";
constexpr const char* kPeach = "#f8c99a";
constexpr const char* kGold = "#f7c55c";
constexpr const char* kDuskOrange = "#e9773f";

std::string Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Fmt(const char* format, ...) {
  char buffer[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// An SVG of a world size with a viewBox twice as fine, pivot given as fractions.
std::string Svg(float w, float h, float vbw, float vbh, const char* pivot, const std::string& body) {
  return Fmt(R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="%g" height="%g" )SVG"
             R"SVG(viewBox="0 0 %g %g" data-pivot="%s">)SVG",
             w, h, vbw, vbh, pivot) +
         body + "</svg>";
}

// --- Sky ---------------------------------------------------------------------------------------

std::string Sun() {
  return Svg(18, 18, 36, 36, "0.5 0.5",
             Fmt(R"(<circle cx="18" cy="18" r="17" fill="%s" opacity="0.3"/>)"
                 R"(<circle cx="18" cy="18" r="11" fill="%s"/>)"
                 R"(<circle cx="15" cy="15" r="5" fill="%s" opacity="0.45"/>)",
                 kGold, kGold, kWhite));
}

std::string Moon() {
  return Svg(12, 12, 24, 24, "0.5 0.5",
             Fmt(R"(<circle cx="12" cy="12" r="11" fill="%s"/><circle cx="8" cy="9" r="2.5" fill="%s"/>)"
                 R"(<circle cx="15" cy="15" r="3" fill="%s"/><circle cx="15" cy="6.5" r="1.5" fill="%s"/>)",
                 kMist, kSteelLight, kSteelLight, kSteelLight));
}

std::string Star() {
  return Svg(2, 2, 4, 4, "0.5 0.5",
             Fmt(R"(<path d="M2 0 L2.6 1.4 L4 2 L2.6 2.6 L2 4 L1.4 2.6 L0 2 L1.4 1.4 Z" fill="%s"/>)", kWhite));
}

// A cloud of round bumps over a flat, greyer belly; drawn light so daylight tints it.
std::string Cloud(float w, float h, const std::vector<std::array<float, 3>>& bumps) {
  const float vbw = w * 2, vbh = h * 2;
  std::string belly, body;
  for (const auto& b : bumps) {
    belly += Fmt(R"(<circle cx="%g" cy="%g" r="%g"/>)", b[0], b[1] + 2.5f, b[2]);
    body += Fmt(R"(<circle cx="%g" cy="%g" r="%g"/>)", b[0], b[1], b[2]);
  }
  return Svg(w, h, vbw, vbh, "0.5 0.5",
             Fmt(R"SVG(<defs><clipPath id="c"><rect width="%g" height="%g"/></clipPath></defs>)SVG"
                 R"SVG(<g clip-path="url(#c)">)SVG", vbw,
                 vbh - 1) +
                 Fmt(R"(<g fill="%s">)", kSteelLight) + belly + "</g>" + Fmt(R"(<g fill="%s">)", kWhite) + body +
                 "</g></g>");
}

std::string Fog() {
  return Svg(90, 18, 180, 36, "0.5 0.5",
             Fmt(R"(<defs><radialGradient id="f"><stop offset="0" stop-color="%s" stop-opacity="0.9"/>)"
                 R"(<stop offset="0.6" stop-color="%s" stop-opacity="0.5"/>)"
                 R"(<stop offset="1" stop-color="%s" stop-opacity="0"/>)"
                 R"SVG(</radialGradient></defs><ellipse cx="90" cy="18" rx="90" ry="18" fill="url(#f)"/>)SVG",
                 kWhite, kWhite, kWhite));
}

std::string RainStreak() {
  return Svg(0.5f, 9, 1, 18, "0.5 0.5",
             Fmt(R"(<rect width="1" height="18" rx="0.5" fill="%s" opacity="0.6"/>)", kMist));
}
std::string RainDrop() {
  return Svg(1.2f, 1.6f, 12, 16, "0.5 0.5",
             Fmt(R"(<path d="M6 0 C9 6 12 9 12 11 A6 5 0 0 1 0 11 C0 9 3 6 6 0 Z" fill="%s"/>)", kSeaLight));
}
std::string RainTail() {
  return Svg(0.7f, 6, 2, 18, "0.5 0.5",
             Fmt(R"(<defs><linearGradient id="t" x1="0" y1="0" x2="0" y2="1">)"
                 R"(<stop offset="0" stop-color="%s" stop-opacity="0"/>)"
                 R"SVG(<stop offset="1" stop-color="%s"/></linearGradient></defs>)SVG"
                 R"SVG(<rect width="2" height="18" rx="1" fill="url(#t)"/>)SVG",
                 kMist, kWhite));
}

// --- Sea ---------------------------------------------------------------------------------------

// A wave crest at one stage of its life (rising, cresting, breaking, settling): light, as the
// sea's tint colours it.
std::string Wave(int stage) {
  const float crest[] = {5.0f, 2.0f, 1.5f, 6.0f};
  const float width[] = {1.4f, 1.8f, 1.8f, 1.2f};
  std::string body = Fmt(R"(<path d="M1 7 Q 10 7 16 %g Q 22 7 31 7" fill="none" stroke="%s" )"
                         R"(stroke-width="%g" stroke-linecap="round"/>)",
                         crest[stage], kWhite, width[stage]);
  if (stage == 2) {
    body += Fmt(R"(<circle cx="19" cy="2.4" r="1" fill="%s"/>)"
                R"(<circle cx="21.5" cy="3.8" r="0.8" fill="%s"/>)", kWhite, kWhite);
  }
  return Svg(16, 4, 32, 8, "0.5 0", body);
}

// --- Animals -----------------------------------------------------------------------------------

// A gull facing left (the game mirrors it to fly right), wings at one of three beats.
std::string Seagull(int beat) {
  const char* wings[] = {"M20 11 Q 12 4 3 7 M20 11 Q 28 4 37 7", "M20 11 Q 15 1 8 0 M20 11 Q 25 1 32 0",
                         "M20 12 Q 12 15 5 19 M20 12 Q 28 15 35 19"};
  return Svg(10, 5, 40, 20, "0.5 0.5",
             Fmt(R"(<path d="%s" fill="none" stroke="%s" stroke-width="2.2" stroke-linecap="round"/>)"
                 R"(<ellipse cx="20" cy="12" rx="7" ry="2.8" fill="%s"/><circle cx="13" cy="10.5" r="2.6" fill="%s"/>)"
                 R"(<path d="M10.8 10 L7.5 11 L10.8 11.6 Z" fill="%s"/><circle cx="12.4" cy="9.8" r="0.6" fill="%s"/>)",
                 wings[beat], kSteelDark, kWhite, kWhite, kGold, kInk));
}

// A whale seen at the surface, facing right; the water line is the picture's bottom edge.
std::string Whale(const std::string& shape) {
  return Svg(30, 10, 60, 20, "0.5 0",
             std::string(R"SVG(<defs><clipPath id="w"><rect width="60" height="20"/></clipPath></defs>)SVG"
                         R"SVG(<g clip-path="url(#w)">)SVG") + shape +
                 "</g>");
}
std::string WhaleBack(float rx, float ry, bool fin) {
  std::string s = Fmt(R"(<ellipse cx="30" cy="20" rx="%g" ry="%g" fill="%s"/>)", rx, ry, kSteel);
  if (fin) {
    s += Fmt(R"(<path d="M24 %g L21 %g L30 %g Z" fill="%s"/>)", 20 - ry + 1, 20 - ry - 4, 20 - ry + 1, kSteelDark);
  }
  return Whale(s);
}
std::string WhaleBlow() {
  return Whale(Fmt(R"(<ellipse cx="30" cy="20" rx="22" ry="5" fill="%s"/>)"
                   R"(<path d="M44 15 Q 42 6 38 2 M44 15 Q 44 5 44 0 M44 15 Q 46 6 50 2" fill="none" stroke="%s" )"
                   R"(stroke-width="1.6" stroke-linecap="round"/>)",
                   kSteel, kWhite));
}
std::string WhaleTail() {
  return Whale(Fmt(R"(<path d="M30 20 L30 10 C24 9 18 5 15 2 C22 3 27 5 30 7 C33 5 38 3 45 2 C42 5 36 9 30 10 Z" )"
                   R"(fill="%s"/>)"
                   R"(<rect x="28" y="9" width="4" height="11" fill="%s"/>)",
                   kSteel, kSteel));
}

// --- Figures -----------------------------------------------------------------------------------

struct Outfit {
  const char* hat;
  const char* top;
  const char* trousers;
  bool cap;  // a captain's cap instead of a helmet
};

// A figure facing the viewer in a 16 x 32 box (feet at the bottom centre), in one pose.
std::string Person(float w, float h, const Outfit& o, const std::string& pose) {
  float legL = 6.8f, legR = 9.2f;
  float handL[2] = {5.0f, 19.0f}, handR[2] = {11.0f, 19.0f};
  if (pose == "walk_1") {
    legL = 4.8f;
    legR = 11.2f;
    handL[0] = 4.2f;
    handL[1] = 18.0f;
    handR[0] = 10.2f;
    handR[1] = 19.5f;
  } else if (pose == "walk_2") {
    legL = 7.6f;
    legR = 8.4f;
    handL[0] = 5.8f;
    handL[1] = 19.5f;
    handR[0] = 11.8f;
    handR[1] = 18.0f;
  } else if (pose == "greet") {
    handR[0] = 13.6f;
    handR[1] = 4.6f;
  } else if (pose == "laugh") {
    handL[0] = 6.6f;
    handL[1] = 16.5f;
    handR[0] = 9.4f;
    handR[1] = 16.5f;
  } else if (pose == "cheer") {
    handL[0] = 2.8f;
    handL[1] = 2.6f;
    handR[0] = 13.2f;
    handR[1] = 2.6f;
  } else if (pose == "angry") {
    handL[0] = 3.4f;
    handL[1] = 8.0f;
    handR[0] = 12.6f;
    handR[1] = 8.0f;
  }
  std::string s;
  s += Fmt(R"(<path d="M8 19 L%g 31 M8 19 L%g 31" fill="none" stroke="%s" stroke-width="2.6" )"
           R"(stroke-linecap="round"/>)",
           legL,
           legR, o.trousers);
  s += Fmt(R"(<path d="M6 12 L%g %g M10 12 L%g %g" fill="none" stroke="%s" stroke-width="2" )"
           R"(stroke-linecap="round"/>)",
           handL[0],
           handL[1], handR[0], handR[1], o.top);
  s += Fmt(R"(<circle cx="%g" cy="%g" r="1.1" fill="%s"/>)"
           R"(<circle cx="%g" cy="%g" r="1.1" fill="%s"/>)", handL[0], handL[1], kPeach,
           handR[0], handR[1], kPeach);
  s += Fmt(R"(<rect x="5" y="10" width="6" height="10.5" rx="2" fill="%s"/>)", o.top);
  if (!o.cap) s += Fmt(R"(<rect x="5" y="15" width="6" height="1.3" fill="%s" opacity="0.85"/>)", kWhite);
  const float headY = pose == "laugh" ? 7.0f : 6.5f;
  s += Fmt(R"(<circle cx="8" cy="%g" r="3.2" fill="%s"/>)", headY, kPeach);
  if (o.cap) {
    s += Fmt(R"(<rect x="4.4" y="%g" width="7.2" height="2.4" rx="1" fill="%s"/>)"
             R"(<rect x="4" y="%g" width="8" height="1" fill="%s"/>)",
             headY - 4.6f, o.hat, headY - 2.4f, kHarbourDeep);
  } else {
    s += Fmt(R"(<path d="M4.5 %g A3.5 3.5 0 0 1 11.5 %g Z" fill="%s"/>)"
             R"(<rect x="3.8" y="%g" width="8.4" height="0.9" fill="%s"/>)",
             headY - 0.6f, headY - 0.6f, o.hat, headY - 0.9f, o.hat);
  }
  s += Fmt(R"(<circle cx="6.9" cy="%g" r="0.45" fill="%s"/>)"
           R"(<circle cx="9.1" cy="%g" r="0.45" fill="%s"/>)", headY + 0.3f, kInk,
           headY + 0.3f, kInk);
  if (pose == "laugh" || pose == "cheer") {
    s += Fmt(R"(<ellipse cx="8" cy="%g" rx="1.1" ry="0.8" fill="%s"/>)", headY + 1.7f, kRustRed);
  } else if (pose == "angry") {
    s += Fmt(R"(<path d="M6.6 %g L9.4 %g" stroke="%s" stroke-width="0.6"/>)"
             R"(<path d="M6 %g L7.6 %g M10 %g L8.4 %g" stroke="%s" stroke-width="0.5"/>)",
             headY + 2.0f, headY + 2.0f, kInk, headY - 1.2f, headY - 0.6f, headY - 1.2f, headY - 0.6f, kInk);
  }
  return Svg(w, h, 16, 32, "0.5 0", s);
}

const Outfit kDockerA{kCraneYellow, kDuskOrange, kHarbourDeep, false};
const Outfit kDockerB{kWhite, kCraneYellow, kSteelDark, false};
const Outfit kCaptain{kWhite, kHarbourDeep, kInk, true};
const Outfit kShipDocker{kWhite, kRustRed, kSteelDark, false};

using Maker = std::function<std::string()>;

const std::map<std::string, Maker>& StandIns() {
  static const std::map<std::string, Maker> table = [] {
    std::map<std::string, Maker> t;
    t["sky/sun"] = Sun;
    t["sky/moon"] = Moon;
    t["sky/star"] = Star;
    t["sky/cloud_1"] = [] { return Cloud(36, 14, {{14, 18, 10}, {30, 12, 12}, {48, 15, 11}, {60, 20, 8}}); };
    t["sky/cloud_2"] = [] {
      return Cloud(56, 20, {{16, 28, 12}, {36, 18, 15}, {60, 14, 17}, {82, 22, 14}, {98, 30, 10}});
    };
    t["sky/cloud_3"] = [] {
      return Cloud(78, 26, {{18, 38, 14}, {40, 26, 18}, {70, 18, 22}, {100, 24, 18}, {124, 32, 16}, {142, 40, 10}});
    };
    t["sky/fog"] = Fog;
    t["sky/rain_streak"] = RainStreak;
    t["sky/rain_drop"] = RainDrop;
    t["sky/rain_tail"] = RainTail;
    for (int i = 0; i < 4; ++i) {
      t["sea/wave_" + std::to_string(i + 1)] = [i] { return Wave(i); };
    }
    t["wildlife/seagull_glide"] = [] { return Seagull(0); };
    t["wildlife/seagull_up"] = [] { return Seagull(1); };
    t["wildlife/seagull_down"] = [] { return Seagull(2); };
    t["wildlife/whale_back_1"] = [] { return WhaleBack(12, 3, false); };
    t["wildlife/whale_back_2"] = [] { return WhaleBack(24, 7, true); };
    t["wildlife/whale_back_3"] = [] { return WhaleBack(17, 4, true); };
    t["wildlife/whale_blow"] = WhaleBlow;
    t["wildlife/whale_tail"] = WhaleTail;
    const struct {
      const char* name;
      const Outfit* outfit;
      float w, h;
      std::vector<const char*> poses;
    } figures[] = {
        {"figures/docker_a", &kDockerA, 8, 16, {"stand", "walk_1", "walk_2", "greet", "laugh", "cheer"}},
        {"figures/docker_b", &kDockerB, 8, 16, {"stand", "walk_1", "walk_2", "greet", "laugh", "cheer"}},
        {"figures/captain", &kCaptain, 5.5f, 11, {"stand", "walk_1", "walk_2", "angry"}},
        {"figures/ship_docker", &kShipDocker, 5.5f, 11, {"stand", "walk_1", "walk_2", "cheer"}},
    };
    for (const auto& f : figures) {
      for (const char* pose : f.poses) {
        const Outfit outfit = *f.outfit;
        const float w = f.w, h = f.h;
        const std::string p = pose;
        t[std::string(f.name) + "_" + pose] = [outfit, w, h, p] { return Person(w, h, outfit, p); };
      }
    }
    return t;
  }();
  return table;
}

}  // namespace

bool HasStandIn(const std::string& name) { return StandIns().count(name) > 0; }

SpriteRef Art(const std::string& name) {
  if (Files::Exists(Sprites::PathOf(name)) || !HasStandIn(name)) return Sprites::Load(name);
  // Drawn once per run and kept: the sprite cache may be cleared by tests, the art may not.
  static std::map<std::string, SpriteRef> drawn;
  SpriteRef& sprite = drawn[name];
  if (!sprite) sprite = Sprites::FromSvg(StandIns().at(name)(), name);
  return sprite;
}

const std::vector<std::string>& ArtNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n = {
        "sky/morning_start", "sky/morning_end", "sky/day_start", "sky/day_end", "sky/evening_start", "sky/evening_end",
        "sky/night_start", "sky/night_end", "sky/overcast", "city/skyline", "sea/sea", "sea/waves_front",
        "ship/hull", "ship/balance_screen", "ship/balance_needle", "ship/balance_alarm",
        "containers/ship_container", "containers/muffi_container", "containers/ong_logo", "containers/weight_light",
        "containers/weight_medium", "containers/weight_heavy",
        "crane/boom", "crane/trolley", "crane/leg_left", "crane/leg_right", "crane/cable", "crane/spreader_ship",
        "crane/spreader_muffi",
        "quay/quay", "quay/bollard", "trailer/truck", "trailer/trailer", "trailer/wheel_dust",
        "radio/speaker", "radio/bubble_small", "radio/bubble_big",
        "hud/clock_face", "hud/clock_ring", "hud/weight_gauge", "hud/weight_marker", "hud/productivity_frame",
        "hud/productivity_fill", "hud/coin", "hud/no_coin", "hud/medal",
        "fx/landing_perfect", "fx/landing_good", "fx/dust", "fx/hit",
    };
    for (const auto& [name, maker] : StandIns()) n.push_back(name);
    return n;
  }();
  return names;
}

}  // namespace qs::game_scene
