/*
 * Checks how objects become one line of JSON and how such text is read into an object that already
 * exists. A type lists its fields once in VisitFields, or has a JsonTraits specialisation when it
 * is not saved as an object. Reading merges: absent members keep their values, while a mismatch
 * fails the whole read and leaves the target as it was. Asset pointers travel as resource paths,
 * so the fixture sets the assets folder and loads one asset before each test body. One broad
 * sample struct and the exact line it must produce serve as the reference.
 */
#include "platform/content/json_fields.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/content/paths.h"
#include "platform/content/resources.h"
#include "platform/device/log.h"
#include "platform/loop/runtime.h"
#include "platform/render/color.h"

namespace qs {
namespace {

// The gap in the numbers matters: Swim must be saved as 7, not as its position 2.
enum class Mode { Walk = 0, Run = 1, Swim = 7 };

struct Part {
  int id = 0;
  std::string tag;

  // The same template serves reading and writing, with the visitor deciding the direction. The
  // strings are the saved member names and the order of calls is the order in the text.
  template <class V>
  void VisitFields(V& v) {
    v("id", id);
    v("tag", tag);
  }
};

// Everything holds this type by pointer only, so its own members do not appear in the saved line,
// just the path "Weather/Calm".
struct Weather {
  std::string label;
  float wind = 0;

  template <class V>
  void VisitFields(V& v) {
    v("label", label);
    v("wind", wind);
  }
};

// Saved as its name only, the way a sprite reference is.
struct SpriteRef {
  std::string name;
};

}  // namespace

// A specialisation must be declared in a namespace that encloses the primary template, so the
// unnamed namespace is closed around it, and it must come before the first use for SpriteRef.
template <>
struct JsonTraits<SpriteRef> {
  static void Write(OrderedJson& j, const SpriteRef& v) { j = v.name; }
  // The error gives only the reason; the path of the member is put in by the caller, as the
  // mismatch case for "sprite" shows. The value is assigned after the type check, so a refusal
  // leaves it alone.
  static bool Read(const OrderedJson& j, SpriteRef& v, std::string& error) {
    if (!j.is_string()) {
      error = "expected a sprite name";
      return false;
    }
    v.name = j.get<std::string>();
    return true;
  }
};

namespace {

// A new field has to be added to VisitFields and, at the same place in the order, to
// kEverythingLine.
struct Everything {
  std::string name = "Dock \"7\"";
  bool flag = true;
  int count = -3;
  float ratio = 0.1f;
  double precise = 2.5;
  Mode mode = Mode::Swim;
  Part part{4, "crane"};
  std::vector<int> numbers{1, 2, 3};
  std::vector<Part> parts{{1, "a"}, {2, "b"}};
  glm::vec2 v2{1.5f, -2};
  glm::vec3 v3{0, 0.25f, 3};
  glm::vec4 v4{1, 2, 3, 4};
  Color tint{1, 0.5f, 0, 0.25f};
  // Null by default because the asset can only be loaded once the fixture is set up; Sample()
  // fills it in.
  const Weather* weather = nullptr;
  Weather* noWeather = nullptr;
  SpriteRef sprite{"crate_red"};
  std::string accents = "été ñ";

  template <class V>
  void VisitFields(V& v) {
    v("name", name);
    v("flag", flag);
    v("count", count);
    v("ratio", ratio);
    v("precise", precise);
    v("mode", mode);
    v("part", part);
    v("numbers", numbers);
    v("parts", parts);
    v("v2", v2);
    v("v3", v3);
    v("v4", v4);
    v("tint", tint);
    v("weather", weather);
    v("noWeather", noWeather);
    v("sprite", sprite);
    v("accents", accents);
  }
};

// Fixes the details of the format: quotes are escaped, 0.1f is written as 0.1 and not with the
// digits of its double value, whole floats keep ".0", and accented letters stay as plain UTF-8.
const char* const kEverythingLine =
    R"({"name":"Dock \"7\"","flag":true,"count":-3,"ratio":0.1,"precise":2.5,"mode":7,)"
    R"("part":{"id":4,"tag":"crane"},"numbers":[1,2,3],"parts":[{"id":1,"tag":"a"},)"
    R"({"id":2,"tag":"b"}],"v2":{"x":1.5,"y":-2.0},"v3":{"x":0.0,"y":0.25,"z":3.0},)"
    R"("v4":{"x":1.0,"y":2.0,"z":3.0,"w":4.0},"tint":{"r":1.0,"g":0.5,"b":0.0,"a":0.25},)"
    R"("weather":"Weather/Calm","noWeather":null,"sprite":"crate_red","accents":"été ñ"})";

class JsonFieldsTest : public ::testing::Test {
 protected:
  // Being a member, it exists before SetUp loads the asset, and each test gets a new one.
  Runtime rt;
  void SetUp() override {
    // Built from the path of this source, so the data folder must still be there when the test
    // runs.
    Paths::SetAssetsDir((std::filesystem::path(__FILE__).parent_path() / "data" / "assets").string());
    calm = Resources::Load<Weather>("Weather/Calm");
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on calm.
    ASSERT_NE(calm, nullptr);
  }

