// The JSON field serializer. A type lists its saved fields, in declaration order, with
//   template <class V> void VisitFields(V& v) { v("nickname", nickname); v("score", score); }
// and JsonFields writes them as one line of JSON (members in that order) or reads them back
// into an existing object. JsonTraits is the customisation point for further field types.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "platform/content/asset_store.h"
#include "platform/device/log.h"

namespace qs {

using OrderedJson = nlohmann::ordered_json;

// Outcome of a read: on failure error names the member ("member 'keys[2].time': expected a
// number, got string") and the target is left as it was.
struct JsonReadResult {
  bool ok = true;
  std::string error;
  explicit operator bool() const { return ok; }
};

namespace json_detail {

struct FieldProbe {
  template <class F>
  void operator()(const char*, F&) {}
};

template <class>
inline constexpr bool kUnsupported = false;

// "expected <what>, got <JSON type of j>"
std::string Expected(std::string_view what, const OrderedJson& j);
// Puts a member name (or "[i]") in front of an error from inside that member.
std::string InMember(std::string_view member, const std::string& error);
// The double whose shortest text is the float's shortest text, so 0.1f is saved as 0.1
// rather than 0.10000000149011612.
double ShortestDouble(float value);
std::optional<OrderedJson> Parse(std::string_view text, std::string& error);

template <class T>
void* ParseNew(std::string_view text, std::string& error);
template <class T>
void Destroy(void* asset) {
  delete static_cast<T*>(asset);
}

}  // namespace json_detail

// Types that list their fields with VisitFields: nested objects, data assets.
template <class T>
concept HasVisitFields = requires(T& t, json_detail::FieldProbe& probe) {
  t.VisitFields(probe);
};

// Write(json, value) fills json; Read(json, value, error) fills value or returns false with
// error describing the mismatch (JsonFields adds the member name). Read may leave value partly
// changed on failure: JsonFields reads into a copy.
template <class T, class = void>
struct JsonTraits {
  static_assert(json_detail::kUnsupported<T>, "JsonFields: no JsonTraits for this field type");
};

template <>
struct JsonTraits<bool> {
  static void Write(OrderedJson& j, const bool& v) { j = v; }
  static bool Read(const OrderedJson& j, bool& v, std::string& error) {
    if (!j.is_boolean()) {
      error = json_detail::Expected("a boolean", j);
      return false;
    }
    v = j.get<bool>();
    return true;
  }
};

template <class T>
inline constexpr bool kJsonInteger =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> && !std::is_same_v<T, wchar_t> &&
    !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>;

// Whole numbers only: 2.0 or 2.5 in the file is a mismatch, as is a number out of range.
template <class T>
struct JsonTraits<T, std::enable_if_t<kJsonInteger<T>>> {
  static void Write(OrderedJson& j, const T& v) { j = v; }
  static bool Read(const OrderedJson& j, T& v, std::string& error) {
    if (j.is_number_unsigned()) {
      const auto u = j.get<std::uint64_t>();
      if (!std::in_range<T>(u)) return OutOfRange(j, error);
      v = static_cast<T>(u);
      return true;
    }
    if (j.is_number_integer()) {
      const auto s = j.get<std::int64_t>();
      if (!std::in_range<T>(s)) return OutOfRange(j, error);
      v = static_cast<T>(s);
      return true;
    }
    error = json_detail::Expected("an integer", j);
    return false;
  }

 private:
  static bool OutOfRange(const OrderedJson& j, std::string& error) {
    error = "the number " + j.dump() + " is out of range";
    return false;
  }
};

// Any JSON number, whole or not, within the field's range.
template <class T>
struct JsonTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Write(OrderedJson& j, const T& v) {
    if constexpr (std::is_same_v<T, float>) {
      j = json_detail::ShortestDouble(v);
    } else {
      j = static_cast<double>(v);
    }
  }
  static bool Read(const OrderedJson& j, T& v, std::string& error) {
    if (!j.is_number()) {
      error = json_detail::Expected("a number", j);
      return false;
    }
    // A double beyond the field's range does not convert (undefined for float): refused.
    const double d = j.get<double>();
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max()))) {
      error = "the number " + j.dump() + " is out of range";
      return false;
    }
    v = static_cast<T>(d);
    return true;
  }
};

