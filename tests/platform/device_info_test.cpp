/*
 * Tests what the platform reports about the machine and its user: the data folder, the hashed
 * device id and account secret, the language, web links, network reachability and the quit
 * request. Many answers depend on environment variables, so the fixture saves them before each
 * test and restores them afterwards, with a Runtime alive in between. The identity tests supply
 * their own machine id files and move the data folder to play a reinstall or another device;
 * setting the id files again plays a new run. Tests that change the environment rely on TearDown
 * to undo it.
 */
#include "platform/device/device_info.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/files.h"
#include "platform/device/log.h"
#include "platform/loop/runtime.h"
#include "support/temp_folder.h"

namespace qs {
namespace {

namespace fs = std::filesystem;

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt.emplace();
    Device::SetPersistentDataPath(In("data"));
    for (const char* name : kVariables) {
      const char* value = getenv(name);
      // Copied at once, because the pointer from getenv may not survive later changes. An unset
      // variable is kept apart from an empty one, so that TearDown can restore either.
      saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    for (size_t i = 0; i < saved.size(); ++i) {
      if (saved[i]) {
        setenv(kVariables[i], saved[i]->c_str(), 1);
      } else {
        unsetenv(kVariables[i]);
      }
    }
    rt.reset();
  }

  std::string In(const std::string& name) const { return (fs::path(dir) / name).string(); }
  // Returns the path of the written file, so a call can stand directly inside a list for
  // SetMachineIdFiles.
  std::string MachineIdFile(const std::string& name, const std::string& content) const {
    Files::WriteAllText(In(name), content);
    return In(name);
  }