  Everything Sample() const {
    Everything e;
    e.weather = calm;
    return e;
  }

  Weather* calm = nullptr;
};

TEST_F(JsonFieldsTest, WritesEveryKindOnOneLineInDeclarationOrder) {
  EXPECT_EQ(JsonFields::ToJson(Sample()), kEverythingLine);
}

TEST_F(JsonFieldsTest, ReadsItsOwnOutputBackIntoAnObjectThatHeldOtherValues) {
  // The fields set below differ from the line, so one that the read passed over would show. The
  // list starts with five entries and must end with three, which proves it is replaced and not
  // just overwritten from the front.
  Everything target;
  target.name = "other";
  target.flag = false;
  target.count = 99;
  target.ratio = 7;
  target.mode = Mode::Walk;
  target.part = {};
  target.numbers = {9, 9, 9, 9, 9};
  target.parts.clear();
  target.v3 = {};
  target.tint = Color::black;
  target.noWeather = calm;
  target.sprite.name.clear();

  JsonReadResult result = JsonFields::FromJson(kEverythingLine, target);

  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(JsonFields::ToJson(target), kEverythingLine);
  EXPECT_EQ(target.weather, calm);
  EXPECT_EQ(target.noWeather, nullptr);
  EXPECT_EQ(target.numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(target.ratio, 0.1f);
}

TEST_F(JsonFieldsTest, MissingMembersKeepTheirValuesAndUnknownOnesAreIgnored) {
  Everything target = Sample();
  target.count = 5;
  JsonReadResult result = JsonFields::FromJson(
      R"({"extra":{"deep":[1,{"x":2}]},"count":9,"part":{"tag":"spreader"},"v2":{"y":8}})", target);

  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(target.count, 9);
  EXPECT_EQ(target.part.tag, "spreader");
  EXPECT_EQ(target.part.id, 4);  // missing inside a nested object too
  // Vectors merge by component: x keeps 1.5 and only y takes the new 8.
  EXPECT_EQ(target.v2, glm::vec2(1.5f, 8));
  EXPECT_EQ(target.name, "Dock \"7\"");
  EXPECT_EQ(target.parts.size(), 2u);
  EXPECT_EQ(target.weather, calm);
}

TEST_F(JsonFieldsTest, AWholeNumberFitsAFloatField) {
  Everything target;
  // The reverse is refused: 1.5 for the int count is one of the mismatch cases below.
  ASSERT_TRUE(JsonFields::FromJson(R"({"ratio":3,"precise":-4})", target).ok);
  EXPECT_EQ(target.ratio, 3.0f);
  EXPECT_EQ(target.precise, -4.0);
}

struct MismatchCase {
  const char* member;  // the JSON member, put after a valid change of "name"
  const char* path;    // how the error must name it
};

class JsonFieldsMismatchTest : public JsonFieldsTest, public ::testing::WithParamInterface<MismatchCase> {};

TEST_P(JsonFieldsMismatchTest, FailsNamingTheMemberAndLeavesTheTargetUntouched) {
  Everything target = Sample();
  // Everything has no operator==, so its JSON text stands for its state before and after.
  const std::string before = JsonFields::ToJson(target);
  // The valid change comes first, as in {"name":"changed","count":"9"}, so a reader that wrote
  // straight into the target would already have altered name when it met the bad member.
  const std::string text = std::string(R"({"name":"changed",)") + GetParam().member + "}";

  JsonReadResult result = JsonFields::FromJson(text, target);

  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find(std::string("member '") + GetParam().path + "'"), std::string::npos) << result.error;
  EXPECT_EQ(JsonFields::ToJson(target), before);
}

// 3000000000 is a whole number but exceeds the int maximum of 2147483647. Paths join members with
// dots and count list entries from 0, so the second part's id is parts[1].id. There is no
// conversion between kinds: 1 is not a bool and "Run" is not a Mode.
INSTANTIATE_TEST_SUITE_P(
    Members, JsonFieldsMismatchTest,
    ::testing::Values(MismatchCase{R"("count":"9")", "count"}, MismatchCase{R"("count":1.5)", "count"},
                      MismatchCase{R"("count":3000000000)", "count"}, MismatchCase{R"("flag":1)", "flag"},
                      MismatchCase{R"("ratio":"fast")", "ratio"}, MismatchCase{R"("accents":5)", "accents"},
                      MismatchCase{R"("mode":"Run")", "mode"}, MismatchCase{R"("numbers":{"a":1})", "numbers"},
                      MismatchCase{R"("numbers":[1,"two"])", "numbers[1]"},
                      MismatchCase{R"("parts":[{"id":1},{"id":"x"}])", "parts[1].id"},
                      MismatchCase{R"("part":{"tag":false})", "part.tag"}, MismatchCase{R"("part":[1])", "part"},
                      MismatchCase{R"("v3":{"y":"up"})", "v3.y"}, MismatchCase{R"("tint":[1,0,0])", "tint"},
                      MismatchCase{R"("weather":5)", "weather"}, MismatchCase{R"("sprite":7)", "sprite"}));

TEST_F(JsonFieldsTest, TextThatIsNotAJsonObjectFailsAndLeavesTheTargetUntouched) {
  // 1e999 is well-formed but too large for a double, and it is reported like a syntax error.
  const std::vector<std::string> notJson = {"", "{", "not json", R"({"count":1,})", "{'a':1}", R"({"count":1e999})"};
  // These are valid JSON, null included, so they need a different message from the broken texts
  // above.
  const std::vector<std::string> notObject = {"[1,2]", "42", "null", R"("text")"};
  Everything target = Sample();
  const std::string before = JsonFields::ToJson(target);
  for (const std::string& text : notJson) {
    JsonReadResult result = JsonFields::FromJson(text, target);
    EXPECT_FALSE(result.ok) << text;
    EXPECT_NE(result.error.find("not valid JSON"), std::string::npos) << result.error;
  }
  for (const std::string& text : notObject) {
    JsonReadResult result = JsonFields::FromJson(text, target);
    EXPECT_FALSE(result.ok) << text;
    EXPECT_NE(result.error.find("top level"), std::string::npos) << result.error;
  }
  EXPECT_EQ(JsonFields::ToJson(target), before);
}

TEST_F(JsonFieldsTest, AssetPointersAreReadBackThroughResources) {
  Everything target;
  // Const and non-const pointers are both resolved, and the same path yields the same object, so
  // the two fields and a later Load agree.
  ASSERT_TRUE(JsonFields::FromJson(R"({"weather":"Weather/Gale","noWeather":"Weather/Gale"})", target).ok);
  ASSERT_NE(target.weather, nullptr);
  EXPECT_EQ(target.weather->label, "gale");
  EXPECT_EQ(target.noWeather, target.weather);
  EXPECT_EQ(target.weather, Resources::Load<Weather>("Weather/Gale"));
}

TEST_F(JsonFieldsTest, AnAssetThatCannotBeLoadedReadsAsNullWithAnError) {
  LogCapture log;
  Everything target = Sample();
  // The read still counts as successful: a path that leads nowhere is no type mismatch, unlike the
  // number 5 for the same member. The old pointer is replaced by null, not kept.
  ASSERT_TRUE(JsonFields::FromJson(R"({"weather":"Weather/Nope"})", target).ok);
  EXPECT_EQ(target.weather, nullptr);
  EXPECT_TRUE(log.Contains("Weather/Nope.json", LogLevel::Error));
}

TEST_F(JsonFieldsTest, APointerToAnUnnamedAssetIsSavedAsNullWithAnError) {
  LogCapture log;
  // Made on the stack and not by Resources, so there is no path that could be saved for it.
  Weather loose;
  Everything e;
  e.weather = &loose;
  EXPECT_EQ(JsonFields::ToOrderedJson(e)["weather"], nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(JsonFieldsTest, BadUtf8IsReplacedRatherThanThrown) {
  // The byte FF cannot occur in UTF-8. It is written as U+FFFD, the bytes EF BF BD, and the text
  // around it survives.
  Part part{1, "bad \xff byte"};
  std::string line;
  ASSERT_NO_THROW(line = JsonFields::ToJson(part));
  EXPECT_EQ(line, "{\"id\":1,\"tag\":\"bad \xEF\xBF\xBD byte\"}");
}

TEST_F(JsonFieldsTest, ObjectsGoInAndOutOfBiggerDocuments) {
  OrderedJson doc;
  doc["header"] = 1;
  // Works on the JSON value without passing through text, so an object can be placed inside
  // another document and taken out again.
  doc["part"] = JsonFields::ToOrderedJson(Part{3, "hook"});
  Part back;
  ASSERT_TRUE(JsonFields::FromOrderedJson(doc["part"], back).ok);
  EXPECT_EQ(back.id, 3);
  EXPECT_EQ(back.tag, "hook");
  EXPECT_EQ(JsonFields::Dump(doc), R"({"header":1,"part":{"id":3,"tag":"hook"}})");
}

TEST_F(JsonFieldsTest, ParseMakesANewObjectOrSaysWhyNot) {
  // Reading starts from a default Part, so the missing tag is empty. The error argument may be
  // left out, as here.
  std::optional<Part> part = JsonFields::Parse<Part>(R"({"id":3})");
  ASSERT_TRUE(part.has_value());
  EXPECT_EQ(part->id, 3);
  EXPECT_EQ(part->tag, "");

  std::string error;
  EXPECT_FALSE(JsonFields::Parse<Part>(R"({"id":"3"})", &error).has_value());
  EXPECT_NE(error.find("member 'id'"), std::string::npos) << error;
}

}  // namespace
}  // namespace qs
