/*
 * Turns a finished game's counters into a best-score check and an animated results sequence. Open
 * hides the parts, checks for a new best, fades the view in and then waits for one counter line
 * after another, while totalScore gathers their points. Only then does the endless pulse of the
 * total start beside the closing slides. Tweens and routines hold object references that they test
 * before use, since a target may be gone by a later frame.
 */
#include "screens/score_state_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/gtc/quaternion.hpp>

#include "core/penner_animation.h"
#include "core/tweening_extension_methods.h"
#include "data/game_score_so.h"
#include "data/game_status_so.h"
#include "data/player_profile_so.h"
#include "data/profile.h"
#include "effects/fx_extensions.h"
#include "online/leaderboards.h"
#include "platform/device/log.h"
#include "platform/loop/clock.h"
#include "platform/scene/template.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_rect.h"
#include "screens/tiny_profile.h"
#include "ui/scene_loader.h"

namespace qs {

namespace TEM = TweeningExtensionMethods;

// The sum is made in 64 bits, so large counters cannot overflow before the clamp. A score equal to
// the stored best is not a new one. In a normal game a sum of -50 becomes 0 and does not beat a
// best of 0, while 12000 becomes 9999, so a stored 9999 can no longer be beaten.
std::optional<ScoreStateView::NewBest> ScoreStateView::FindNewBest(const GameScoreSO& s, bool expertMode,
                                                                   const PlayerProfileSO& profile) {
  // Added up here rather than by Total(): an expert game's score is not clamped.
  const long long sum = static_cast<long long>(s.hits) * s.SCORE_FOR_HIT +
                        static_cast<long long>(s.normalDrops) * s.SCORE_FOR_NORMAL_LANDING +
                        static_cast<long long>(s.goodDrops) * s.SCORE_FOR_GOOD_LANDING +
                        static_cast<long long>(s.perfectDrops) * s.SCORE_FOR_PERFECT_LANDING;
  if (expertMode) {
    const int score = static_cast<int>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
    if (score > profile.expertHighscore) return NewBest{leaderboard::ExpertGameScore, score};
    return std::nullopt;
  }
  const int score = static_cast<int>(std::clamp<long long>(sum, 0, MAX_SHOWN_SCORE));
  if (score > profile.highscore) return NewBest{leaderboard::GameScore, score};
  return std::nullopt;
}

// 7 gives "07"; 123 keeps its three digits.
std::string ScoreStateView::TwoDigits(int n) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// 85 gives "0085", -3 gives "0000" and 12000 gives "9999".
std::string ScoreStateView::TotalText(int total) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%04d", std::clamp(total, 0, MAX_SHOWN_SCORE));
  return buf;
}

void ScoreStateView::CheckNewHighScore() {
  const GameScoreSO* score = gameStatus ? gameStatus->gameScore : nullptr;
  Profile* holder = Profile::instance();
  if (!score || !holder || !holder->profile) {
    Log::Error("ScoreStateView: no game score or no profile; no best score is recorded");
    return;
  }
  if (std::optional<NewBest> best = FindNewBest(*score, gameStatus->expertMode, *holder->profile)) {
    Log::Info("New best score of " + std::string(LeaderboardName(best->table)) + ": " + std::to_string(best->score));
    // Not waited for: the service stores it in the profile at once and sends it in the background.
    Task<void> send = Leaderboards::instance()->SendScore(best->table, best->score, {}, true);
    (void)send;
  }
}

void ScoreStateView::PlayAgain() { SceneLoader::instance()->Load(GAME_SCENE); }

void ScoreStateView::GoToMenu() {
  // The scene is looked up first, so a build without a menu keeps this view instead of asking for
  // a scene that is not registered.
  if (!SceneRegistry::Find(MENU_SCENE)) {
    Log::Info(std::string("This build has no ") + MENU_SCENE + " scene: the score view stays");
    return;
  }
  SceneLoader::instance()->Load(MENU_SCENE);
}

void ScoreStateView::Raise(FXSO* fx) {
  // An effect that is not set is skipped. The quaternion has w first and means no rotation.
  if (fx) ExtensionMethods::RaiseFX(fx, transform().position(), glm::quat(1, 0, 0, 0), nullptr, 1.0f);
}

void ScoreStateView::PopIn(UiRect* rect, float seconds) {
  if (!rect) return;
  ObjRef<UiRect> target(rect);
  TEM::DoTween01(
      *this,
      [target](float t) {
        // The scale runs from 0 to 1 and goes a little beyond 1 before it settles, which gives the
        // pop.
        if (target) target->SetLocalScale(glm::vec3(PennerAnimation::BackEaseOut(t, 0, 1, 1)));
      },
      seconds);
}

void ScoreStateView::SlideIn(ObjRef<UiRect> rect, glm::vec3 to) {
  if (!rect) return;
  const float offset = screenOffset;
  TEM::DoTween01(
      *this,
      [rect, to, offset](float t) {
        // Only the height is animated; x takes its final value on the first step. With a target y
        // of 40 and an offset of 200 the slide goes from -160 up to 40, slightly past it and back.
        if (rect) rect->SetAnchoredPosition({to.x, PennerAnimation::BackEaseOut(t, to.y - offset, offset, 1)});
      },
      0.75f);
}

