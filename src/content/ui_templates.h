// The templates every scene's UI finds by name: "SceneLoader" (a full-screen fade layer over
// everything) and "OverlayPopup" (the dimming background and the loading, message, choice and
// pause panels, each sliding inside a window that hides it when it is out). The places here are
// what the window tests click at: UI units of the 1080 x 1920 canvas from its centre.
#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace qs::ui_content {

inline constexpr int kMenuCanvasOrder = 10;      // views of a scene
inline constexpr int kPopupCanvasOrder = 500;    // the popup, over every view
inline constexpr int kLoaderCanvasOrder = 1000;  // the fade, over everything

// A popup panel at rest (its window's centre) and its size; panels must stay within the
// distance they slide (325) so that they are out of their window's sight when parked.
inline constexpr glm::vec2 kPanelSize{880.0f, 300.0f};
inline constexpr glm::vec2 kPauseResumeAt{-215.0f, -70.0f};  // the pause panel's buttons
inline constexpr glm::vec2 kPauseLeaveAt{215.0f, -70.0f};
inline constexpr glm::vec2 kPopupButtonSize{380.0f, 100.0f};

// Registers both templates for every runtime (the program does at start-up); calling it again
// changes nothing, and a runtime that registered its own of either name keeps it.
void RegisterUiTemplates();
const std::vector<std::string>& UiTemplateNames();

}  // namespace qs::ui_content
