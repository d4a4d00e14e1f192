/*
 * Derives 0..1 factors and a wind speed range from the weather classes by using their enumeration
 * numbers directly, so reordering a class changes its results.
 */
#include "data/weather_so.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qs {
namespace {

struct SpeedRange {
  float min;
  float max;
};

// Indexed by windSpeeds.
constexpr std::array<SpeedRange, 6> kWindSpeedRanges{{
    {1, 3},
    {4, 11},
    {12, 28},
    {29, 38},
    {39, 61},
    {62, 88},
}};

}  // namespace

float WeatherSO::normalizedCloudCoverage() const { return (static_cast<float>(cloudCoverage) + 1.0f) * 0.25f; }

// The divisor is the number of wind classes; a seventh would give 7/6.
float WeatherSO::normalizedWindSpeed() const { return (static_cast<float>(windSpeed) + 1.0f) / 6.0f; }

float WeatherSO::normalizedWavesCoverage() const { return static_cast<float>(windSpeed) / 6.0f; }

void WeatherSO::GetWindSpeeds(float& min, float& max) const {
  // Never read past the table, whatever value was cast into the enumeration.
  const int index = std::clamp(static_cast<int>(windSpeed), 0, static_cast<int>(kWindSpeedRanges.size()) - 1);
  // An out-of-range class takes the nearest row: 7 becomes 5, giving 62 to 88.
  const SpeedRange& range = kWindSpeedRanges[static_cast<size_t>(index)];
  min = std::ceil(range.min);
  max = std::ceil(range.max);
}

}  // namespace qs
