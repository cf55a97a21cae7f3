// A test that plays the whole game in this process from its command line or a replay script
// (runHeadlessApp), with the script's host commands reaching the desktop Java host as they do
// from the game executable. Each test gets a scratch folder for its stores and leaves no hooks,
// services or data folder behind.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/HostCommandHooks.h"
#include "engine/store/SettingsStore.h"
#include "ports/jvm/JavaHostWiring.h"
#include "support/HeadlessApp.h"
#include "support/ProcessState.h"
#include "support/ScratchDir.h"
#include "support/TestJavaHost.h"

namespace testsupport {

template <class Param>
class ScriptedAppTest : public ::testing::TestWithParam<Param> {
  protected:
    // Call from SetUp: the process's host started with `settings` (the first start's settings
    // hold for the process), and the host commands hooked.
    void connectHost(const HostSettings& settings) {
        ASSERT_TRUE(startJavaHostOnce(settings))
            << "the desktop Java host is needed (a JDK and the host jar)";
        ASSERT_FALSE(scratch.empty());
        ASSERT_TRUE(desktop::connectJavaHost());
    }
    void TearDown() override {
        driver::clearHostCommandHooks();
        freshProcessState();
        engine::SettingsStore::setDataDir("");
    }
    static void freshProcessState() { testsupport::freshProcessState(); }
    int runApp(const std::string& store, const std::vector<std::string>& extra) {
        return runHeadlessApp(store, extra);
    }

    ScratchDir scratchDir_;
    const std::string scratch = scratchDir_.path();
};

}  // namespace testsupport
