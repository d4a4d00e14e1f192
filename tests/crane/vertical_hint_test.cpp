// The first tutorial hint against the controls: in every locale and with either vertical
// setting, the direction the hint names is the one that lowers the spreader.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "flow/game_manager.h"
#include "platform/content/localization.h"
#include "support/crane_fixture.h"

namespace qs {
namespace {

struct HintCase {
  const char* locale;
  bool inverted;
  // How the locale's hint names the two directions of a press or swipe.
  const char* upPhrase;
  const char* downPhrase;
};

void PrintTo(const HintCase& c, std::ostream* os) { *os << c.locale << (c.inverted ? ", inverted" : ", not inverted"); }

class VerticalHintTest : public test::CraneTest, public ::testing::WithParamInterface<HintCase> {
 protected:
  VerticalHintTest() : localeBefore(Localization::CurrentLocaleId()) {}
  ~VerticalHintTest() override { Localization::SetLocale(localeBefore); }
  int localeBefore;
};

TEST_P(VerticalHintTest, TheDirectionTheHintNamesLowersTheSpreader) {
  const HintCase& c = GetParam();
  ASSERT_TRUE(Localization::SetLocale(c.locale));
  profile.invertYAxisOn = c.inverted;
  const std::string hint = Localization::Text(GameManager::VerticalHintKey(&profile));
  const bool namesUp = hint.find(c.upPhrase) != std::string::npos;
  const bool namesDown = hint.find(c.downPhrase) != std::string::npos;
  ASSERT_NE(namesUp, namesDown) << "the hint must name one direction: " << hint;

  Build();
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const float rest = Position().y;
  // The vertical axis reads +1 for up (key, stick or swipe), -1 for down.
  Hold(0, namesUp ? 1.0f : -1.0f);
  Frames(20);
  EXPECT_LT(Position().y, rest - 5.0f) << hint;
}

INSTANTIATE_TEST_SUITE_P(LocalesAndSettings, VerticalHintTest,
                         ::testing::Values(HintCase{"en-US", true, "swipe up", "swipe down"},
                                           HintCase{"en-US", false, "swipe up", "swipe down"},
                                           HintCase{"fr-FR", true, "glissez vers le haut", "glissez vers le bas"},
                                           HintCase{"fr-FR", false, "glissez vers le haut", "glissez vers le bas"},
                                           HintCase{"es-ES", true, "desliza hacia arriba", "desliza hacia abajo"},
                                           HintCase{"es-ES", false, "desliza hacia arriba", "desliza hacia abajo"}),
                         [](const ::testing::TestParamInfo<HintCase>& info) {
                           std::string name =
                               std::string(info.param.locale) + (info.param.inverted ? "_inverted" : "_not_inverted");
                           for (char& ch : name) {
                             if (ch == '-') ch = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace qs
