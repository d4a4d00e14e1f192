/*
 * Polls the configured key each frame and, on a press, numbers, names and captures a picture.
 * Start must load the kept count first, since TakeScreenshot raises and saves it.
 */
#include "utilities/screenshot_utility.h"

#include <algorithm>
#include <cctype>

#include "platform/device/log.h"
#include "platform/device/preferences.h"
#include "platform/input/input_system.h"
#include "platform/input/key_code.h"
#include "platform/render/screen.h"
#include "platform/render/screen_capture.h"

namespace qs {

std::string ScreenshotUtility::FileName(int width, int height, int count) {
  return "Screenshots/Screenshot_" + std::to_string(width) + "x" + std::to_string(height) + "_" +
         std::to_string(count) + ".png";
}

void ScreenshotUtility::Start() { m_ImageCount = std::max(0, Preferences::GetInt(ImageCntKey, 0)); }

std::string ScreenshotUtility::TakeScreenshot() {
  ++m_ImageCount;
  // Saved before the capture, so a run that ends right afterwards does not use the number again; a
  // failed save is only logged.
  Preferences::SetInt(ImageCntKey, m_ImageCount);
  if (!Preferences::Save()) Log::Warning("Screenshot: the count could not be kept");
  // Factors below 1 count as 1. A 1080x1920 screen at factor 2 is named 2160x3840.
  const int scale = std::max(1, m_ScaleFactor);
  const std::string name = FileName(Screen::width() * scale, Screen::height() * scale, m_ImageCount);
  ScreenCapture::CaptureScreenshot(name, scale);
  Log::Info("Screenshot: " + name);
  return name;
}

void ScreenshotUtility::Update() {
  InputSystem* input = Runtime::Current().GetSystem<InputSystem>();
  if (!input || input->textInputActive()) return;
  std::string name = m_ScreenshotKey;
  // The cast to unsigned char matters: tolower is undefined for negative char values.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::optional<KeyCode> key = KeyCodeFromName(name);
  if (key && input->keyDown(*key)) TakeScreenshot();
}

}  // namespace qs
