/*
 * Exercises the split between a Profile component, which lives and dies with its scene, and the
 * PlayerProfileSO it points to, which stays registered across scene changes. The fixture builds a
 * temporary content folder and save folder and points the platform paths at them before a test
 * body runs. A test then registers an asset or leaves that out, writes a save file or leaves that
 * out, and calls Profile::instance(), which finds or makes the holder. Order matters: asset and
 * save file have to be in place before the first holder appears, since later holders reuse the
 * loaded asset without reading the file again.
 */
#include "data/profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/content/paths.h"
#include "platform/content/resources.h"
#include "platform/device/device.h"
#include "platform/device/log.h"
#include "support/runtime_fixture.h"
#include "support/temp_folder.h"

namespace qs {
namespace {

namespace fs = std::filesystem;

// A runtime with empty content and a persistent folder of its own.
class ProfileTest : public test::RuntimeTest {
 protected:
  void SetUp() override {
    // Both folders have to exist before a test writes into them, because std::ofstream creates a
    // file but not its missing parent directories.
    fs::create_directories(fs::path(dir) / "assets" / "data");
    fs::create_directories(fs::path(dir) / "save");
    Paths::SetAssetsDir((fs::path(dir) / "assets").string());
    Device::SetPersistentDataPath((fs::path(dir) / "save").string());
  }
  PlayerProfileSO* RegisterAsset() {
    // Registering under the name that Profile looks up makes the holder use this asset instead of
    // a default one. Ownership moves to Resources, so tests get a plain pointer they must not
    // delete.
    return Resources::Register(Profile::ASSET_NAME, std::make_unique<PlayerProfileSO>());
  }
  void WriteProfileFile(const std::string& text) { std::ofstream(PlayerProfileSO::path(), std::ios::binary) << text; }

  // Declared before dir, because members are initialised in declaration order and dir is built
  // from folder.str().
  test::TempFolder folder{"qs_profile_holder_"};
  const std::string dir = folder.str();
};

TEST_F(ProfileTest, InstanceMakesAProfileObjectOnceAndLoadsTheAsset) {
  PlayerProfileSO* asset = RegisterAsset();
  WriteProfileFile(R"({"nickname":"Ana","highscore":80})");
  Profile* profile = Profile::instance();
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->sceneObject().name(), "Profile");
  EXPECT_EQ(profile->profile, asset);
  EXPECT_TRUE(asset->isLoaded());
  EXPECT_EQ(asset->nickname, "Ana");
  EXPECT_EQ(asset->highscore, 80);

  EXPECT_EQ(Profile::instance(), profile);
  RunFrames(2);
  EXPECT_EQ(Profile::instance(), profile);
  EXPECT_EQ(FindObjectsOfType<Profile>().size(), 1u);
}

TEST_F(ProfileTest, InstanceFindsAProfilePlacedInTheScene) {
  RegisterAsset();
  // The object carries another name, so finding it shows that the lookup goes by component and not
  // by object name.
  Profile& placed = NewObject("Menu holder").AddComponent<Profile>();
  EXPECT_NE(placed.profile, nullptr);  // Awake initialised it
  EXPECT_EQ(Profile::instance(), &placed);
  EXPECT_EQ(rt.scene().FindObject("Profile"), nullptr);
}

TEST_F(ProfileTest, ASecondProfileDestroysItsOwnObjectAndTheFirstStays) {
  RegisterAsset();
  Profile& first = NewObject("first").AddComponent<Profile>();
  // An ObjRef turns false once its object is destroyed, where a raw pointer would be left dangling
  // after the frame below.
  ObjRef<SceneObject> second = &NewObject("second");
  second->AddComponent<Profile>();
  RunFrames(1);
  EXPECT_FALSE(second);
  EXPECT_EQ(Profile::instance(), &first);
  EXPECT_EQ(FindObjectsOfType<Profile>().size(), 1u);
}

TEST_F(ProfileTest, ANewSceneGetsANewHolderOfTheSameProfileReadOnlyOnce) {
  PlayerProfileSO* asset = RegisterAsset();
  WriteProfileFile(R"({"nickname":"Ana"})");
  ObjRef<Profile> menu = Profile::instance();
  // Memory now differs from the file, so a second read in the Game scene would bring back "Ana"
  // and fail the last check.
  asset->nickname = "changed in the menu";
  rt.ResetScene("Game");
  EXPECT_FALSE(menu);  // died with its scene
  Profile* game = Profile::instance();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->sceneObject().scene(), &rt.scene());
  EXPECT_EQ(game->profile, asset);
  EXPECT_EQ(asset->nickname, "changed in the menu");
}

