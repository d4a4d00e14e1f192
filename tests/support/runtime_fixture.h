// A headless runtime for tests: fixed frame times, nothing drawn, no devices. Each test gets a
// fresh one, which is a fresh game: nothing of another test's runtime is left anywhere.
#pragma once

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "platform/loop/runtime.h"

namespace qs::test {

class RuntimeTest : public ::testing::Test {
 protected:
  void RunFrames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) rt.RunFrame(dt);
  }
  // Ends this test's runtime and makes a fresh one in its place, for the next case of a table:
  // a fresh game. Systems and settings made on the old one are gone with it.
  void FreshRuntime() {
    rt.~Runtime();
    new (&rt) Runtime();
  }
  // Declared before the runtime so it outlives the teardown's OnDisable/OnDestroy calls.
  std::vector<std::string> log;
  Runtime rt;
};

// A component that records what happens to it, in order, into a shared log.
class Recorder : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  std::string id = "c";
  void Awake() override { Add("Awake"); }
  void OnEnable() override { Add("OnEnable"); }
  void Start() override { Add("Start"); }
  void Update() override { Add("Update"); }
  void LateUpdate() override { Add("LateUpdate"); }
  void OnDisable() override { Add("OnDisable"); }
  void OnDestroy() override { Add("OnDestroy"); }
  void Add(const std::string& what) {
    if (log) log->push_back(id + ":" + what);
  }
};

}  // namespace qs::test