Routine ScoreStateView::Open() {
  // Without this return, a later opening would check the best again and replay the whole count.
  if (scoreCalculated) {
    Routine fade = StateView::Open();
    co_await fade;
    co_return;
  }
  // Both wait below their anchors (the screen's bottom edge in the scene) until they slide in.
  if (UiRect* b = backButton.get()) {
    // The resting place has to be read before the next line moves the row away, because SlideIn
    // brings it back there.
    backButtonPosition = glm::vec3(b->anchoredPosition(), 0);
    b->SetAnchoredPosition({0, -screenOffset});
  }
  if (UiRect* u = userProfile.get()) {
    userProfilePosition = glm::vec3(u->anchoredPosition(), 0);
    u->SetAnchoredPosition({0, -screenOffset});
  }
  for (UiRect* r : {rays.get(), stars.get()}) {
    if (r) r->SetLocalScale(glm::vec3(0));
  }
  for (CanvasGroup* g : {normalCanvas.get(), goodCanvas.get(), perfectCanvas.get(), hitCanvas.get()}) {
    if (g) g->transform().SetLocalScale(glm::vec3(0));
  }
  if (TextLabel* total = totalScoreText.get()) total->text.clear();
  totalScore = 0;
  // Checked before the card loads its data further down, so that the card can show the new best.
  CheckNewHighScore();
  Routine fade = StateView::Open();
  co_await fade;

  const GameScoreSO* s = gameStatus ? gameStatus->gameScore : nullptr;
  // A default score stands in when the game has none, so the sequence still runs to its end. It is
  // a local of the routine because the reference below is used across the waits.
  const GameScoreSO none;
  const GameScoreSO& score = s ? *s : none;
  Raise(hitFX);
  Routine hits = AddScoreUp(hitScoreText, score.hits, score.SCORE_FOR_HIT, hitCanvas);
  co_await hits;
  Raise(normalDropFX);
  Routine normal = AddScoreUp(normalScoreText, score.normalDrops, score.SCORE_FOR_NORMAL_LANDING, normalCanvas);
  co_await normal;
  Raise(goodDropFX);
  Routine good = AddScoreUp(goodScoreText, score.goodDrops, score.SCORE_FOR_GOOD_LANDING, goodCanvas);
  co_await good;
  Raise(perfectDropFX);
  Routine perfect = AddScoreUp(perfectScoreText, score.perfectDrops, score.SCORE_FOR_PERFECT_LANDING, perfectCanvas);
  co_await perfect;

  Raise(finalScoreFX);
  // Started and not awaited, because it never ends by itself. It has to follow the four lines
  // above, since it shows the total they have added up.
  StartRoutine(HighlighScore());
  co_await WaitSeconds(0.35f);
  if (TinyProfile* card = tinyProfile.get()) card->LoadData();
  SlideIn(userProfile, userProfilePosition);
  co_await WaitSeconds(0.25f);
  SlideIn(backButton, backButtonPosition);
  scoreCalculated = true;
}

Routine ScoreStateView::AddScoreUp(ObjRef<TextLabel> text, int amount, int points, ObjRef<CanvasGroup> group) {
  // The whole line's points are added at once, before the animation, so the total does not depend
  // on how the counting is shown.
  totalScore += points * amount;
  if (CanvasGroup* g = group.get()) {
    g->alpha = 1;
    ObjRef<Transform> t(&g->transform());
    Routine pop = TEM::Tween01(
        this,
        [t](float k) {
          if (t) t->SetLocalScale(glm::vec3(PennerAnimation::BackEaseOut(k, 0, 1, 1)));
        },
        0.5f);
    co_await pop;
  }
  // A count of 3 shows 01, 02 and 03 a tenth of a second apart. With the half-second pop and the
  // pause at the end the line takes about 0.95 s, and longer counts take proportionally more.
  for (int i = 1; i <= amount; ++i) {
    if (TextLabel* l = text.get()) l->text = TwoDigits(i);
    co_await WaitSeconds(0.1f);
  }
  // The loop does not run for zero, so the label is written here or it would keep its earlier
  // text.
  if (amount == 0) {
    if (TextLabel* l = text.get()) l->text = "00";
  }
  co_await WaitSeconds(0.15f);
}

Routine ScoreStateView::HighlighScore() {
  // The shown total is limited for expert games too, although the best recorded for them is not.
  totalScore = std::clamp(totalScore, 0, MAX_SHOWN_SCORE);
  if (TextLabel* total = totalScoreText.get()) total->text = TotalText(totalScore);
  PopIn(rays.get(), 0.25f);
  PopIn(stars.get(), 1.0f);
  ObjRef<TextLabel> total = totalScoreText;
  float e = 0;
  for (;;) {
    // A triangle wave of period 2: up over [0, 1], down over [1, 2].
    const float phase = std::fmod(e, 2.0f);
    const float w = phase <= 1.0f ? phase : 2.0f - phase;
    if (TextLabel* l = total.get()) l->transform().SetLocalScale(glm::vec3(1.0f + 0.25f * w));
    // The phase advances by 2 a second, so one pulse takes a second. At e = 0.5 and again at 1.5
    // the wave is 0.5 and the scale 1.125; the peak is 1.25 at e = 1.
    e += 2.0f * Time::deltaTime();
    co_await NextFrame{};
  }
}

}  // namespace qs