TEST_F(ProfileTest, OnAFirstStartWhatTheMenuChangedSurvivesTheSceneChange) {
  PlayerProfileSO* asset = RegisterAsset();  // no profile file yet
  Profile::instance();
  // The test saves nothing itself, so a new holder that treated the missing file as a first start
  // again would replace these values with defaults.
  asset->highscore = 300;
  asset->nickname = "Ana";
  rt.ResetScene("Game");
  Profile* game = Profile::instance();
  ASSERT_EQ(game->profile, asset);
  EXPECT_EQ(asset->highscore, 300);
  EXPECT_EQ(asset->nickname, "Ana");
  rt.ResetScene("MainMenu");
  Profile::instance();
  EXPECT_EQ(asset->highscore, 300);
  EXPECT_EQ(asset->nickname, "Ana");
}

TEST_F(ProfileTest, WithoutAProfileAssetADefaultOneIsRegisteredOnce) {
  LogCapture log;
  Profile* holder = Profile::instance();
  PlayerProfileSO* asset = holder->profile;
  ASSERT_NE(asset, nullptr);
  EXPECT_TRUE(log.Contains("PlayerProfile", LogLevel::Warning));
  EXPECT_EQ(Resources::Load<PlayerProfileSO>(Profile::ASSET_NAME), asset);
  // First start on this device.
  EXPECT_TRUE(log.Contains("Profile not found, setting default values.", LogLevel::Warning));
  EXPECT_TRUE(asset->tutorialOn);
  EXPECT_TRUE(asset->invertYAxisOn);
  EXPECT_TRUE(asset->newAccount);
  EXPECT_FALSE(holder->IsValidProfile());

  rt.ResetScene("Game");
  // Drops the warning of the first holder, so the check below sees just what the second one logs:
  // it finds the registered default instead of making another.
  log.Clear();
  EXPECT_EQ(Profile::instance()->profile, asset);
  EXPECT_FALSE(log.Contains("PlayerProfile", LogLevel::Warning));
}

TEST_F(ProfileTest, AnAssetInTheContentIsUsed) {
  // The two files are layered: content turns tutorialOn off, and the save file, which holds just a
  // nickname, leaves that value alone.
  std::ofstream(fs::path(dir) / "assets" / "data" / "PlayerProfile.json") << R"({"tutorialOn":false})";
  WriteProfileFile(R"({"nickname":"Ana"})");
  PlayerProfileSO* profile = Profile::instance()->profile;
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(Resources::NameOf(profile), "PlayerProfile");
  EXPECT_FALSE(profile->tutorialOn);
  EXPECT_EQ(profile->nickname, "Ana");
}

TEST_F(ProfileTest, AValidProfileNeedsNicknameDockNameAndCountry) {
  RegisterAsset();
  Profile* holder = Profile::instance();
  PlayerProfileSO& p = *holder->profile;
  struct Case {
    const char* nickname;
    const char* dockname;
    const char* country;
    bool valid;
  };
  // One complete row, then one row for each field left empty, so a false result can be traced to
  // that field.
  const Case cases[] = {
      {"Ana", "Quai 7", "ES", true},
      {"", "Quai 7", "ES", false},
      {"Ana", "", "ES", false},
      {"Ana", "Quai 7", "", false},
  };
  for (const Case& c : cases) {
    p.nickname = c.nickname;
    p.dockname = c.dockname;
    p.country = c.country;
    EXPECT_EQ(holder->IsValidProfile(), c.valid) << c.nickname << "/" << c.dockname << "/" << c.country;
  }
  // After the profile screen saves all three, the file holds every member.
  p.nickname = "Ana";
  p.dockname = "Quai 7";
  p.country = "ES";
  ASSERT_TRUE(p.Save());
  // This object is separate from the registered asset, so the changed values can reach it through
  // the file alone.
  PlayerProfileSO reread;
  reread.Load();
  EXPECT_EQ(reread.ToFileText(), p.ToFileText());
}

}  // namespace
}  // namespace qs
