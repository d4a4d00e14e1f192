/*
 * Holds the parts of the field serializer that need no template: error wording, float conversion,
 * parsing and dumping. An error grows from the inside out: Expected words the mismatch, then each
 * enclosing level passes it through InMember to put its own name in front.
 */
#include "platform/content/json_fields.h"

#include <cmath>

#include "platform/compat/std_compat.h"

namespace qs {
namespace json_detail {
namespace {

const char* TypeName(const OrderedJson& j) {
  switch (j.type()) {
    case OrderedJson::value_t::null: return "null";
    case OrderedJson::value_t::boolean: return "a boolean";
    case OrderedJson::value_t::number_integer:
    case OrderedJson::value_t::number_unsigned: return "an integer";
    // Chosen by how the number was parsed, not by its value, so 2.0 is also reported this way.
    case OrderedJson::value_t::number_float: return "a number with a fraction";
    case OrderedJson::value_t::string: return "a string";
    case OrderedJson::value_t::array: return "an array";
    case OrderedJson::value_t::object: return "an object";
    case OrderedJson::value_t::binary: return "binary data";
    case OrderedJson::value_t::discarded: return "nothing";
  }
  return "something else";
}

// InMember both writes this prefix and looks for it to recognise a nested error, so the two uses
// must stay the same.
constexpr std::string_view kMemberPrefix = "member '";

}  // namespace

std::string Expected(std::string_view what, const OrderedJson& j) {
  std::string out = "expected ";
  out += what;
  out += ", got ";
  out += TypeName(j);
  return out;
}

// Called once per level. "time" first gives "member 'time': ...", then "[2]" gives "member
// '[2].time': ...", then "keys" gives "member 'keys[2].time': ..."; no dot is added before a
// bracket.
std::string InMember(std::string_view member, const std::string& error) {
  std::string out(kMemberPrefix);
  out += member;
  if (error.rfind(kMemberPrefix, 0) == 0) {
    // Nested: "member 'time': ..." inside "keys[2]" becomes "member 'keys[2].time': ...".
    std::string_view rest = std::string_view(error).substr(kMemberPrefix.size());
    if (!rest.empty() && rest.front() != '[') out += '.';
    out += rest;
  } else {
    out += "': ";
    out += error;
  }
  return out;
}

double ShortestDouble(float value) {
  // Infinities and NaN have no JSON number form, so they skip the trip through text.
  if (!std::isfinite(value)) return static_cast<double>(value);
  char text[32];
  auto written = compat::ToChars(text, text + sizeof text, value);
  // Starts as the plain widened value, which remains if reading the text back fails.
  double out = static_cast<double>(value);
  compat::FromChars(text, written.ptr, out);
  return out;
}

std::optional<OrderedJson> Parse(std::string_view text, std::string& error) {
  try {
    return OrderedJson::parse(text.begin(), text.end());
  } catch (const OrderedJson::exception& e) {
    // parse_error, and out_of_range for numbers no double can hold (1e999).
    error = std::string("not valid JSON: ") + e.what();
    return std::nullopt;
  }
}

}  // namespace json_detail

std::string JsonFields::Dump(const OrderedJson& j) {
  return j.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

}  // namespace qs
