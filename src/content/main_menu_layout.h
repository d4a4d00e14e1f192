// Where the "MainMenu" scene puts things: UI units of the 1080 x 1920 canvas from its centre.
// The window tests and the autopilot's screenshots rely on these places.
#pragma once

#include <glm/vec2.hpp>

namespace qs::main_menu_layout {

inline constexpr glm::vec2 kCardSize{940, 240};
inline constexpr glm::vec2 kCardAt{0, 250};
inline constexpr glm::vec2 kWideButton{660, 150};
inline constexpr glm::vec2 kHalfButton{420, 130};
inline constexpr glm::vec2 kPlayAt{0, 20};
inline constexpr glm::vec2 kExpertAt{0, -170};
inline constexpr glm::vec2 kRankingAt{-230, -350};
inline constexpr glm::vec2 kProfileAt{230, -350};
inline constexpr glm::vec2 kMusicAt{440, 870};
inline constexpr glm::vec2 kVersionAt{0, -900};

// The profile and ranking screens' panel and its buttons.
inline constexpr glm::vec2 kProfilePanel{1020, 1780};
inline constexpr glm::vec2 kPanelButton{440, 110};
// The profile screen's controls (the panel is centred on the canvas).
inline constexpr glm::vec2 kNicknameAt{0, 615};
inline constexpr glm::vec2 kDocknameAt{0, 470};
inline constexpr glm::vec2 kCountryAt{0, 325};
inline constexpr glm::vec2 kSaveAt{-235, -620};

// The ranking's list and its rows.
inline constexpr glm::vec2 kListSize{900, 1000};
inline constexpr glm::vec2 kRowSize{880, 110};
inline constexpr const char* kRowTemplateA = "RankingRowA";
inline constexpr const char* kRowTemplateB = "RankingRowB";

}  // namespace qs::main_menu_layout
