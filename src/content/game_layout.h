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
inline constexpr float kFirstBayX = -54.0f;                   // bays at -54, -36, ..., 54; bay 4 is the rest x 18
inline constexpr glm::vec2 kShipContainerSize{16.0f, 14.0f};  // the small look, over the ship
// Containers of bay stacks: centre y of level j is cargoHolder.y + (j + 2) * 14 + 8, so the
// deck's top surface is at cargoHolder.y + 1.5 * 14 + 8 = 29 above the holder.
inline constexpr float kCargoHolderY = 0.0f;
inline constexpr float kDeckTopY = kCargoHolderY + 1.5f * kShipContainerSize.y + 8.0f;
inline constexpr float kHullHalfWidth = 72.0f;

// Quay and trailer (the foreground depth).
inline constexpr float kQuayTopY = -40.0f;
inline constexpr glm::vec2 kMuffiContainerSize{30.0f, 24.0f};  // the big look, over the trailer
inline constexpr float kTrailerBedTopY = -12.0f;               // a resting container's centre is at 0 (< 25)
inline constexpr glm::vec3 kMuffiEnter{-170.0f, kQuayTopY, 0.0f};
inline constexpr glm::vec3 kMuffiStop{0.0f, kQuayTopY, 0.0f};
inline constexpr glm::vec3 kMuffiLeave{170.0f, kQuayTopY, 0.0f};

// Walking areas of the figures. The quay's runs past both sides of the view (x +-101), so a
// worker comes in and goes out of the picture whole: at its end (10 short of the corner) it is
// still 5 outside.
inline constexpr glm::vec2 kQuayWalkMin{-116.0f, -84.0f};
inline constexpr glm::vec2 kQuayWalkMax{116.0f, -46.0f};

// --- The backdrop ----------------------------------------------------------------------------
// The horizon: the sky pictures stand on it and the sea hangs from it down to the quay edge.
inline constexpr float kHorizonY = 40.0f;
// Sky dome (sun and moon turn about this point) and the bands the weather and animals use.
// A small dome: the whole path of the sun stays between the crane legs (inner edges at +-82),
// its top at 179 and its foot under the horizon, so the sun sets and rises in the view.
inline constexpr glm::vec3 kDomePivot{0.0f, 105.0f, 0.0f};
inline constexpr float kDomeRadius = 74.0f;
inline constexpr glm::vec2 kCloudBandMin{-110.0f, 150.0f};
inline constexpr glm::vec2 kCloudBandMax{110.0f, 270.0f};
// The open water the player sees: between the hull's waterline (the wave strip's top, y -3) and
// the quay's edge (y -40). Waves, the whale and fog there are drawn in front of the hull and
// the strip, so none of them is hidden behind the ship.
inline constexpr glm::vec2 kWaveBandMin{-105.0f, -38.0f};
inline constexpr glm::vec2 kWaveBandMax{105.0f, -4.0f};
// Fog banks lie on that water and reach the quay's edge, behind the stacks and the trailer.
inline constexpr glm::vec2 kFogBandMin{-110.0f, -34.0f};
inline constexpr glm::vec2 kFogBandMax{110.0f, -12.0f};
inline constexpr glm::vec2 kSeagullBandMin{-115.0f, 110.0f};
inline constexpr glm::vec2 kSeagullBandMax{115.0f, 230.0f};
// The whale surfaces in the open water in front of the hull, left of the trailer's stop (the
// trailer and its truck cover x -20..50) and right of the crane's left leg.
inline constexpr glm::vec2 kWhaleBandMin{-70.0f, -38.0f};
inline constexpr glm::vec2 kWhaleBandMax{-44.0f, -22.0f};

