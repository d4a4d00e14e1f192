// The menus' content: the UI templates build with every part the popup and the loader need,
// and every label of the menus (the templates, the Game scene's score view, the UiSandbox)
// names a key of the locale tables, so none shows a key for want of a translation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/localization_keys.h"
#include "content/ui_templates.h"
#include "platform/content/localization.h"
#include "platform/loop/runtime.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/template.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_rect.h"
#include "screens/localize.h"
#include "ui/animated_button.h"
#include "ui/overlay_popup.h"
#include "ui/scene_loader.h"

namespace qs {
namespace {

TEST(MenuContent, TheTemplatesAreRegisteredAndBuildWhole) {
  Runtime rt;
  for (const std::string& name : ui_content::UiTemplateNames()) EXPECT_TRUE(Templates::Has(name)) << name;
  SceneObject& loader = Templates::Get(SceneLoader::TEMPLATE_NAME).Instantiate();
  auto* fade = loader.GetComponent<SceneLoader>();
  ASSERT_NE(fade, nullptr);
  EXPECT_NE(fade->fadeCanvasGroup.get(), nullptr);

  SceneObject& o = Templates::Get(OverlayPopup::TEMPLATE_NAME).Instantiate();
  auto* popup = o.GetComponent<OverlayPopup>();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->background && popup->loadingTitle && popup->loadingPopup && popup->loadingWheel &&
              popup->messagePopup && popup->messageTitle && popup->messageBody && popup->choosePopup &&
              popup->chooseBody && popup->pausePopup);
  // Each panel slides inside a window that hides it once it is out by the slide's distance.
  for (UiRect* panel :
       {popup->loadingPopup.get(), popup->messagePopup.get(), popup->choosePopup.get(), popup->pausePopup.get()}) {
    SCOPED_TRACE(panel->sceneObject().name());
    auto* window = dynamic_cast<UiRect*>(panel->parent());
    ASSERT_NE(window, nullptr);
    EXPECT_NE(window->sceneObject().GetComponent<RectMask>(), nullptr);
    EXPECT_LE(window->sizeDelta().y * 0.5f + panel->sizeDelta().y * 0.5f, popup->screenOffset);
  }
  std::vector<std::string> buttons;
  for (AnimatedButton* b : rt.scene().FindObjectsOfType<AnimatedButton>()) buttons.push_back(b->sceneObject().name());
  EXPECT_EQ(buttons, (std::vector<std::string>{"CloseButton", "YesButton", "NoButton", "ResumeButton", "LeaveButton"}));
  const glm::vec2 resume = static_cast<UiRect&>(*popup->pausePopup->Find("ResumeButton")).anchoredPosition();
  EXPECT_EQ(resume, ui_content::kPauseResumeAt);
}

// The gauges' legends are built with the scene, before the run picks its locale: they follow
// the locale as it changes, as every other label does.
TEST(MenuContent, TheGaugeLegendsFollowTheLocale) {
  Runtime rt;
  ASSERT_TRUE(Localization::SetLocale("en-US"));
  ASSERT_TRUE(rt.LoadSceneNow("Game"));
  SceneObject* legend = rt.scene().FindObject("LoadLabel");
  ASSERT_NE(legend, nullptr);
  auto* label = legend->GetComponentInChildren<TextLabel>(true);
  ASSERT_NE(label, nullptr);
  label->sceneObject().SetActive(true);  // as the first shift shows it
  EXPECT_EQ(label->text, Localization::Text("GaugeLoad"));
  for (const char* locale : {"es-ES", "fr-FR", "en-US"}) {
    ASSERT_TRUE(Localization::SetLocale(locale));
    EXPECT_EQ(label->text, Localization::Text("GaugeLoad")) << locale;
  }
  EXPECT_EQ(label->text, "LOAD");
}

class MenuLabels : public ::testing::TestWithParam<const char*> {};

TEST_P(MenuLabels, NameKeysOfTheLocaleTables) {
  Runtime rt;
  ASSERT_TRUE(rt.LoadSceneNow(GetParam()));
  Templates::Get(OverlayPopup::TEMPLATE_NAME).Instantiate();
  int labels = 0;
  for (Localize* l : rt.scene().FindObjectsOfType<Localize>(true)) {
    ++labels;
    EXPECT_TRUE(LocalizationKeys::Contains(l->label))
        << l->sceneObject().name() << " shows \"" << l->label << "\", which the locale tables lack";
  }
  EXPECT_GT(labels, 5);
}

INSTANTIATE_TEST_SUITE_P(Scenes, MenuLabels, ::testing::Values("MainMenu", "Game", "UiSandbox"));

}  // namespace
}  // namespace qs
