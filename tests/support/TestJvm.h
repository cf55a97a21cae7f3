// The one Java VM of a test process, started on first use with the desktop host jar (recording
// its calls, videos ending only when told) and the test support jar on its class path.
#pragma once

#include <gtest/gtest.h>
#include <jni.h>

#include <functional>
#include <string>
#include <vector>

namespace testjvm {

// True once the VM runs with the host; starts it on the first call.
bool start();
JNIEnv* env();
// A jar built into the host folder of the build tree, by its base name.
std::string jar(const std::string& name);

// Runs `body` inside a native method of a class loaded by a fresh class loader that sees only
// `jars` (the probe jar is added): there, JNI class lookups find the classes of those jars and
// not the desktop host.
void runIsolated(const std::vector<std::string>& jars, const std::function<void()>& body);
// The jar of host classes that lack methods or throw.
std::string bareHostJar();

// Calls a static void method of a host class through the VM, as the host itself would.
void callStaticVoid(const char* className, const char* name, const char* signature, ...);

}  // namespace testjvm

// Every test of the Java side starts from a fresh host and no registered delegates.
class HostTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};