// --- The ship (local to the ship object, like the numbers above) -----------------------------
inline constexpr float kHullY = kDeckTopY - 37.0f;         // the hull's picture hangs 37 below the deck edge
inline constexpr glm::vec2 kBalanceScreen{-46.0f, 14.0f};  // on the stern plate, clear of the trailer
inline constexpr float kBalanceNeedleHubY = -4.8f;         // below the screen's centre
inline constexpr glm::vec2 kBalanceAlarm{-30.0f, 19.0f};
// The deck's walking area for the captain and the ship's docker (just in front of the stacks):
// from door to door, the companionways at the deck's ends between the outer bays and the hull's
// bulwarks, through which they come and go.
inline constexpr float kDeckDoorX = 67.0f;
inline constexpr glm::vec2 kDeckWalkMin{-kDeckDoorX, kDeckTopY - 1.0f};
inline constexpr glm::vec2 kDeckWalkMax{kDeckDoorX, kDeckTopY + 1.0f};

// --- The crane --------------------------------------------------------------------------------
inline constexpr float kCraneRailY = kQuayTopY - 34.0f;    // the legs stand on the rail in the quay
inline constexpr float kCraneLegX = 88.0f;                 // legs at -88 and 88, clear of the bays
inline constexpr float kBoomRailY = kCraneRailY + 336.0f;  // the legs' tops carry the boom
inline constexpr float kTrolleyBottomY = kBoomRailY - 12.0f;
// The landing lamp beside the spreader (its picture is 8 units across).
inline constexpr float kTouchdownCueScale = 0.9f;
// The spreader's trigger: its lower edge, a little narrower than the small container.
inline constexpr glm::vec2 kSpreaderTriggerSize{14.0f, 1.0f};
inline constexpr glm::vec2 kSpreaderTriggerOffset{0.0f, 0.5f};

// Lights: the boom's floodlights hang beyond the trolley's run (it reaches +-68), their beams
// stretched down to the quay; warning beacons on the boom's ends; two lamps at the front of the
// apron, their feet just under the view's bottom edge.
inline constexpr float kFloodlightX = 74.0f;
inline constexpr float kFloodlightBeamScale = 1.9f;
inline constexpr float kBeaconX = 97.0f;
inline constexpr float kQuayLampX = 50.0f;
inline constexpr float kQuayLampFootY = -87.0f;

// --- Quay and trailer -------------------------------------------------------------------------
// Local to the trailer (its object stands on the quay edge at the reference positions): the
// cargo holder sits where a resting container's centre is, the bed right under it.
inline constexpr float kTrailerHolderY = kTrailerBedTopY + kMuffiContainerSize.y / 2.0f - kQuayTopY;
inline constexpr glm::vec2 kTrailerBedSize{40.0f, 6.0f};
// The trailer's zone overlaps the top of its bed: a container standing on the bed is inside it.
inline constexpr float kTrailerZoneRise = 1.0f;

// --- The HUD (world units, drawn over everything) ----------------------------------------------
inline constexpr glm::vec2 kClock{-80.0f, 251.0f};
inline constexpr glm::vec2 kProductivityBar{-4.0f, 265.0f};  // expert mode only, between clock and score
inline constexpr glm::vec2 kProductivityBarSize{100.0f, 10.0f};
inline constexpr glm::vec2 kScoreCounter{76.0f, 264.0f};
// The radio on the quay's front edge (y -85..-46), clear of all play: the speaker bottom right,
// the bubbles' tails pointing right at it, the bubbles reaching left over the quay.
inline constexpr glm::vec2 kSpeaker{89.0f, -66.0f};
inline constexpr float kSpeakerScale = 1.5f;
inline constexpr glm::vec2 kBubbleTip{78.0f, -72.0f};
inline constexpr glm::vec2 kWeightGauge{-76.0f, 160.0f};  // beside the rest heights, clear of the bays
inline constexpr float kWeightGaugeScale = 1.4f;
inline constexpr float kWeightGaugeIconY = kWeightGauge.y + 29.0f;   // above the gauge
inline constexpr float kWeightGaugeLabelY = kWeightGauge.y - 28.0f;  // under it
// Local to the balance screen: its icon to its left, its label above it (under the deck edge).
inline constexpr float kBalanceIconOffset = -17.0f;
inline constexpr float kBalanceLabelRise = 10.5f;

}  // namespace qs::layout