// Enumerations are saved as their integer values.
template <class T>
struct JsonTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
  using Underlying = std::underlying_type_t<T>;
  using Wire = decltype(+std::declval<Underlying>());  // enum : char is saved as a number too

  static void Write(OrderedJson& j, const T& v) { j = static_cast<Wire>(v); }
  static bool Read(const OrderedJson& j, T& v, std::string& error) {
    Wire wire{};
    if (!JsonTraits<Wire>::Read(j, wire, error)) return false;
    if (static_cast<Wire>(static_cast<Underlying>(wire)) != wire) {
      error = "the number " + j.dump() + " is out of range";
      return false;
    }
    v = static_cast<T>(wire);
    return true;
  }
};

template <>
struct JsonTraits<std::string> {
  static void Write(OrderedJson& j, const std::string& v) { j = v; }
  static bool Read(const OrderedJson& j, std::string& v, std::string& error) {
    if (!j.is_string()) {
      error = json_detail::Expected("a string", j);
      return false;
    }
    v = j.get<std::string>();
    return true;
  }
};

// A vector read from the file replaces the whole vector (elements start from their defaults).
template <class E, class A>
struct JsonTraits<std::vector<E, A>> {
  static void Write(OrderedJson& j, const std::vector<E, A>& v) {
    j = OrderedJson::array();
    for (const E& element : v) {
      OrderedJson item;
      JsonTraits<E>::Write(item, element);
      j.push_back(std::move(item));
    }
  }
  static bool Read(const OrderedJson& j, std::vector<E, A>& v, std::string& error) {
    if (!j.is_array()) {
      error = json_detail::Expected("an array", j);
      return false;
    }
    std::vector<E, A> out;
    out.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      E element{};
      std::string inner;
      if (!JsonTraits<E>::Read(j[i], element, inner)) {
        error = json_detail::InMember("[" + std::to_string(i) + "]", inner);
        return false;
      }
      out.push_back(std::move(element));
    }
    v = std::move(out);
    return true;
  }
};

// glm float vectors as {"x":..,"y":..[,"z":..[,"w":..]]}; missing components keep their values.
template <glm::length_t N, glm::qualifier Q>
struct JsonTraits<glm::vec<N, float, Q>> {
  using Vec = glm::vec<N, float, Q>;
  static constexpr const char* kNames[4] = {"x", "y", "z", "w"};

  static void Write(OrderedJson& j, const Vec& v) {
    j = OrderedJson::object();
    for (glm::length_t i = 0; i < N; ++i) j[kNames[i]] = json_detail::ShortestDouble(v[i]);
  }
  static bool Read(const OrderedJson& j, Vec& v, std::string& error) {
    if (!j.is_object()) {
      error = json_detail::Expected("an object", j);
      return false;
    }
    Vec out = v;
    for (glm::length_t i = 0; i < N; ++i) {
      auto it = j.find(kNames[i]);
      if (it == j.end()) continue;
      if (!it->is_number()) {
        error = json_detail::InMember(kNames[i], json_detail::Expected("a number", *it));
        return false;
      }
      out[i] = it->template get<float>();
    }
    v = out;
    return true;
  }
};

namespace json_detail {

struct Writer {
  OrderedJson& json;
  template <class F>
  void operator()(const char* name, const F& field) {
    JsonTraits<F>::Write(json[name], field);
  }
};

struct Reader {
  const OrderedJson& json;
  bool ok = true;
  std::string error;

  template <class F>
  void operator()(const char* name, F& field) {
    static_assert(!std::is_const_v<F>, "JsonFields: reading needs a non-const VisitFields");
    if (!ok) return;
    auto it = json.find(name);
    if (it == json.end()) return;  // missing members keep their values
    std::string inner;
    if (!JsonTraits<F>::Read(*it, field, inner)) {
      ok = false;
      error = InMember(name, inner);
    }
  }
};

// Writing only reads the fields, so a type needs no separate const VisitFields.
template <class T, class V>
void VisitForWrite(const T& object, V& visitor) {
  if constexpr (requires { object.VisitFields(visitor); }) {
    object.VisitFields(visitor);
  } else {
    const_cast<T&>(object).VisitFields(visitor);
  }
}

}  // namespace json_detail

