// JSON fields for what effect presets name: sound clips (by clip name, read through
// AudioClips) and template objects (by template name, read through Templates).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/content/json_fields.h"
#include "platform/scene/template.h"

namespace qs {

// A clip is saved as its name (null for none). A name that does not load reads as null;
// AudioClips has already logged which file is missing.
template <>
struct JsonTraits<std::shared_ptr<AudioClip>> {
  static void Write(OrderedJson& j, const std::shared_ptr<AudioClip>& v);
  static bool Read(const OrderedJson& j, std::shared_ptr<AudioClip>& v, std::string& error);
};

// A preset's candidate clips (FXSO::sfxList): every entry must be a clip that loads. A null
// entry, or a name whose clip cannot be loaded, rejects the whole preset with the entry's
// index, instead of leaving a silent draw among its sounds. (Declared here, before FXSO uses
// it, so it takes the place of the general vector reader.)
template <>
struct JsonTraits<std::vector<std::shared_ptr<AudioClip>>> {
  static void Write(OrderedJson& j, const std::vector<std::shared_ptr<AudioClip>>& v);
  static bool Read(const OrderedJson& j, std::vector<std::shared_ptr<AudioClip>>& v, std::string& error);
};

// A template is saved as its registered name (null for none). An unknown name reads as an
// empty template; Templates has already logged it.
template <>
struct JsonTraits<Template> {
  static void Write(OrderedJson& j, const Template& v);
  static bool Read(const OrderedJson& j, Template& v, std::string& error);
};

}  // namespace qs