  // The first three entries must keep this order: the language test sets them by index from its
  // lcAll, lcMessages and lang values. A variable changed by a new test belongs in this list, or
  // it leaks into later tests.
  static constexpr const char* kVariables[] = {"LC_ALL",        "LC_MESSAGES", "LANG",
                                               "XDG_DATA_HOME", "HOME",        "QUAYSIDE_OFFLINE"};
  std::vector<std::optional<std::string>> saved;
  // Must stay above dir, which is initialised from it.
  test::TempFolder folder{"qs_device_"};
  const std::string dir = folder.str();
  // Optional, so that a test can end the runtime and start another one inside its body.
  std::optional<Runtime> rt;
};

// A SHA-256 digest has 32 bytes, written as 64 hex digits; only lower case is accepted.
bool IsSha256Hex(const std::string& id) {
  return id.size() == 64 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST_F(DeviceTest, PersistentFolderFollowsXdgThenHomeAndIsCreated) {
  // An empty path lifts the fixture's override, so that the environment decides.
  Device::SetPersistentDataPath("");
  setenv("XDG_DATA_HOME", In("xdg").c_str(), 1);
  EXPECT_EQ(Device::PersistentDataPath(), In("xdg") + "/quayside");
  EXPECT_TRUE(fs::is_directory(In("xdg/quayside")));

  // A relative value counts as if the variable were unset: both cases end up in .local/share below
  // HOME.
  setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
  setenv("HOME", In("home").c_str(), 1);
  EXPECT_EQ(Device::PersistentDataPath(), In("home") + "/.local/share/quayside");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(Device::PersistentDataPath(), In("home") + "/.local/share/quayside");

  // A chosen path is taken as it stands, with no "quayside" folder added, and comes before the
  // environment.
  Device::SetPersistentDataPath(In("chosen"));
  EXPECT_EQ(Device::PersistentDataPath(), In("chosen"));
  EXPECT_TRUE(fs::is_directory(In("chosen")));
}

TEST_F(DeviceTest, TheIdHashesTheMachineIdAndSurvivesAReinstall) {
  const std::string raw = "0123456789abcdef0123456789abcdef";
  // The absent first file shows that the search goes on to the next one in the list.
  Device::SetMachineIdFiles({In("absent"), MachineIdFile("machine-id", raw + "\n")});
  const std::string id = Device::UniqueId();
  EXPECT_TRUE(IsSha256Hex(id)) << id;
  // The raw id must not be readable inside the public one.
  EXPECT_EQ(id.find(raw), std::string::npos);
  // A reinstall loses the game's data folder but not the machine id.
  Device::SetPersistentDataPath(In("fresh-install"));
  EXPECT_EQ(Device::UniqueId(), id);

  Device::SetMachineIdFiles({MachineIdFile("other-id", "fedcba9876543210fedcba9876543210")});
  EXPECT_NE(Device::UniqueId(), id);
}

TEST_F(DeviceTest, WithoutAMachineIdARandomIdIsMadeOnceAndKept) {
  // A missing file, one holding the word "uninitialized" and an empty one all count as having no
  // machine id.
  for (const std::vector<std::string>& files :
       {std::vector<std::string>{In("absent")}, std::vector<std::string>{MachineIdFile("uninit", "uninitialized\n")},
        std::vector<std::string>{MachineIdFile("empty", "")}}) {
    SCOPED_TRACE(files.front());
    // Each case gets a folder of its own, such as data-absent, so that a seed stored by one case
    // cannot serve the next.
    Device::SetPersistentDataPath(In("data-" + fs::path(files.front()).filename().string()));
    Device::SetMachineIdFiles(files);
    const std::string id = Device::UniqueId();
    EXPECT_TRUE(IsSha256Hex(id)) << id;
    EXPECT_EQ(Device::UniqueId(), id);
    std::optional<std::string> stored = Files::ReadAllText(Device::PersistentDataPath() + "/device_id");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->find(id), std::string::npos);  // the file keeps the seed, not the id
    Device::SetMachineIdFiles(files);                // as in a new run
    EXPECT_EQ(Device::UniqueId(), id);
  }
}

TEST_F(DeviceTest, RandomIdsDifferBetweenDevices) {
  Device::SetMachineIdFiles({In("absent")});
  const std::string first = Device::UniqueId();
  // A fresh folder holds no stored seed, so a new random one has to be made. Without this step the
  // first seed would be found again.
  Device::SetPersistentDataPath(In("another-device"));
  Device::SetMachineIdFiles({In("absent")});
  EXPECT_NE(Device::UniqueId(), first);
}

TEST_F(DeviceTest, TheSystemsOwnIdNeverShowsTheMachineId) {
  // Uses the real files of the machine running the test, which may be missing; the id must be well
  // formed either way.
  Device::SetMachineIdFiles(Device::DefaultMachineIdFiles());
  const std::string id = Device::UniqueId();
  EXPECT_TRUE(IsSha256Hex(id)) << id;
  for (const std::string& file : Device::DefaultMachineIdFiles()) {
    // Files that are missing or too short are passed over. Taking the first 32 characters leaves
    // out a final newline, which could never occur in the id and would make the check pass for
    // nothing.
    if (std::optional<std::string> raw = Files::ReadAllText(file); raw && raw->size() >= 32) {
      EXPECT_EQ(id.find(raw->substr(0, 32)), std::string::npos);
    }
  }
}

TEST_F(DeviceTest, TheAccountSecretIsAKeyedHashOfTheRawIdThatTheUserNameDoesNotGiveAway) {
  const std::string raw = "0123456789abcdef0123456789abcdef";
  Device::SetMachineIdFiles({MachineIdFile("machine-id", raw + "\n")});
  const std::string secret = Device::AccountSecret();
  const std::string id = Device::UniqueId();
  EXPECT_TRUE(IsSha256Hex(secret)) << secret;
  // Both values come from the same raw id, yet knowing one must not amount to knowing the other.
  EXPECT_NE(secret, id);
  // HMAC-SHA-256 keyed by its label, of the raw machine id (openssl dgst -sha256 -hmac).
  EXPECT_EQ(secret, "2dc7a6bb226437b022e37cd6f683a71720432355a9fc5256df4d7eb4d701ca45");
  // Made from the raw id, never from the user name (a hash of it), and the raw id does not show.
  EXPECT_EQ(secret.find(raw), std::string::npos);
  // A reinstall (a fresh data folder) makes the same secret; another device another one.
  Device::SetPersistentDataPath(In("fresh-install"));
  EXPECT_EQ(Device::AccountSecret(), secret);
  Device::SetMachineIdFiles({MachineIdFile("other-id", "fedcba9876543210fedcba9876543210")});
  EXPECT_NE(Device::AccountSecret(), secret);
  // Without a machine id the kept random id stands in, for the secret as for the user name.
  Device::SetPersistentDataPath(In("no-machine-id"));
  Device::SetMachineIdFiles({In("absent")});
  const std::string randomSecret = Device::AccountSecret();
  EXPECT_TRUE(IsSha256Hex(randomSecret));
  Device::SetMachineIdFiles({In("absent")});  // a new run
  EXPECT_EQ(Device::AccountSecret(), randomSecret);
}

TEST_F(DeviceTest, SystemLanguageComesFromTheFirstLocaleVariableSet) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* expected;
  };
  // LC_ALL goes before LC_MESSAGES, and that before LANG. An empty LC_ALL counts as unset, so
  // pt_BR gives "pt"; but POSIX in LC_ALL is a real choice and gives "en" although LANG says
  // fr_FR. Region, encoding and modifier are cut off, as in "sr@latin" to "sr".
  for (const Case& c : {Case{nullptr, nullptr, "fr_FR.UTF-8", "fr"}, Case{nullptr, nullptr, "es_ES.UTF-8", "es"},
                        Case{nullptr, "de_DE", "es_ES.UTF-8", "de"}, Case{"es_MX", "de_DE", "fr_FR", "es"},
                        Case{"", nullptr, "pt_BR", "pt"}, Case{nullptr, nullptr, "sr@latin", "sr"},
                        Case{nullptr, nullptr, "C", "en"}, Case{"POSIX", nullptr, "fr_FR", "en"},
                        Case{nullptr, nullptr, "C.UTF-8", "en"}, Case{nullptr, nullptr, nullptr, "en"}}) {
    const char* values[] = {c.lcAll, c.lcMessages, c.lang};
    for (int i = 0; i < 3; ++i) {
      if (values[i]) {
        setenv(kVariables[i], values[i], 1);
      } else {
        unsetenv(kVariables[i]);
      }
    }
    EXPECT_EQ(Device::SystemLanguage(), c.expected)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
  }
}