// Nested objects by value; members missing from the text keep their values, others are ignored.
template <class T>
struct JsonTraits<T, std::enable_if_t<HasVisitFields<T>>> {
  static void Write(OrderedJson& j, const T& v) {
    j = OrderedJson::object();
    json_detail::Writer writer{j};
    json_detail::VisitForWrite(v, writer);
  }
  static bool Read(const OrderedJson& j, T& v, std::string& error) {
    if (!j.is_object()) {
      error = json_detail::Expected("an object", j);
      return false;
    }
    json_detail::Reader reader{j};
    v.VisitFields(reader);
    if (!reader.ok) error = reader.error;
    return reader.ok;
  }
};

// Pointers to data assets are saved as the asset's resource name (null for none) and read back
// through the asset store, which loads the asset on first use.
template <class T>
struct JsonTraits<T*, std::enable_if_t<HasVisitFields<std::remove_const_t<T>>>> {
  using Asset = std::remove_const_t<T>;

  static void Write(OrderedJson& j, T* const& v) {
    if (v == nullptr) {
      j = nullptr;
      return;
    }
    std::string name = AssetStore::NameOf(v);
    if (name.empty()) {
      Log::Error("Cannot save a pointer to a data asset that has no resource name; saved as null");
      j = nullptr;
      return;
    }
    j = std::move(name);
  }
  // An asset that cannot be loaded reads as null (the store logs which file is missing).
  static bool Read(const OrderedJson& j, T*& v, std::string& error) {
    if (j.is_null()) {
      v = nullptr;
      return true;
    }
    if (!j.is_string()) {
      error = json_detail::Expected("an asset name or null", j);
      return false;
    }
    v = static_cast<Asset*>(AssetStore::Load(typeid(Asset), j.get<std::string>(), &json_detail::ParseNew<Asset>,
                                             &json_detail::Destroy<Asset>));
    return true;
  }
};

class JsonFields {
 public:
  // One line, no whitespace, members in declaration order.
  template <HasVisitFields T>
  static std::string ToJson(const T& object) {
    return Dump(ToOrderedJson(object));
  }

  template <HasVisitFields T>
  static OrderedJson ToOrderedJson(const T& object) {
    OrderedJson j;
    JsonTraits<T>::Write(j, object);
    return j;
  }

  // Reads into an existing object: members missing from the text keep their values, unknown
  // members are ignored. Invalid JSON, a top level that is not an object or a member of the
  // wrong type fails and leaves target untouched.
  template <HasVisitFields T>
  static JsonReadResult FromJson(std::string_view text, T& target) {
    std::string error;
    std::optional<OrderedJson> j = json_detail::Parse(text, error);
    if (!j) return {false, std::move(error)};
    return FromOrderedJson(*j, target);
  }

  template <HasVisitFields T>
  static JsonReadResult FromOrderedJson(const OrderedJson& j, T& target) {
    if (!j.is_object()) {
      return {false, json_detail::Expected("a JSON object at the top level", j)};
    }
    T copy = target;
    std::string error;
    if (!JsonTraits<T>::Read(j, copy, error)) return {false, std::move(error)};
    target = std::move(copy);
    return {true, {}};
  }

  // A new, default-constructed object read from text; nullopt (and the reason in *error) on
  // failure.
  template <HasVisitFields T>
  static std::optional<T> Parse(std::string_view text, std::string* error = nullptr) {
    T object{};
    JsonReadResult result = FromJson(text, object);
    if (!result.ok) {
      if (error != nullptr) *error = std::move(result.error);
      return std::nullopt;
    }
    return object;
  }

  // Our one-line form of any JSON value; bad UTF-8 in strings becomes U+FFFD rather than an
  // exception, so saving never throws.
  static std::string Dump(const OrderedJson& j);
};

namespace json_detail {

template <class T>
void* ParseNew(std::string_view text, std::string& error) {
  auto asset = std::make_unique<T>();
  JsonReadResult result = JsonFields::FromJson(text, *asset);
  if (!result.ok) {
    error = std::move(result.error);
    return nullptr;
  }
  return asset.release();
}

}  // namespace json_detail

}  // namespace qs
