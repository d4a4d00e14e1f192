// Where things stand in the harbour, in world units. One place for the numbers the scene,
// the art and the tests share, chosen so the crane's rules work as written: the spreader
// rests at 165 over the ship and 155 over the trailer, is lifted to 250 between depths, and
// cannot put a container down above 130; the ship's berth is y = -8; a trailer leaves once
// its container is lifted above y = 25.
//
// The view looks at the ship from astern: the bays are the ship's rows from port (left) to
// starboard (right), so a container seen end-on is almost square, and weight standing to one
// side heels the ship. The trailer lane runs across the quay in front of the ship.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace qs::layout {

// Camera: portrait 9:16, half height 180 -> y from -85 to 275, x from about -101 to 101.
inline constexpr glm::vec3 kCameraPosition{0.0f, 95.0f, -100.0f};
inline constexpr float kCameraHalfHeight = 180.0f;

// Ship (its object sits at the berth (0, -8); everything below is local to it).
inline constexpr int kBayCount = 7;
inline constexpr float kBaySpacing = 18.0f;
inline constexpr float kFirstBayX = -54.0f;  // bays at -54, -36, ..., 54; bay 4 is the rest x 18
inline constexpr glm::vec2 kShipContainerSize{16.0f, 14.0f};  // the small look, over the ship
// Containers of bay stacks: centre y of level j is cargoHolder.y + (j + 2) * 14 + 8, so the
// deck's top surface is at cargoHolder.y + 1.5 * 14 + 8 = 29 above the holder.
inline constexpr float kCargoHolderY = 0.0f;
inline constexpr float kDeckTopY = kCargoHolderY + 1.5f * kShipContainerSize.y + 8.0f;
inline constexpr float kHullHalfWidth = 72.0f;

// Quay and trailer (the foreground depth).
inline constexpr float kQuayTopY = -40.0f;
inline constexpr glm::vec2 kMuffiContainerSize{30.0f, 24.0f};  // the big look, over the trailer
inline constexpr float kTrailerBedTopY = -12.0f;  // a resting container's centre is at 0 (< 25)
inline constexpr glm::vec3 kMuffiEnter{-170.0f, kQuayTopY, 0.0f};
inline constexpr glm::vec3 kMuffiStop{0.0f, kQuayTopY, 0.0f};
inline constexpr glm::vec3 kMuffiLeave{170.0f, kQuayTopY, 0.0f};

// Walking areas of the figures.
inline constexpr glm::vec2 kQuayWalkMin{-100.0f, -84.0f};
inline constexpr glm::vec2 kQuayWalkMax{100.0f, -46.0f};

}  // namespace qs::layout
