/*
 * Turns frame times collected in seconds into nearest-rank percentiles in milliseconds and writes
 * them as one line of JSON.
 */
#include "app/frame_stats.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/device/files.h"
#include "platform/device/log.h"

namespace qs {

double FrameStats::PercentileMs(double p) const {
  if (seconds_.empty()) return 0.0;
  // Sorting a copy keeps the samples in recording order.
  std::vector<double> sorted = seconds_;
  std::sort(sorted.begin(), sorted.end());
  // Ranks count from 1: with 5 samples, p = 50 gives 2.5, rounded up to rank 3, index 2. p = 0
  // gives rank 0, which is raised to 1 below so the subtraction cannot wrap.
  const double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(sorted.size()));
  const size_t at = static_cast<size_t>(std::max(1.0, rank)) - 1;
  return sorted[std::min(at, sorted.size() - 1)] * 1000.0;
}

std::string FrameStats::ToJson() const {
  // Microsecond resolution is all a frame timer gives.
  auto ms = [](double v) { return std::round(v * 1000.0) / 1000.0; };
  nlohmann::ordered_json j;
  j["frames"] = seconds_.size();
  j["p50"] = ms(PercentileMs(50));
  j["p90"] = ms(PercentileMs(90));
  j["p99"] = ms(PercentileMs(99));
  j["max"] = ms(PercentileMs(100));
  return j.dump() + "\n";
}

bool FrameStats::Write(const std::string& path) const {
  if (Files::WriteAllText(path, ToJson(), FileAccess::Shared)) return true;
  Log::Error("The frame statistics " + path + " could not be written");
  return false;
}

}  // namespace qs