TEST_F(DeviceTest, OnlyWebLinksAreOpenedAndTheLinkIsOneArgument) {
  // The first link is full of characters that a shell would act on. It must come through unchanged
  // as a single argument, and the scheme may be in capitals.
  for (const char* url : {"https://example.com/privacy?a=1&b=$(id);x`y`", "http://x.org", "HTTPS://Example.com"}) {
    std::optional<std::vector<std::string>> command = Device::OpenUrlCommand(url);
    ASSERT_TRUE(command.has_value()) << url;
    EXPECT_EQ(*command, (std::vector<std::string>{"xdg-open", url}));
  }
  // Besides other schemes, this covers a missing host, a leading dash or space, and white space or
  // a line break inside the link.
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://x.org", "http://", "", "-http://x.org",
                          " http://x.org", "http://a b", "http://x\n--help", "mailto:a@b.c", "httpx://x.org"}) {
    EXPECT_FALSE(Device::OpenUrlCommand(url).has_value()) << url;
    LogCapture log;
    EXPECT_FALSE(Device::OpenURL(url)) << url;
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << url;
  }
}

TEST_F(DeviceTest, TheNetworkCanBeForcedOffline) {
  Network::ForceOffline(true);
  EXPECT_FALSE(Network::IsReachable());
  // Lifts the forced state first, so that the environment variable alone has to keep the network
  // offline.
  Network::ForceOffline(false);
  setenv("QUAYSIDE_OFFLINE", "1", 1);
  EXPECT_FALSE(Network::IsReachable());
}

TEST_F(DeviceTest, AServerOnThisMachineIsReachableWithoutANetworkButNotWhenForcedOffline) {
  for (const char* url : {"https://127.0.0.1:40123/parse", "https://localhost/parse", "https://[::1]:8443/parse",
                          "https://127.8.9.10/parse", "https://user@127.0.0.1:1/x"}) {
    EXPECT_TRUE(Network::CanReach(url)) << url;
  }
  // Not loopback, whatever they look like: these depend on the network.
  for (const char* url :
       {"https://127.0.0.1.example.com/parse", "https://128.0.0.1/parse", "https://127.0.0/parse",
        "https://127.0.0.256/parse", "https://example.com/parse", "https://localhost.example/x", "127.0.0.1"}) {
    // Whether the test machine is online is unknown, so the result is compared with IsReachable
    // instead of a fixed value. Among the lookalikes, 127.0.0 has only three parts, 256 is out of
    // range, and the last entry has no scheme.
    EXPECT_EQ(Network::CanReach(url), Network::IsReachable()) << url;
  }
  Network::ForceOffline(true);
  EXPECT_FALSE(Network::CanReach("https://127.0.0.1:40123/parse"));
  Network::ForceOffline(false);
  setenv("QUAYSIDE_OFFLINE", "1", 1);
  EXPECT_FALSE(Network::CanReach("https://localhost/parse"));
}

TEST_F(DeviceTest, QuitIsARequestTheLoopReads) {
  EXPECT_FALSE(Application::IsQuitRequested());
  // Quit returns to its caller and only records the request, so the test can go on and read it.
  Application::Quit();
  EXPECT_TRUE(Application::IsQuitRequested());
  // A new run (a fresh runtime) starts without one.
  rt.reset();
  rt.emplace();
  EXPECT_FALSE(Application::IsQuitRequested());
}

}  // namespace
}  // namespace qs
