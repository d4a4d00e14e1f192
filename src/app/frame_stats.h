// The main thread's work per frame (--frame-stats FILE): each frame's time from the start of its
// input polling to the end of its drawing, without the time it then waits for the display
// (vertical sync, the frame-rate limit). Written at the end of the run as one JSON object:
// {"frames": N, "p50": ms, "p90": ms, "p99": ms, "max": ms}.
#pragma once

#include <string>
#include <vector>

namespace qs {

class FrameStats {
 public:
  void Add(double seconds) { seconds_.push_back(seconds); }
  size_t count() const { return seconds_.size(); }
  // The nearest-rank percentile (0 < p <= 100) in milliseconds; 0 when nothing was recorded.
  double PercentileMs(double p) const;
  std::string ToJson() const;
  // Writes ToJson() to path (through a temporary file); false, logged, when it fails.
  bool Write(const std::string& path) const;

 private:
  std::vector<double> seconds_;
};

}  // namespace qs
