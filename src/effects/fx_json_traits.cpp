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
