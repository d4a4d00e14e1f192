// Text labels: fonts found through fontconfig, measuring and wrapping, accented texts of the
// three locales, when the text is rasterised again, and where the label's quads land.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/content/localization.h"

#include <string>
#include <vector>

#include "platform/loop/runtime.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font_library.h"
#include "platform/ui/text_label.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_rect.h"

namespace qs {
namespace {

TEST(Fonts, FontconfigFindsBothDejaVuFaces) {
  Runtime rt;
  std::string regular = FontLibrary::FindFontFile(FontLibrary::kRegular);
  std::string bold = FontLibrary::FindFontFile(FontLibrary::kBold);
  EXPECT_NE(regular.find("DejaVuSans"), std::string::npos) << regular;
  EXPECT_NE(bold.find("Bold"), std::string::npos) << bold;
  ASSERT_NE(FontLibrary::Get(false, 20), nullptr);
  EXPECT_EQ(FontLibrary::Get(false, 20), FontLibrary::Get(false, 20));  // cached
  EXPECT_NE(FontLibrary::Get(true, 20), FontLibrary::Get(false, 20));
}

TEST(Fonts, BothFacesFromOneLookUpAndFromTheLookUpAheadAreTheOnesFoundAlone) {
  Runtime rt;
  const std::array<std::string, 2> both = FontLibrary::FindUiFontFiles();
  EXPECT_EQ(both[0], FontLibrary::FindFontFile(FontLibrary::kRegular));
  EXPECT_EQ(both[1], FontLibrary::FindFontFile(FontLibrary::kBold));
  EXPECT_EQ(FontLibrary::StartFindingUiFontFiles().get(), both);
  const glm::vec2 alone[2] = {TextLabel::MeasureText("Crane", 20, false), TextLabel::MeasureText("Crane", 20, true)};
  {
    Runtime ahead;
    FontLibrary::FindFilesAhead();
    FontLibrary::FindFilesAhead();  // a second call starts nothing more
    EXPECT_EQ(TextLabel::MeasureText("Crane", 20, false), alone[0]);
    EXPECT_EQ(TextLabel::MeasureText("Crane", 20, true), alone[1]);
  }
  {
    // A runtime that ends before its first text waits for the look-up it started.
    Runtime unused;
    FontLibrary::FindFilesAhead();
  }
}

TEST(TextMeasure, GrowsWithLengthAndSize) {
  Runtime rt;
  glm::vec2 shortText = TextLabel::MeasureText("Crane", 20, false);
  glm::vec2 longText = TextLabel::MeasureText("Crane spreader", 20, false);
  glm::vec2 bigger = TextLabel::MeasureText("Crane", 40, false);
  EXPECT_GT(shortText.x, 0);
  EXPECT_GT(longText.x, shortText.x);
  EXPECT_FLOAT_EQ(longText.y, shortText.y);
  EXPECT_GT(bigger.x, shortText.x * 1.8f);
  EXPECT_GT(bigger.y, shortText.y * 1.8f);
  EXPECT_GT(TextLabel::MeasureText("Crane", 20, true).x, shortText.x);  // bold is wider
  EXPECT_EQ(TextLabel::MeasureText("", 20, false), glm::vec2(0));
  // UI units do not depend on the resolution they are measured at (beyond whole pixels).
  EXPECT_NEAR(TextLabel::MeasureText("Crane spreader", 20, false, 0, 2).x, longText.x, 2.0f);
}

TEST(TextMeasure, WrappingBreaksIntoMoreLinesWithinTheWidth) {
  Runtime rt;
  const std::string text = "Lift the container from the trailer and set it down in the bay";
  TextStyle style{20, false};
  TextLayout one = TextLayout::Build(text, style, 0);
  TextLayout wrapped = TextLayout::Build(text, style, 200);
  ASSERT_EQ(one.lines.size(), 1u);
  EXPECT_GT(wrapped.lines.size(), 2u);
  for (auto& line : wrapped.lines) EXPECT_LE(line.width, 200) << line.text;
  EXPECT_GT(wrapped.height, one.height);
  EXPECT_LT(wrapped.width, one.width);
  // Every word survives the wrap, in order.
  std::string joined;
  for (auto& line : wrapped.lines) joined += (joined.empty() ? "" : " ") + line.text;
  EXPECT_EQ(joined, text);

  // Explicit breaks stay, also without wrapping; a word wider than the line is cut up.
  EXPECT_EQ(TextLayout::Build("one\ntwo\n\nfour", style, 0).lines.size(), 4u);
  TextLayout cut = TextLayout::Build("Containerterminal", style, 60);
  EXPECT_GT(cut.lines.size(), 2u);
  for (auto& line : cut.lines) EXPECT_LE(line.width, 60) << line.text;
}

TEST(TextMeasure, AccentedLocaleTextsHaveEveryGlyph) {
  Runtime rt;
  const std::vector<std::string> texts = {"é è à ç ñ ü ¿ ¡", "Élévation du conteneur à quai",
                                          "¿Añadir contenedor? ¡Sí, señor!", "Über die Brücke", "œ Ç É À Ñ"};
  for (bool bold : {false, true}) {
    TextStyle style{24, bold};
    for (const std::string& t : texts) EXPECT_EQ(TextLayout::CountMissingGlyphs(t, style), 0) << t;
    // Each accented letter alone takes room and leaves ink.
    for (const char* letter : {"é", "è", "à", "ç", "ñ", "ü", "¿", "¡"}) {
      TextLayout layout = TextLayout::Build(letter, style, 0);
      ASSERT_EQ(layout.lines.size(), 1u);
      EXPECT_GT(layout.width, 0) << letter;
      Image image = layout.Render(style, 0);
      int ink = 0;
      for (uint32_t p : image.pixels) ink += (p >> 24) > 128;
      EXPECT_GT(ink, 5) << letter;
    }
  }
  // And the count does see what the face lacks (a private-use code point, a CJK character).
  EXPECT_EQ(TextLayout::CountMissingGlyphs("a\xEE\x80\x80"
                                           "b中",
                                           TextStyle{24, false}),
            2);
}

// A 300 x 100 label on a 1:1 overlay canvas of 540 x 960 pixels.
class TextLabelTest : public ::testing::Test {
 protected:
  TextLabelTest()
      : canvasObj(rt.scene().CreateObject<UiRect>("Canvas")),
        labelObj(rt.scene().CreateObject<UiRect>("Label", &canvasObj.transform())),
        label(labelObj.AddComponent<TextLabel>()) {
    canvasObj.AddComponent<Canvas>().scaler.uiScaleMode = UiScaleMode::ConstantPixelSize;
    static_cast<UiRect&>(labelObj.transform()).SetSizeDelta({300, 100});
    label.text = "Perfect!";
    label.fontSize = 24;
  }
  Canvas& canvas() { return *canvasObj.GetComponent<Canvas>(); }
  DrawList& Draw(int width = 540, int height = 960) {
    list.Clear();
    canvas().DrawOverlay(list, width, height);
    return list;
  }
  std::vector<DrawVertex> Vertices() {
    std::vector<DrawVertex> out;
    for (auto& b : Draw().batches()) out.insert(out.end(), b.vertices.begin(), b.vertices.end());
    return out;
  }
  Runtime rt;
  SceneObject& canvasObj;
  SceneObject& labelObj;
  TextLabel& label;
  DrawList list;
};

TEST_F(TextLabelTest, ColourChangesDoNotRasteriseAgain) {
  Draw();
  ASSERT_NE(label.texture(), nullptr);
  const Texture* texture = label.texture().get();
  uint64_t version = texture->version();
  EXPECT_EQ(label.renderCount(), 1);

  label.color = Color::red.WithAlpha(0.3f);
  EXPECT_EQ(Draw().batches()[0].vertices[0].color, label.color);
  EXPECT_EQ(label.renderCount(), 1);
  EXPECT_EQ(label.texture()->version(), version);
  EXPECT_EQ(label.texture().get(), texture);

  struct Change {
    const char* what;
    void (*apply)(TextLabel&);
  };
  for (Change c :
       {Change{"text", [](TextLabel& l) { l.text = "Good"; }}, Change{"size", [](TextLabel& l) { l.fontSize = 30; }},
        Change{"bold", [](TextLabel& l) { l.bold = true; }}}) {
    int before = label.renderCount();
    c.apply(label);
    Draw();
    EXPECT_EQ(label.renderCount(), before + 1) << c.what;
    EXPECT_GT(label.texture()->version(), version) << c.what;
    version = label.texture()->version();
  }
  // A different pixel scale (the window grew) needs sharper text.
  canvas().scaler.scaleFactor = 2;
  int before = label.renderCount();
  Draw();
  EXPECT_EQ(label.renderCount(), before + 1);
  Draw();
  EXPECT_EQ(label.renderCount(), before + 1);
}

TEST_F(TextLabelTest, AlignmentPlacesTheTextInsideTheRectangle) {
  // The label's rectangle spans x 120..420 and y 430..530 in window pixels.
  struct Case {
    TextAnchor anchor;
    float left, top, right, bottom;  // -1: not checked
  };
  for (Case c : {Case{TextAnchor::UpperLeft, 120, 430, -1, -1}, Case{TextAnchor::LowerRight, -1, -1, 420, 530},
                 Case{TextAnchor::MiddleCenter, -1, -1, -1, -1}}) {
    label.alignment = c.anchor;
    auto v = Vertices();
    ASSERT_EQ(v.size(), 4u);
    glm::vec2 mn = glm::min(v[0].position, v[2].position), mx = glm::max(v[0].position, v[2].position);
    if (c.left >= 0) {
      EXPECT_NEAR(mn.x, c.left, 1.0f);
    }
    if (c.top >= 0) {
      EXPECT_NEAR(mn.y, c.top, 1.0f);
    }
    if (c.right >= 0) {
      EXPECT_NEAR(mx.x, c.right, 1.0f);
    }
    if (c.bottom >= 0) {
      EXPECT_NEAR(mx.y, c.bottom, 1.0f);
    }
    if (c.anchor == TextAnchor::MiddleCenter) {
      EXPECT_NEAR((mn.x + mx.x) / 2, 270, 1.0f);
      EXPECT_NEAR((mn.y + mx.y) / 2, 480, 1.0f);
    }
    EXPECT_EQ(v[0].uv, glm::vec2(0, 0));  // the picture's top-left at the quad's top-left
    EXPECT_LT(v[0].position.y, v[2].position.y);
  }
}

TEST_F(TextLabelTest, WrapsAtTheRectangleWidthAndReportsPreferredSizes) {
  label.text = "Lift the container from the trailer and set it down in the bay";
  Draw();
  EXPECT_LE(label.texture()->width(), 300);
  EXPECT_GT(label.preferredWidth(), 300);  // on one line it would not fit
  EXPECT_GT(label.preferredHeight(), TextLabel::MeasureText("Lift", 24, false).y * 2);
  label.wordWrap = false;
  Draw();
  EXPECT_GT(label.texture()->width(), 300);
  EXPECT_FLOAT_EQ(label.preferredHeight(), TextLabel::MeasureText("Lift", 24, false).y);
}

TEST_F(TextLabelTest, EffectsDrawTintedCopiesUnderTheText) {
  label.color = Color::white;
  label.effectColor = Color(0, 0, 0, 0.5f);
  label.effectDistance = {2, -2};
  struct Case {
    TextEffect effect;
    size_t quads;
  };
  for (Case c : {Case{TextEffect::None, 1}, Case{TextEffect::Shadow, 2}, Case{TextEffect::Outline, 5}}) {
    label.effect = c.effect;
    auto v = Vertices();
    ASSERT_EQ(v.size(), c.quads * 4);
    EXPECT_EQ(v.back().color, Color::white);  // the text itself comes last, on top
    if (c.effect == TextEffect::Shadow) {
      EXPECT_EQ(v[0].color, label.effectColor);
      EXPECT_NEAR(v[0].position.x - v[4].position.x, 2, 1e-3);  // right and, y down, lower
      EXPECT_NEAR(v[0].position.y - v[4].position.y, 2, 1e-3);
    }
  }
  EXPECT_EQ(label.renderCount(), 1);  // one picture serves every copy
}

TEST_F(TextLabelTest, EmptyTextDrawsNothing) {
  label.text.clear();
  EXPECT_TRUE(Draw().batches().empty());
  label.text = "08:05";
  EXPECT_FALSE(Draw().batches().empty());
}

TEST(TextMeasure, EveryTextOfTheThreeLocalesAndItsUpperCaseHasEveryGlyph) {
  Runtime rt;
  for (const char* locale : {"en-US", "fr-FR", "es-ES"}) {
    std::ifstream in(Localization::TablePath(locale));
    ASSERT_TRUE(in) << locale;
    const auto table = nlohmann::json::parse(in);
    for (bool bold : {false, true}) {
      const TextStyle style{30, bold};
      for (const auto& [key, text] : table.items()) {
        const std::string t = text.get<std::string>();
        EXPECT_EQ(TextLayout::CountMissingGlyphs(t, style), 0) << locale << " " << key;
        EXPECT_EQ(TextLayout::CountMissingGlyphs(Localization::ToUpper(t), style), 0) << locale << " " << key;
      }
    }
  }
}

// Carets of text fields stand where the label draws the characters, for each alignment.
class CaretBoxes : public TextLabelTest, public ::testing::WithParamInterface<TextAnchor> {};

TEST_P(CaretBoxes, FollowTheDrawnCharactersAndMapBackToTheirOffsets) {
  label.alignment = GetParam();
  label.wordWrap = false;
  label.text = "«Ça» Peña\nÉté";
  const std::string& t = label.text;
  float lastX = -1e9f;
  std::vector<size_t> boundaries;
  for (size_t b = 0; b <= t.size(); ++b) {
    if (b < t.size() && (static_cast<unsigned char>(t[b]) & 0xC0) == 0x80) continue;
    boundaries.push_back(b);
  }
  const size_t lineBreak = t.find('\n');
  for (size_t b : boundaries) {
    const LayoutRect box = label.CaretBox(t, b);
    EXPECT_GT(box.height, 20.0f);
    if (b == lineBreak + 1) lastX = -1e9f;  // a new line starts again at its left
    EXPECT_GT(box.x, lastX) << b;
    lastX = box.x;
    EXPECT_EQ(label.OffsetAt(t, {box.x + 0.4f, box.y + box.height * 0.5f}), b) << b;
  }
  // The first line is the widest: its first caret is the left edge of the drawn picture, and
  // the top of its box the picture's top (the canvas is 1:1, centred on the label).
  float minX = 1e9f, minY = 1e9f;
  for (const DrawVertex& v : Vertices()) {
    minX = std::min(minX, v.position.x);
    minY = std::min(minY, v.position.y);
  }
  const LayoutRect first = label.CaretBox(t, 0);
  EXPECT_NEAR(270 + first.x, minX, 1.5f);
  EXPECT_NEAR(480 - first.yMax(), minY, 1.5f);
  EXPECT_EQ(label.CaretBox("", 0).height, first.height);
}

INSTANTIATE_TEST_SUITE_P(Alignments, CaretBoxes,
                         ::testing::Values(TextAnchor::UpperLeft, TextAnchor::MiddleCenter, TextAnchor::LowerRight));

}  // namespace
}  // namespace qs
