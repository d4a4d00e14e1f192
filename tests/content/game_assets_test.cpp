// The Game scene's content as it ships: every data asset loads with everything it names (sky
// pictures, clips, visual templates), no file sits unwired in a folder the scene reads, every
// picture the scene names draws, every template builds, and the templates behave the way the
// game's code expects of them (visuals go back to their pools, containers show their class,
// figures and animals have the animation states their code plays).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/game_layout.h"
#include "content/game_scene.h"
#include "content/game_scene_art.h"
#include "crane/container.h"
#include "data/game_score_so.h"
#include "data/game_status_so.h"
#include "data/timetable_so.h"
#include "data/weather_so.h"
#include "effects/fx_extensions.h"
#include "effects/fx_pool.h"
#include "effects/fxso.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_clips.h"
#include "platform/content/asset_store.h"
#include "platform/content/paths.h"
#include "platform/content/resources.h"
#include "platform/device/files.h"
#include "platform/device/log.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/layers.h"
#include "platform/render/animator.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/template.h"
#include "platform/ui/text_label.h"
#include "support/runtime_fixture.h"
#include "ui/floating_score_label.h"

namespace qs {
namespace {

namespace GS = game_scene;

std::string Errors(const LogCapture& log) {
  std::string out;
  for (const LogEntry& e : log.entries()) {
    if (e.level == LogLevel::Error) out += e.message + "\n";
  }
  return out;
}

class GameAssetsTest : public test::RuntimeTest {
 protected:
  void SetUp() override {
    GS::DefineLayers();
    GS::RegisterTemplates();
  }
};

TEST_F(GameAssetsTest, EveryFolderTheSceneReadsHoldsExactlyTheAssetsItWires) {
  // A timetable, weather, preset or controller description dropped into its folder but not
  // named by the scene would never be played; a name without its file would leave a hole in
  // the game.
  struct Case {
    const char* folder;
    const std::vector<std::string>& names;
  };
  const Case cases[] = {{"Timetables", GS::TimetableNames()},
                        {"Weathers", GS::WeatherNames()},
                        {"Effects", GS::EffectNames()},
                        {"Input", GS::InputDescriptionNames()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    std::vector<std::string> onDisk = AssetStore::NamesIn(c.folder);
    std::vector<std::string> wired = c.names;
    std::sort(onDisk.begin(), onDisk.end());
    std::sort(wired.begin(), wired.end());
    EXPECT_EQ(onDisk, wired);
  }
}

TEST_F(GameAssetsTest, StatusAndScoreAssetsLoadAndAgree) {
  LogCapture log;
  GameStatusSO* status = Resources::Load<GameStatusSO>("GameStatus");
  GameScoreSO* score = Resources::Load<GameScoreSO>("GameScore");
  ASSERT_NE(status, nullptr);
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(status->gameScore, score) << "the status must share the score asset the score screen reads";
  // The shipped values, as players know the game: a two-minute loading shift.
  EXPECT_EQ(status->gameTime, 120.0f);
  EXPECT_EQ(status->gameGoal, GameStatusSO::GameGoal::LoadingCargo);
  EXPECT_FLOAT_EQ(status->productivityDecreaseRate, 0.02f);
  EXPECT_EQ(score->SCORE_FOR_NORMAL_LANDING, 5);
  EXPECT_EQ(score->SCORE_FOR_GOOD_LANDING, 10);
  EXPECT_EQ(score->SCORE_FOR_PERFECT_LANDING, 25);
  EXPECT_EQ(score->SCORE_FOR_HIT, -15);
  // Expert mode drains productivity; a rate of 0 never ends a game, one above a landing's
  // gain per second ends every game whatever the player does.
  EXPECT_GT(status->productivityDecreaseRate, 0.0f);
  EXPECT_LT(status->productivityDecreaseRate, 0.05f);
  // Better landings are worth more; a hit costs.
  EXPECT_GT(score->SCORE_FOR_PERFECT_LANDING, score->SCORE_FOR_GOOD_LANDING);
  EXPECT_GT(score->SCORE_FOR_GOOD_LANDING, score->SCORE_FOR_NORMAL_LANDING);
  EXPECT_GT(score->SCORE_FOR_NORMAL_LANDING, 0);
  EXPECT_LT(score->SCORE_FOR_HIT, 0);
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << Errors(log);
}

TEST_F(GameAssetsTest, TimetablesCoverTheDayWithTheirSkiesAndColours) {
  LogCapture log;
  GS::DataAssets data = GS::LoadDataAssets();
  ASSERT_EQ(data.timetables.size(), GS::TimetableNames().size());
  ASSERT_GE(data.timetables.size(), 4u);
  std::set<int> hoursCovered;
  for (size_t i = 0; i < data.timetables.size(); ++i) {
    TimetableSO* t = data.timetables[i];
    SCOPED_TRACE(GS::TimetableNames()[i]);
    ASSERT_NE(t->skyStartSprite, nullptr);
    ASSERT_NE(t->skyEndSprite, nullptr);
    EXPECT_FALSE(t->skyStartSprite->placeholder);
    EXPECT_FALSE(t->skyEndSprite->placeholder);
    // The climate cross-fades one over the other: both pictures must share one box.
    EXPECT_EQ(t->skyStartSprite->size, t->skyEndSprite->size);
    EXPECT_FALSE(t->oceanTint.colorKeys.empty());
    EXPECT_FALSE(t->lightColor.colorKeys.empty());
    // The sea takes the tint as its colour: a see-through sea would show the camera's clear.
    for (float p : {0.0f, 0.5f, 1.0f}) EXPECT_FLOAT_EQ(t->oceanTint.Evaluate(p).a, 1.0f);
    EXPECT_GE(t->startTime, 0.0f);
    EXPECT_LT(t->startTime, 24.0f);
    for (int h = 0; h < 6; ++h) hoursCovered.insert((static_cast<int>(t->startTime) + h) % 24);
  }
  // Early morning, day, evening and night: noon and midnight are both played.
  EXPECT_TRUE(hoursCovered.count(12));
  EXPECT_TRUE(hoursCovered.count(0));
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << Errors(log);
}

// Expert mode walks the timetables in order, each shift six hours long: every shift starts
// at the hour the one before it ends, so the clock never jumps back and the four shifts cover
// the day once; the light and the sea at a shift's end are where the next one starts, so a
// shift change does not snap the harbour's colours.
TEST_F(GameAssetsTest, TheShiftsFollowOnWithoutOverlapAndTheirColoursCarryOver) {
  GS::DataAssets data = GS::LoadDataAssets();
  ASSERT_EQ(data.timetables.size(), 4u);
  std::set<int> hours;
  for (size_t i = 0; i < data.timetables.size(); ++i) {
    const TimetableSO& t = *data.timetables[i];
    const TimetableSO& next = *data.timetables[(i + 1) % data.timetables.size()];
    SCOPED_TRACE(GS::TimetableNames()[i] + " then " + GS::TimetableNames()[(i + 1) % data.timetables.size()]);
    EXPECT_FLOAT_EQ(std::fmod(t.startTime + 6.0f, 24.0f), next.startTime);
    for (int h = 0; h < 6; ++h) EXPECT_TRUE(hours.insert((static_cast<int>(t.startTime) + h) % 24).second) << h;
    for (const auto& [end, start] : {std::pair{t.lightColor.Evaluate(1), next.lightColor.Evaluate(0)},
                                     std::pair{t.oceanTint.Evaluate(1), next.oceanTint.Evaluate(0)}}) {
      EXPECT_NEAR(end.r, start.r, 0.06f);
      EXPECT_NEAR(end.g, start.g, 0.06f);
      EXPECT_NEAR(end.b, start.b, 0.06f);
    }
  }
  EXPECT_EQ(hours.size(), 24u);
}

TEST_F(GameAssetsTest, ThereIsAWeatherPresetForEachCloudCover) {
  GS::DataAssets data = GS::LoadDataAssets();
  std::set<WeatherSO::cloudCoverages> covers;
  for (WeatherSO* w : data.weathers) covers.insert(w->cloudCoverage);
  EXPECT_EQ(covers.size(), 4u);
  EXPECT_EQ(data.weathers.size(), 4u);
}

TEST_F(GameAssetsTest, EveryPresetLoadsItsClipsAndVisuals) {
  LogCapture log;
  for (const std::string& name : GS::EffectNames()) {
    SCOPED_TRACE(name);
    FXSO* fx = Resources::Load<FXSO>(name);
    ASSERT_NE(fx, nullptr);
    EXPECT_FALSE(fx->sfxList.empty()) << "every preset of the game is heard";
    for (const auto& clip : fx->sfxList) {
      ASSERT_NE(clip, nullptr);
      EXPECT_GT(clip->length(), 0.0f);
    }
    for (const Template& visual : fx->visualFX) EXPECT_TRUE(visual.valid());
    EXPECT_GE(fx->pitchRange, 0.0f);
    EXPECT_LT(fx->pitchRange, 0.5f);
  }
  // The presets the scene wires by field are all there.
  GS::DataAssets data = GS::LoadDataAssets();
  for (FXSO* fx : {data.perfectLanding, data.goodLanding, data.normalLanding, data.hit, data.muffiIn, data.muffiOut,
                   data.radioMessage, data.thunder, data.seagullCry}) {
    EXPECT_NE(fx, nullptr);
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << Errors(log);
}

TEST_F(GameAssetsTest, TheClipsTheSceneNamesLoad) {
  LogCapture log;
  for (const char* name :
       {"music_harbour", "rain_loop", "balance_alarm", "spreader_motor_vertical", "spreader_motor_horizontal"}) {
    SCOPED_TRACE(name);
    auto clip = AudioClips::Load(name);
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->length(), 0.0f);
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << Errors(log);
}

TEST_F(GameAssetsTest, EveryPictureTheSceneNamesDraws) {
  LogCapture log;
  for (const std::string& name : GS::ArtNames()) {
    SCOPED_TRACE(name);
    // Every name is the artist's file: a missing one would draw as the placeholder.
    EXPECT_TRUE(Files::Exists(Sprites::PathOf(name)));
    SpriteRef s = GS::Art(name);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->placeholder);
    EXPECT_GT(s->size.x, 0.0f);
    EXPECT_GT(s->size.y, 0.0f);
    const std::vector<uint32_t>& px = s->texture->image().pixels;
    EXPECT_TRUE(std::any_of(px.begin(), px.end(), [](uint32_t p) { return (p >> 24) > 0; })) << "nothing drawn";
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << Errors(log);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(GameAssetsTest, EveryTemplateBuildsWithoutComplaint) {
  LogCapture log;
  const std::set<std::string> named(GS::ArtNames().begin(), GS::ArtNames().end());
  for (const std::string& name : GS::TemplateNames()) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(Templates::Has(name));
    SceneObject& copy = Templates::Get(name).Instantiate();
    EXPECT_EQ(copy.name(), name);
    // Every picture a template shows is one of the scene's named pictures.
    std::vector<SpriteRenderer*> renderers;
    copy.GetComponentsInChildren(renderers, true);
    for (SpriteRenderer* r : renderers) {
      if (!r->sprite || r->sprite == Sprites::White()) continue;
      EXPECT_FALSE(r->sprite->placeholder) << r->sprite->name;
      EXPECT_TRUE(named.count(r->sprite->name)) << r->sprite->name;
    }
  }
  RunFrames(3);
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << Errors(log);
}

TEST_F(GameAssetsTest, RaisedVisualsGoBackToTheirPools) {
  // A visual that never deactivates itself keeps its copy busy, and its pool grows on every
  // raise for the rest of the scene.
  GS::LoadDataAssets();
  for (const std::string& name : GS::EffectNames()) {
    FXSO* fx = Resources::Load<FXSO>(name);
    ASSERT_NE(fx, nullptr);
    fx->Raise({0.0f, 50.0f, 0.0f}, glm::quat(1, 0, 0, 0), nullptr, 1.0f);
  }
  RunFrames(5 * 60);
  FXPool* pools = FXPool::instance();
  ASSERT_NE(pools, nullptr);
  EXPECT_FALSE(pools->fxPool.empty());
  for (auto& [id, pool] : pools->fxPool) {
    for (const ObjRef<SceneObject>& copy : pool.pooledObjects) {
      ASSERT_TRUE(copy);
      EXPECT_FALSE(copy->activeSelf()) << copy->name() << " is still out after 5 s";
    }
  }
}

TEST_F(GameAssetsTest, ContainersAreCargoOfTheirDepthAndShowTheirClass) {
  struct Case {
    const char* templateName;
    const char* layer;
    glm::vec2 size;
  };
  const Case cases[] = {{GS::kShipContainerTemplate, GS::kShipLayer, layout::kShipContainerSize},
                        {GS::kMuffiContainerTemplate, GS::kDockLayer, layout::kMuffiContainerSize}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templateName);
    SceneObject& o = Templates::Get(c.templateName).Instantiate();
    EXPECT_TRUE(o.CompareTag(GS::kCargoTag));
    EXPECT_EQ(o.layer(), Layers::NameToLayer(c.layer));
    auto* container = o.GetComponent<Container>();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->weightColors.size(), 3u);
    // The spreader measures a container by its picture and the ship stacks by it: the
    // picture, the collider and the layout must agree.
    auto* sprite = o.GetComponent<SpriteRenderer>();
    auto* box = o.GetComponent<BoxCollider2D>();
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(sprite->sprite->size, c.size);
    EXPECT_EQ(box->size, c.size);
    EXPECT_FALSE(box->isTrigger);
    // The campaign logo is the first child, hidden until a campaign shift shows it.
    ASSERT_GE(o.transform().childCount(), 1);
    auto* logo = o.transform().GetChild(0)->sceneObject().GetComponent<SpriteRenderer>();
    ASSERT_NE(logo, nullptr);
    EXPECT_FALSE(logo->enabled());
    container->ShowONGLogo();
    EXPECT_TRUE(logo->enabled());

    // The weight bars follow the class, also when it is set again after creation.
    const std::pair<Container::Weight, const char*> marks[] = {{Container::Weight::Heavy, "containers/weight_heavy"},
                                                               {Container::Weight::Light, "containers/weight_light"},
                                                               {Container::Weight::Medium, "containers/weight_medium"}};
    for (const auto& [weight, art] : marks) {
      container->SetWeight(weight);
      RunFrames(1);
      std::vector<SpriteRenderer*> renderers;
      o.GetComponentsInChildren(renderers);
      const bool shown = std::any_of(renderers.begin(), renderers.end(), [&art](SpriteRenderer* r) {
        return r->sprite && r->sprite->name == art && r->enabled();
      });
      EXPECT_TRUE(shown) << art;
      EXPECT_EQ(sprite->color, container->weightColors[static_cast<size_t>(weight) - 1]);
    }
  }
}

TEST_F(GameAssetsTest, FiguresAndAnimalsHaveTheStatesTheirCodePlays) {
  struct Case {
    const char* templateName;
    std::vector<const char*> states;
  };
  const Case cases[] = {
      {"DockerA", {"walk", "idle", "greet", "laugh", "cheer"}},
      {"DockerB", {"walk", "idle", "greet", "laugh", "cheer"}},
      {"DockerC", {"walk", "idle", "greet", "laugh", "cheer"}},
      {"Captain", {"walk", "angry"}},
      {"ShipDocker", {"walk", "idle", "cheer"}},
      {"Seagull", {"seagull-idle", "seagull-fly", "seagull-flutter"}},
      {"Whale", {"whale-swim", "whale-tailblow"}},
  };
  const std::set<std::string> named(GS::ArtNames().begin(), GS::ArtNames().end());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templateName);
    SceneObject& o = Templates::Get(c.templateName).Instantiate();
    Animator* animator = o.GetComponentInChildren<Animator>(true);
    ASSERT_NE(animator, nullptr);
    for (const char* state : c.states) EXPECT_TRUE(animator->HasState(state)) << state;
    // Every frame the states flip through is one of the scene's pictures, drawn by the artist.
    ASSERT_NE(animator->controller(), nullptr);
    for (const AnimatorState& state : animator->controller()->states()) {
      ASSERT_NE(state.clip, nullptr) << state.name;
      EXPECT_FALSE(state.clip->spriteKeys.empty()) << state.name;
      for (const SpriteKey& key : state.clip->spriteKeys) {
        ASSERT_NE(key.sprite, nullptr) << state.name;
        EXPECT_FALSE(key.sprite->placeholder) << state.name << ": " << key.sprite->name;
        EXPECT_TRUE(named.count(key.sprite->name)) << state.name << ": " << key.sprite->name;
      }
    }
  }
  // A wave lives for its clip's length and goes once the clip is nearly over: it needs a clip
  // that has a length and comes to an end.
  for (const char* wave : {"Wave1", "Wave2", "Wave3"}) {
    SCOPED_TRACE(wave);
    SceneObject& o = Templates::Get(wave).Instantiate();
    Animator* animator = o.GetComponentInChildren<Animator>(true);
    ASSERT_NE(animator, nullptr);
    const std::vector<AnimatorClipInfo> clips = animator->GetCurrentAnimatorClipInfo();
    ASSERT_FALSE(clips.empty());
    EXPECT_GT(clips.front().clip->length, 0.0f);
    RunFrames(static_cast<int>(clips.front().clip->length * 60) + 2);
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.95f);
  }
}

TEST_F(GameAssetsTest, AScoreLabelFloatsAndGoesBackToItsPool) {
  SceneObject* label = ExtensionMethods::InstanceFromPool(Templates::Get(GS::kScoreLabelTemplate), 1, nullptr);
  ASSERT_NE(label, nullptr);
  auto* particle = label->GetComponent<InGameScoreParticle>();
  ASSERT_NE(particle, nullptr) << "the label's component must sit on the copy the pool hands out";
  ASSERT_TRUE(particle->text);
  ASSERT_TRUE(particle->coin);
  ASSERT_TRUE(particle->animator);
  ASSERT_GE(particle->colorCode.size(), 4u);
  LogCapture log;
  particle->FloatUp(LandingGrade::Perfect, "+25");
  RunFrames(30);
  EXPECT_EQ(particle->text->text, "+25");
  EXPECT_TRUE(label->activeSelf());
  RunFrames(90);
  EXPECT_FALSE(label->activeSelf());
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

}  // namespace
}  // namespace qs
