/*
 * Converts objects, access lists and times between the server's JSON and C++ values, and tracks
 * which parts of an object were changed locally. SetField stores a value and marks its key,
 * ChangesToJson collects just the marked parts for a save, and MergeSaveReply takes over the
 * server's answer and clears the marks. FromJson fills an object without marking anything. Reads
 * and parsing report bad data by returning none, with a reason in why when the caller passes one.
 */
#include "platform/backend/backend_object.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/device/log.h"

namespace qs {
namespace {

namespace chr = std::chrono;

// These keys have members of their own or belong to the wire format. SetField refuses them, so
// that an ordinary field cannot clash with the id, times or access list when JSON is written.
bool IsServerKey(std::string_view key) {
  return key == "objectId" || key == "createdAt" || key == "updatedAt" || key == "ACL" || key == "sessionToken" ||
         key == "__type" || key == "className";
}

// Reads exactly count digits. The position and out change only on success: "2024-05" at 0 with
// count 4 gives 2024 and moves to 4. The counts used here, 2 and 4, cannot overflow an int.
bool ReadDigits(std::string_view text, size_t& at, size_t count, int& out) {
  if (at + count > text.size()) return false;
  int value = 0;
  for (size_t i = 0; i < count; ++i) {
    const char c = text[at + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  at += count;
  out = value;
  return true;
}

bool Expect(std::string_view text, size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

// Prefers the wire's own type, so that a message says "Pointer" where JSON alone would say
// "object".
std::string TypeName(const nlohmann::json& value) {
  if (value.is_object() && value.contains("__type") && value["__type"].is_string()) {
    return value["__type"].get<std::string>();
  }
  return value.type_name();
}

}  // namespace

// Accepts only the form 2024-05-01T12:30:00Z with an optional fraction, and the whole text must be
// used up. The numbers are read in order and the chain stops at the first mismatch, so none is
// used unset.
std::optional<BackendTime> ParseBackendTime(std::string_view text) {
  size_t at = 0;
  int y, mo, d, h, mi, s;
  if (!ReadDigits(text, at, 4, y) || !Expect(text, at, '-') || !ReadDigits(text, at, 2, mo) || !Expect(text, at, '-') ||
      !ReadDigits(text, at, 2, d) || !Expect(text, at, 'T') || !ReadDigits(text, at, 2, h) || !Expect(text, at, ':') ||
      !ReadDigits(text, at, 2, mi) || !Expect(text, at, ':') || !ReadDigits(text, at, 2, s)) {
    return std::nullopt;
  }
  long long millis = 0;
  if (at < text.size() && text[at] == '.') {
    ++at;
    size_t digits = 0;
    // The scale runs 100, 10, 1 and then 0, so ".5" gives 500 ms and ".123456" gives 123. Digits
    // after the third are cut off, not rounded, and more than nine are refused.
    long long scale = 100;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      if (digits < 3) millis += (text[at] - '0') * scale;
      scale /= 10;
      ++digits;
      ++at;
      if (digits > 9) return std::nullopt;
    }
    if (digits == 0) return std::nullopt;
  }
  if (!Expect(text, at, 'Z') || at != text.size()) return std::nullopt;
  // Second 60 is let through for leap seconds; the sum below carries it over, so 23:59:60 becomes
  // midnight of the next day.
  if (h > 23 || mi > 59 || s > 60) return std::nullopt;
  // The clock counts nanoseconds in 64 bits: about 1677 to 2262.
  if (y < 1900 || y > 2200) return std::nullopt;
  const chr::year_month_day date{chr::year{y}, chr::month{static_cast<unsigned>(mo)},
                                 chr::day{static_cast<unsigned>(d)}};
  // Refuses dates the calendar does not have, such as month 13 or 2023-02-30, which the digit
  // checks let pass.
  if (!date.ok()) return std::nullopt;
  const auto time =
      chr::sys_days{date} + chr::hours{h} + chr::minutes{mi} + chr::seconds{s} + chr::milliseconds{millis};
  return chr::time_point_cast<BackendTime::duration>(time);
}

std::string FormatBackendTime(BackendTime time) {
  const auto ms = chr::time_point_cast<chr::milliseconds>(time);
  // Rounding down, not towards zero, keeps the time of day positive before 1970: one millisecond
  // before the epoch gives 1969-12-31T23:59:59.999Z.
  const auto day = chr::floor<chr::days>(ms);
  const chr::year_month_day date{day};
  const chr::hh_mm_ss clock{ms - day};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
  return text;
}

// Names that pass can go into a URL path without escaping, which the client relies on. "Score_2"
// is valid; "2Score", "a/b" and an empty name are not.
bool IsValidClassName(std::string_view name) {
  if (name.empty() || name.size() > 128) return false;
  if (name.front() >= '0' && name.front() <= '9') return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

// --- BackendAcl ---

std::pair<bool, bool> BackendAcl::Get(const std::string& key) const {
  // The pair is read, then write. An unknown key has neither right, the same as an entry with both
  // false.
  auto it = entries_.find(key);
  return it == entries_.end() ? std::pair<bool, bool>{false, false} : it->second;
}

nlohmann::json BackendAcl::ToJson() const {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, access] : entries_) {
    // An entry without rights is left out, since Get answers the same for a missing key. Rights
    // that are false are left out too, so write alone gives {"write": true}.
    if (!access.first && !access.second) continue;
    nlohmann::json entry = nlohmann::json::object();
    if (access.first) entry["read"] = true;
    if (access.second) entry["write"] = true;
    out[key] = std::move(entry);
  }
  return out;
}

// All or nothing: one malformed entry refuses the whole list, so a partly read one is not mistaken
// for the server's. A boolean right of another name is ignored.
std::optional<BackendAcl> BackendAcl::FromJson(const nlohmann::json& value) {
  if (!value.is_object()) return std::nullopt;
  BackendAcl acl;
  for (const auto& [key, entry] : value.items()) {
    if (!entry.is_object()) return std::nullopt;
    auto& access = acl.entries_[key];
    for (const auto& [right, allowed] : entry.items()) {
      if (!allowed.is_boolean()) return std::nullopt;
      if (right == "read") access.first = allowed.get<bool>();
      if (right == "write") access.second = allowed.get<bool>();
    }
  }
  return acl;
}

// --- BackendObject ---

BackendObject::BackendObject(std::string className) : className_(std::move(className)) {}

// Setting a field to the value it already has still marks it as changed. On a refused key the
// object stays untouched.
bool BackendObject::SetField(std::string_view key, nlohmann::json value) {
  if (key.empty() || IsServerKey(key)) {
    Log::Warning("Backend object: the field \"" + std::string(key) + "\" cannot be set");
    return false;
  }
  std::string name(key);
  fields_[name] = std::move(value);
  // The name is moved here, after its last use as a key in the line above.
  dirty_.insert(std::move(name));
  return true;
}

void BackendObject::Set(std::string_view key, std::string value) { SetField(key, std::move(value)); }
void BackendObject::Set(std::string_view key, bool value) { SetField(key, value); }
void BackendObject::Set(std::string_view key, int value) { SetField(key, value); }

void BackendObject::Set(std::string_view key, const BackendObject& reference) {
  // An unsaved object has no id to point to. For a saved one only class and id are stored, not its
  // fields.
  if (reference.IsNew()) {
    Log::Warning("Backend object: \"" + std::string(key) + "\" cannot refer to an object that is not saved");
    return;
  }
  SetField(key, reference.ToPointerJson());
}

bool BackendObject::Has(std::string_view key) const {
  auto it = fields_.find(key);
  return it != fields_.end() && !it->is_null();
}

// A null value counts as absent, as in Has. The pointer leads into fields_, so it must not be kept
// across a change of the object.
const nlohmann::json* BackendObject::Field(std::string_view key, std::string* why) const {
  auto it = fields_.find(key);
  if (it == fields_.end() || it->is_null()) {
    if (why) *why = className_ + " " + objectId_ + ": no field \"" + std::string(key) + "\"";
    return nullptr;
  }
  return &*it;
}

std::optional<std::string> BackendObject::GetString(std::string_view key, std::string* why) const {
  const nlohmann::json* value = Field(key, why);
  if (!value) return std::nullopt;
  // Nothing is converted: a number or a bool stored under the key gives none, not its text.
  if (!value->is_string()) {
    if (why)
      *why = className_ + " " + objectId_ + ": \"" + std::string(key) + "\" is a " + TypeName(*value) + ", not a text";
    return std::nullopt;
  }
  return value->get<std::string>();
}

std::optional<bool> BackendObject::GetBool(std::string_view key, std::string* why) const {
  const nlohmann::json* value = Field(key, why);
  if (!value) return std::nullopt;
  if (!value->is_boolean()) {
    if (why)
      *why = className_ + " " + objectId_ + ": \"" + std::string(key) + "\" is a " + TypeName(*value) + ", not a bool";
    return std::nullopt;
  }
  return value->get<bool>();
}

std::optional<int> BackendObject::GetInt(std::string_view key, std::string* why) const {
  const nlohmann::json* value = Field(key, why);
  if (!value) return std::nullopt;
  constexpr double lo = std::numeric_limits<int>::min();
  constexpr double hi = std::numeric_limits<int>::max();
  if (value->is_number()) {
    const double number = value->get<double>();
    // Range and wholeness are checked before the cast, because converting a double outside int's
    // range is undefined. 3 and 3.0 are accepted; 3.5 and 3000000000 are not.
    if (std::isfinite(number) && number == std::floor(number) && number >= lo && number <= hi) {
      if (value->is_number_integer()) {
        // Exact even where a double would round (no whole number in int's range does).
        return static_cast<int>(value->get<long long>());
      }
      return static_cast<int>(number);
    }
  }
  if (why) *why = className_ + " " + objectId_ + ": \"" + std::string(key) + "\" is not a whole number in range";
  return std::nullopt;
}

std::optional<BackendObject> BackendObject::GetObject(std::string_view key, std::string* why) const {
  const nlohmann::json* value = Field(key, why);
  if (!value) return std::nullopt;
  const std::string type = TypeName(*value);
  // Both forms of reference are accepted. A "Pointer" normally brings just class and id, so the
  // result may have no other fields to read.
  if (!value->is_object() || (type != "Pointer" && type != "Object") || !value->contains("className") ||
      !(*value)["className"].is_string()) {
    if (why) *why = className_ + " " + objectId_ + ": \"" + std::string(key) + "\" is a " + type + ", not a reference";
    return std::nullopt;
  }
  std::string inner;
  auto object = FromJson((*value)["className"].get<std::string>(), *value, &inner);
  if (!object && why) *why = className_ + " " + objectId_ + ": \"" + std::string(key) + "\": " + inner;
  return object;
}

void BackendObject::SetAcl(BackendAcl acl) {
  acl_ = std::move(acl);
  // A separate flag, because acl_ is also filled from the server's JSON, and that must not be sent
  // back as a change.
  aclChanged_ = true;
}

// Leaves the marks in place, so a save that fails can be repeated with the same changes. After
// Set("score", 7) on a loaded object the result is {"score": 7}, whatever else it holds.
nlohmann::json BackendObject::ChangesToJson() const {
  nlohmann::json out = nlohmann::json::object();
  for (const std::string& key : dirty_) {
    auto it = fields_.find(key);
    if (it != fields_.end()) out[key] = *it;
  }
  if (aclChanged_ && acl_) out["ACL"] = acl_->ToJson();
  return out;
}

void BackendObject::ClearChanges() {
  dirty_.clear();
  aclChanged_ = false;
}

nlohmann::json BackendObject::ToPointerJson() const {
  return {{"__type", "Pointer"}, {"className", className_}, {"objectId", objectId_}};
}

// Writes the whole object in a form FromJson reads back, provided it has an id. Marks of unsaved
// changes are not part of it.
nlohmann::json BackendObject::ToJson() const {
  nlohmann::json out = fields_;
  if (!objectId_.empty()) out["objectId"] = objectId_;
  if (createdAt_) out["createdAt"] = FormatBackendTime(*createdAt_);
  if (updatedAt_) out["updatedAt"] = FormatBackendTime(*updatedAt_);
  if (acl_) out["ACL"] = acl_->ToJson();
  return out;
}

std::optional<BackendObject> BackendObject::FromJson(std::string className, const nlohmann::json& value,
                                                     std::string* why) {
  if (!value.is_object()) {
    if (why) *why = "an object of " + className + " is a " + std::string(value.type_name());
    return std::nullopt;
  }
  if (!IsValidClassName(className)) {
    if (why) *why = "not a class name";
    return std::nullopt;
  }
  BackendObject object(std::move(className));
  for (const auto& [key, field] : value.items()) {
    if (key == "objectId") {
      if (!field.is_string()) {
        if (why) *why = "an objectId that is not a text";
        return std::nullopt;
      }
      object.objectId_ = field.get<std::string>();
    } else if (key == "createdAt" || key == "updatedAt") {
      // Top-level times are plain texts; inside fields they are {"__type": "Date", "iso": ...}.
      const nlohmann::json* iso = &field;
      if (field.is_object() && field.contains("iso")) iso = &field["iso"];
      std::optional<BackendTime> time = iso->is_string() ? ParseBackendTime(iso->get<std::string>()) : std::nullopt;
      if (!time) {
        if (why) *why = "a " + key + " that is not a time";
        return std::nullopt;
      }
      (key == "createdAt" ? object.createdAt_ : object.updatedAt_) = time;
    } else if (key == "ACL") {
      object.acl_ = BackendAcl::FromJson(field);
      if (!object.acl_) {
        if (why) *why = "an ACL that is not an access list";
        return std::nullopt;
      }
    } else if (key == "__type" || key == "className" || key == "sessionToken") {
      // Wire framing and the session, which the client keeps apart from the object.
    } else {
      // Written directly, not through SetField, so that loaded fields do not count as local
      // changes.
      object.fields_[key] = field;
    }
  }
  // Checked after the loop because keys may come in any order. A missing id and an empty one are
  // treated alike.
  if (object.objectId_.empty()) {
    if (why) *why = "an object without objectId";
    return std::nullopt;
  }
  return object;
}

void BackendObject::MergeSaveReply(const nlohmann::json& reply) {
  if (!reply.is_object()) return;
  std::string className = className_;
  nlohmann::json withId = reply;
  // The reply to an update may lack the id that FromJson insists on, so the known one is added to
  // a copy of the reply.
  if (!withId.contains("objectId") && !objectId_.empty()) withId["objectId"] = objectId_;
  std::optional<BackendObject> saved = FromJson(std::move(className), withId);
  // An unreadable reply leaves everything as it was, including the marks, so the changes are still
  // waiting to be sent.
  if (!saved) return;
  objectId_ = saved->objectId_;
  if (saved->createdAt_) createdAt_ = saved->createdAt_;
  // When only a creation time comes back, it serves as the update time too.
  if (saved->updatedAt_) updatedAt_ = saved->updatedAt_;
  else if (saved->createdAt_) updatedAt_ = saved->createdAt_;
  if (saved->acl_) acl_ = saved->acl_;
  // Values from the server replace local ones, while fields the reply does not mention are kept.
  for (const auto& [key, field] : saved->fields_.items()) fields_[key] = field;
  ClearChanges();
}

}  // namespace qs
