// Device identity and language (the rest of Device is in device.cpp).
#include <cctype>
#include <cstdlib>
#include <mutex>

#include "platform/device/crypto.h"
#include "platform/device/device.h"
#include "platform/device/files.h"
#include "platform/device/log.h"
#include "platform/loop/runtime.h"

namespace qs {
namespace {

// Changing this changes every player's device id, and with it their online account.
constexpr std::string_view kIdPrefix = "quayside.device-id.v1:";
// The key of the account password's HMAC: a label of its own, so the password is a function of
// the raw identifier that no hash of it (the user name above) reveals. Changing it locks every
// player out of their account.
constexpr std::string_view kAccountSecretLabel = "quayside.account-secret.v1";

// Where the runtime reads its device id from.
struct IdSources {
  std::mutex mutex;
  std::vector<std::string> files = Device::DefaultMachineIdFiles();
  std::string madeThisRun;  // kept in case the persistent folder cannot be written
};

IdSources& Sources() { return Runtime::Current().Service<IdSources>(); }

std::string Hex(const unsigned char* bytes, size_t count) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 0xf];
  }
  return out;
}

std::string Trim(std::string text) {
  const char* space = " \t\r\n";
  size_t begin = text.find_first_not_of(space);
  if (begin == std::string::npos) return {};
  size_t end = text.find_last_not_of(space);
  return text.substr(begin, end - begin + 1);
}

bool IsHex(std::string_view text, size_t length) {
  if (text.size() != length) return false;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string HashId(std::string_view raw) {
  std::string input(kIdPrefix);
  input += raw;
  const std::optional<Sha256Digest> digest = Crypto::Sha256Of(input);
  if (!digest) {
    Log::Error("Cannot compute the device id: SHA-256 failed");
    return {};
  }
  return Hex(digest->data(), digest->size());
}

// A machine id is 32 hex digits; systemd writes "uninitialized" before the first boot ends.
std::string ReadMachineId(const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    std::optional<std::string> text = Files::ReadAllText(file);
    if (!text) continue;
    std::string id = Trim(*text);
    if (IsHex(id, 32)) return id;
  }
  return {};
}

std::string StoredOrNewRandomId(IdSources& sources) {
  const std::string path = Device::PersistentDataPath() + "/" + Device::STORED_ID_FILE;
  if (std::optional<std::string> text = Files::ReadAllText(path)) {
    std::string id = Trim(*text);
    if (IsHex(id, 64)) return id;
    Log::Warning("Ignoring a malformed " + path + "; making a new device id");
  }
  if (!sources.madeThisRun.empty()) return sources.madeThisRun;
  unsigned char bytes[32];
  if (!Crypto::RandomBytes(bytes, sizeof bytes)) {
    Log::Error("Cannot make a device id: no random bytes");
    return {};
  }
  std::string id = Hex(bytes, sizeof bytes);
  sources.madeThisRun = id;
  Files::WriteAllText(path, id + "\n");
  return id;
}

// The raw identifier: the machine id, else the random one kept in the persistent folder.
std::string RawId(IdSources& sources) {
  std::string raw = ReadMachineId(sources.files);
  if (raw.empty()) raw = StoredOrNewRandomId(sources);
  return raw;
}

}  // namespace

std::vector<std::string> Device::DefaultMachineIdFiles() { return {"/etc/machine-id", "/var/lib/dbus/machine-id"}; }

void Device::SetMachineIdFiles(std::vector<std::string> files) {
  IdSources& sources = Sources();
  std::lock_guard<std::mutex> lock(sources.mutex);
  sources.files = std::move(files);
  sources.madeThisRun.clear();
}

std::string Device::UniqueId() {
  IdSources& sources = Sources();
  std::lock_guard<std::mutex> lock(sources.mutex);
  std::string raw = RawId(sources);
  if (raw.empty()) return {};
  return HashId(raw);
}

std::string Device::AccountSecret() {
  IdSources& sources = Sources();
  std::lock_guard<std::mutex> lock(sources.mutex);
  std::string raw = RawId(sources);
  if (raw.empty()) return {};
  const std::optional<Sha256Digest> digest = Crypto::HmacSha256(kAccountSecretLabel, raw);
  if (!digest) {
    Log::Error("Cannot compute the account secret: HMAC-SHA-256 failed");
    return {};
  }
  return Hex(digest->data(), digest->size());
}

std::string Device::SystemLanguage() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    std::string language;
    for (const char* c = value; *c != '\0' && *c != '_' && *c != '.' && *c != '@' && *c != '-'; ++c) {
      language += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    }
    const bool letters = language.size() >= 2 && language.size() <= 3 &&
                         language.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
    // The first variable that is set decides, even when it names no language ("C").
    return letters ? language : "en";
  }
  return "en";
}

}  // namespace qs
