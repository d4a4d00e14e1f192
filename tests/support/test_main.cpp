// The main of every test program: the content's scenes are registered first, as the program
// does, so a test loads "Game" by name.
#include <gtest/gtest.h>

#include "content/scenes.h"

int main(int argc, char** argv) {
  qs::RegisterScenes();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
