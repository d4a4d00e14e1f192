// WeatherSO: one weather preset. Only the cloud cover is authored; the weather component
// rolls every other field when a game is set up.
#pragma once

#include "platform/content/json_fields.h"

namespace qs {

class WeatherSO {
 public:
  enum class cloudCoverages : int { clear = 0, scattered = 1, broken = 2, overcast = 3 };
  enum class windSpeeds : int {
    calm = 0,
    liwhgtWind = 1,
    gentleModerate = 2,
    freshWind = 3,
    strongWind = 4,
    gale = 5,
  };

  cloudCoverages cloudCoverage = cloudCoverages::clear;

  // Run time, rolled at game set-up.
  windSpeeds windSpeed = windSpeeds::calm;
  int windDirection = 1;  // -1 or 1 along the horizontal axis
  bool raining = false;
  bool lightings = false;
  float rainWeight = 0;  // 0..1
  bool fog = false;
  float normalizedFogCoverage = 0;

  // 0.25, 0.5, 0.75 or 1.
  float normalizedCloudCoverage() const;
  // 1/6 for calm up to 1 for a gale.
  float normalizedWindSpeed() const;
  // 0 for calm (a flat sea) up to 5/6.
  float normalizedWavesCoverage() const;
  // The wind speed range of the current class, each end rounded up to a whole number.
  void GetWindSpeeds(float& min, float& max) const;

  template <class V>
  void VisitFields(V& v) {
    v("cloudCoverage", cloudCoverage);
  }
};

}  // namespace qs
