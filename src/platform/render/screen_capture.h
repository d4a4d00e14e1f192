// Engine-style screen capture: the next drawn frame is written as a PNG, enlarged by a whole
// factor. A relative path lands in the persistent data folder, next to the player's files.
#pragma once

#include <string>

#include "platform/render/texture.h"

namespace qs {

class ScreenCapture {
 public:
  static void CaptureScreenshot(const std::string& path, int superSize = 1);
  // Writes an opaque picture as PNG through a temporary file in the target's folder, making
  // missing folders; the file is complete or absent, never half written, and a target that is
  // not a regular file is refused. False (logged) on failure.
  static bool WritePng(const Image& image, const std::string& path);
};

}  // namespace qs
