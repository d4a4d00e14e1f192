// The two online score tables and the rows the service makes of them. Each table's name is also
// the backend class of its records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qs {

enum class leaderboard : int32_t {
  GameScore = 0,        // normal shifts; the profile's highscore
  ExpertGameScore = 1,  // expert shifts; the profile's expertHighscore
};

inline constexpr int kLeaderboardCount = 2;

// "GameScore" or "ExpertGameScore".
constexpr std::string_view LeaderboardName(leaderboard table) {
  return table == leaderboard::ExpertGameScore ? "ExpertGameScore" : "GameScore";
}

// One row of a table: nickname + "\t" + dock name + "\n" + country, and the score.
using ScoreRow = std::pair<std::string, int>;
using ScoreList = std::vector<ScoreRow>;

}  // namespace qs
