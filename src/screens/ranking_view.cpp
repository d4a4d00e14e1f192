/*
 * Fetches an online score table and builds one row per record under a scrolling list. Each switch
 * of tab or table goes through Refresh, which clears the list and starts a new fetch, and a
 * running number lets only the latest fetch add rows. The choice between world and country is not
 * stored apart: it is read from which tab button is disabled, so the buttons have to be set before
 * a refresh. Meanwhile Update turns the wheel and fades it by the loading flag.
 */
#include "screens/ranking_view.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "data/player_profile_so.h"
#include "data/profile.h"
#include "online/leaderboards.h"
#include "platform/device/log.h"
#include "platform/loop/clock.h"
#include "platform/loop/runtime.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/template.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "ui/animated_button.h"
#include "ui/overlay_popup.h"
#include "ui/state_view_manager.h"

namespace qs {
namespace {

// A row template may lack the child or its label; the text is then left out without an error.
void SetText(Transform* row, const char* path, const std::string& text) {
  Transform* t = row ? row->Find(path) : nullptr;
  if (auto* label = t ? t->sceneObject().GetComponent<TextLabel>() : nullptr) label->text = text;
}

// Disabling the chosen button does two jobs: it cannot be pressed again, and countryMode reads the
// mode from it.
void Choose(AnimatedButton* chosen, AnimatedButton* other) {
  if (chosen) {
    chosen->SetInteractable(false);
    chosen->transform().SetLocalScale(glm::vec3(0.75f));
  }
  if (other) {
    other->SetInteractable(true);
    other->transform().SetLocalScale(glm::vec3(1.0f));
  }
}

}  // namespace

// Without a country button the view is in world mode.
bool RankingView::countryMode() const {
  const AnimatedButton* country = countryButton.get();
  return country && !country->interactable();
}

void RankingView::Start() {
  // The wheel's own colour is taken before Update starts to overwrite it, and is the one it fades
  // back to while loading.
  if (UiImage* wheel = loadingWheel.get()) loadingColor = wheel->color;
}

void RankingView::Update() {
  UiImage* wheel = loadingWheel.get();
  if (!wheel) return;
  // The share of the remaining distance covered in this frame. At 1/60 s it is a third; from 0.05
  // s on the clamp makes it 1, so a long frame lands on the target instead of overshooting it.
  const float k = std::clamp(20.0f * Time::deltaTime(), 0.0f, 1.0f);
  const Color target = loading ? loadingColor : clear;
  Color c = wheel->color;
  c.r += (target.r - c.r) * k;
  c.g += (target.g - c.g) * k;
  c.b += (target.b - c.b) * k;
  c.a += (target.a - c.a) * k;
  wheel->color = c;
  const float degrees = -wheelSpeed * Time::deltaTime();  // clockwise on screen
  wheel->transform().SetLocalRotation(wheel->transform().localRotation() *
                                      glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)));
}

Routine RankingView::Open() {
  Profile* holder = Profile::instance();
  playerProfile = holder ? holder->profile : nullptr;
  if (playerProfile && playerProfile->playOnline) {
    // The fetch starts before the fade, so rows may arrive while the view is still appearing.
    ShowCountry();
    Routine fade = StateView::Open();
    co_await fade;
    co_return;
  }
  // The popup's action may run much later, so it holds a reference it can test rather than a plain
  // pointer.
  ObjRef<AnimatedButton> back = backButton;
  OverlayPopup::instance()->ShowError("AcceptPrivacyWarning", [back] {
    if (back) back->DoClick();
  });
}

void RankingView::ShowCountry() {
  Choose(countryButton.get(), worldButton.get());
  Refresh();
}

void RankingView::ShowWorld() {
  Choose(worldButton.get(), countryButton.get());
  Refresh();
}

void RankingView::SetBasicTable() {
  // The tab stays as it is: only the table changes, for the world or the country, whichever is
  // chosen.
  currentLeaderboard = leaderboard::GameScore;
  Refresh();
}

void RankingView::SetExpertTable() {
  currentLeaderboard = leaderboard::ExpertGameScore;
  Refresh();
}

void RankingView::Refresh() { StartRoutine(AddRankingContent()); }

