// ScreenshotUtility: the screenshot key. Each press of the key (named by m_ScreenshotKey, in
// lower case; "p" by default) writes the screen, enlarged m_ScaleFactor times, to
// "Screenshots/Screenshot_<w>x<h>_<n>.png" in the persistent data folder, where w and h are the
// picture's size and n counts the screenshots; the count is kept under "IMAGE_CNT" in the
// preferences. The count goes on from the one kept, so a later run adds pictures rather than
// writing over the earlier ones, and the screen keeps its size (the name tells the picture's).
// A key typed into a text field is text, not a screenshot.
#pragma once

#include <string>

#include "core/singleton.h"

namespace qs {

class ScreenshotUtility : public Singleton<ScreenshotUtility> {
 public:
  static constexpr const char* ImageCntKey = "IMAGE_CNT";

  std::string m_ScreenshotKey = "p";
  int m_ScaleFactor = 1;
  int m_ImageCount = 0;  // screenshots taken, from the kept count on

  // "Screenshots/Screenshot_1080x1920_1.png" for (1080, 1920, 1).
  static std::string FileName(int width, int height, int count);

  // Takes one screenshot now (the next drawn frame); returns the file name relative to the
  // data folder.
  std::string TakeScreenshot();

  void Start() override;
  void Update() override;
};

}  // namespace qs
