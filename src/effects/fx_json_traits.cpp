/*
 * Turns the clips and templates of effect presets into names in JSON and back. The writers store a
 * name, or null for an empty value. The readers return false with a message in `error` when the
 * JSON has the wrong type, and otherwise look the name up. A lone clip or template may come back
 * empty, while a clip list accepts no missing entry.
 */
#include "effects/fx_json_traits.h"

#include "platform/audio/audio_clips.h"

namespace qs {

void JsonTraits<std::shared_ptr<AudioClip>>::Write(OrderedJson& j, const std::shared_ptr<AudioClip>& v) {
  if (v) {
    j = v->name();
  } else {
    j = nullptr;
  }
}

bool JsonTraits<std::shared_ptr<AudioClip>>::Read(const OrderedJson& j, std::shared_ptr<AudioClip>& v,
                                                  std::string& error) {
  if (j.is_null()) {
    v = nullptr;
    return true;
  }
  if (!j.is_string()) {
    error = json_detail::Expected("a clip name or null", j);
    return false;
  }
  v = AudioClips::Load(j.get<std::string>());
  return true;
}

void JsonTraits<std::vector<std::shared_ptr<AudioClip>>>::Write(OrderedJson& j,
                                                                const std::vector<std::shared_ptr<AudioClip>>& v) {
  j = OrderedJson::array();
  for (const auto& clip : v) {
    OrderedJson item;
    // A null clip becomes a null entry, which the list's Read does not accept.
    JsonTraits<std::shared_ptr<AudioClip>>::Write(item, clip);
    j.push_back(std::move(item));
  }
}

bool JsonTraits<std::vector<std::shared_ptr<AudioClip>>>::Read(const OrderedJson& j,
                                                               std::vector<std::shared_ptr<AudioClip>>& v,
                                                               std::string& error) {
  if (!j.is_array()) {
    error = json_detail::Expected("an array of clip names", j);
    return false;
  }
  // Filled aside and moved into `v` only at the end, so a failure part-way leaves the caller's
  // list as it was.
  std::vector<std::shared_ptr<AudioClip>> out;
  out.reserve(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    // Places the error in the list: a number as the third entry is reported under [2].
    const std::string at = "[" + std::to_string(i) + "]";
    if (!j[i].is_string()) {
      error = json_detail::InMember(at, json_detail::Expected("a clip name", j[i]));
      return false;
    }
    const std::string name = j[i].get<std::string>();
    // Loaded directly, not through the single-clip reader, because that one lets a null result
    // pass as a success.
    std::shared_ptr<AudioClip> clip = AudioClips::Load(name);
    if (!clip) {
      error = json_detail::InMember(at, "the clip '" + name + "' cannot be loaded");
      return false;
    }
    out.push_back(std::move(clip));
  }
  v = std::move(out);
  return true;
}

void JsonTraits<Template>::Write(OrderedJson& j, const Template& v) {
  if (v.valid()) {
    j = v.name();
  } else {
    j = nullptr;
  }
}

bool JsonTraits<Template>::Read(const OrderedJson& j, Template& v, std::string& error) {
  if (j.is_null()) {
    v = Template{};
    return true;
  }
  if (!j.is_string()) {
    error = json_detail::Expected("a template name or null", j);
    return false;
  }
  v = Templates::Get(j.get<std::string>());
  return true;
}

}  // namespace qs