Routine RankingView::AddRankingContent() {
  ClearRankingContent();
  loading = true;
  // Each fetch remembers its own number. If World is pressed while fetch 1 is waiting, fetch_
  // becomes 2, and the rows of fetch 1 are dropped when they come.
  const int fetch = ++fetch_;
  ObjRef<RankingView> self(this);
  auto rows = [self, fetch](const ScoreList& list) {
    if (!self || self->fetch_ != fetch) return;  // a newer table was asked for meanwhile
    for (size_t i = 0; i < list.size(); ++i) self->AddScore(list[i].first, list[i].second, i % 2 == 0);
  };
  try {
    if (countryMode()) {
      const std::string country = playerProfile ? playerProfile->country : std::string();
      Task<void> fetched = Leaderboards::instance()->FetchCountryScores(currentLeaderboard, country, rows);
      co_await fetched;
    } else {
      Task<void> fetched = Leaderboards::instance()->FetchScores(currentLeaderboard, rows);
      co_await fetched;
    }
    // Only the latest fetch may stop the wheel; an older one that ends first would hide it while
    // the newer is still waiting.
    if (fetch_ == fetch) loading = false;
  } catch (const std::exception& e) {
    Log::Error(std::string("Ranking: the table could not be shown: ") + e.what());
    ObjRef<StateView> menu = menuView;
    OverlayPopup::instance()->ShowError("DefaultSyncError", [menu] {
      if (StateViewManager* svm = StateViewManager::instance()) svm->ShowStateView(menu.get());
    });
  }
}

void RankingView::AddScore(const std::string& text, int score, bool first) {
  Transform* parent = rankingContentParent.get();
  const std::string& name = first ? rankingUserTemplateA : rankingUserTemplateB;
  if (!parent || !Templates::Has(name)) {
    Log::Error("Ranking: no row template " + name + " or no list for the rows");
    return;
  }
  SceneObject& row = Templates::Get(name).Instantiate(parent);
  // The list lays the rows out from its top, one under the other.
  if (auto* rect = dynamic_cast<UiRect*>(&row.transform())) {
    // Half a step is added to place the row by its middle: with a height of 120 the first row sits
    // at -60 and the second at -180.
    rect->SetAnchoredPosition({0, -rowHeight * (static_cast<float>(rows_) + 0.5f)});
  }
  ++rows_;
  if (auto* content = dynamic_cast<UiRect*>(parent)) {
    // The content grows with each row and keeps its width; three rows of 120 make it 360 high.
    content->SetSizeDelta({content->sizeDelta().x, rowHeight * static_cast<float>(rows_)});
  }
  // The text is the nickname, a tab, then the dock name, with further lines possible after it.
  // "ANN\tPIER\nX" shows "PIER\nX" as the dock, while the comparison below uses only "PIER".
  // Without a tab the whole text is the nickname and the row is not marked as the player's.
  const size_t tab = text.find('\t');
  const std::string nickname = text.substr(0, tab);
  SetText(&row.transform(), "Panel/Name", nickname);
  SetText(&row.transform(), "Panel/Dock", tab == std::string::npos ? std::string() : text.substr(tab + 1));
  SetText(&row.transform(), "Score", std::to_string(score));
  // The player's own row: their nickname and dock name.
  const Profile* holder = playerProfile ? nullptr : Profile::instance();
  // The held profile serves rows added before Open has set the member.
  const PlayerProfileSO* me = playerProfile ? playerProfile : holder ? holder->profile : nullptr;
  bool own = false;
  if (me && tab != std::string::npos) {
    const std::string rest = text.substr(tab + 1);
    const std::string dock = rest.substr(0, rest.find('\n'));
    own = !me->nickname.empty() && nickname == me->nickname && dock == me->dockname;
  }
  if (Transform* mark = row.transform().Find(OWN_ROW_MARK)) mark->sceneObject().SetActive(own);
}

void RankingView::ClearRankingContent() {
  // The count goes back to zero with the rows, since AddScore places the next row by it.
  rows_ = 0;
  Transform* parent = rankingContentParent.get();
  if (!parent) return;
  const auto& children = parent->children();
  // Walking from the end keeps the remaining indexes valid even if the list shrinks on the way.
  // Each row is switched off first so that it is hidden at once.
  for (size_t i = children.size(); i-- > 0;) {
    SceneObject& child = children[i]->sceneObject();
    child.SetActive(false);
    Destroy(&child);
  }
}

}  // namespace qs
