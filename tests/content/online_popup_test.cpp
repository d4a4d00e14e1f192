// The online service's outcomes reach the player on the scene's overlay popup: the error panel
// with the outcome's text, whose callback runs once the player has closed it and it has left.
#include <gtest/gtest.h>

#include "online/online_popup.h"
#include "platform/content/localization.h"
#include "platform/loop/runtime.h"
#include "platform/ui/text_label.h"
#include "ui/overlay_popup.h"

namespace qs {
namespace {

TEST(OnlinePopupContent, AnOutcomeShowsOnTheOverlayPopupAndItsCallbackWaitsForTheClose) {
  Runtime rt;
  ASSERT_TRUE(rt.LoadSceneNow("UiSandbox"));
  int closed = 0;
  OnlinePopup::ShowError("NoInternetError", [&] { ++closed; });
  OverlayPopup* popup = OverlayPopup::instance();
  ASSERT_NE(popup, nullptr);
  for (int i = 0; i < 60; ++i) rt.RunFrame(1.0 / 60.0);
  EXPECT_EQ(popup->currentState(), OverlayPopupState::showMessage);
  EXPECT_EQ(popup->messageBody->text, Localization::UpperText("NoInternetError"));
  EXPECT_NE(popup->messageBody->text, "NOINTERNETERROR") << "the key has a text in the locale";
  EXPECT_EQ(closed, 0) << "the callback ran while the panel was up";
  popup->CloseMessage();
  for (int i = 0; i < 120 && closed == 0; ++i) rt.RunFrame(1.0 / 60.0);  // the panel slides out
  EXPECT_EQ(popup->currentState(), OverlayPopupState::closed);
  EXPECT_EQ(closed, 1);
  for (int i = 0; i < 30; ++i) rt.RunFrame(1.0 / 60.0);
  EXPECT_EQ(closed, 1) << "the callback ran more than once";
}

}  // namespace
}  // namespace qs
