// The native library as the app's Java side loads it: a plain `java` opens libtwinestep.so with
// System.loadLibrary, and each native of the host classes resolves by its JNI name, with no
// RegisterNatives call from our side.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

const std::string kBuildDir = TWINESTEP_BINARY_DIR;
const std::string kLibrary = kBuildDir + "/libtwinestep.so";

struct CommandResult {
    int exitCode = -1;
    std::string output;  // standard output and error together
};

CommandResult run(const std::string& command) {
    CommandResult result;
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    char buffer[512];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

struct HostNative {
    const char* javaName;  // as the JVM names it when it links the method
    const char* logLine;   // the line the native writes when it runs
};

const HostNative kHostNatives[] = {
    {"jp.kirune.Twinestep.VideoAdActivity.reportVideoAdAvailable", "reportVideoAdAvailable"},
    {"jp.kirune.Twinestep.VideoAdActivity.didVideoAdShowFinish", "didVideoAdShowFinish"},
    {"jp.kirune.Twinestep.VideoAdActivity.reportVideoAdClosed", "reportVideoAdClosed"},
    {"jp.kirune.Twinestep.RankingActivity.reportRankingAvailable", "reportRankingAvailable"},
};

TEST(LoadLibrary, PlainJvmLinksEveryHostNativeByItsJniName) {
    // A sanitized library needs its runtime loaded before the JVM's own libraries.
    if (TWINESTEP_SANITIZED) GTEST_SKIP() << "the sanitized library cannot be loaded by java";
    const std::string classPath = kBuildDir + "/host/twinestep-host.jar:" + kBuildDir +
                                  "/host/twinestep-test-loadlibrary.jar";
    // jni+resolve names every native the JVM links, by name lookup or by registration.
    const CommandResult probe = run(std::string("'") + TWINESTEP_JAVA_EXECUTABLE +
                                    "' -Xlog:jni+resolve=debug -Djava.library.path='" + kBuildDir +
                                    "' -cp '" + classPath + "' twinestep.test.LoadLibraryProbe");
    ASSERT_EQ(probe.exitCode, 0) << probe.output;
    EXPECT_NE(probe.output.find("probe: every native ran"), std::string::npos) << probe.output;
    const size_t loaded = probe.output.find("probe: loaded");
    ASSERT_NE(loaded, std::string::npos) << probe.output;
    // The JVM links in call order; the natives' own log lines are buffered by the engine, so
    // they only have to come after the load.
    size_t from = loaded;
    for (const HostNative& native : kHostNatives) {
        const std::string linked =
            std::string("[Dynamic-linking native method ") + native.javaName + " ... JNI]";
        const size_t at = probe.output.find(linked, from);
        EXPECT_NE(at, std::string::npos) << "not linked by name: " << native.javaName << "\n"
                                         << probe.output;
        if (at != std::string::npos) from = at;
        const size_t ran = probe.output.find(std::string("\n") + native.logLine + "\n", loaded);
        EXPECT_NE(ran, std::string::npos) << native.logLine << "\n" << probe.output;
    }
    // The JDK registers its own natives; none of the host's may come that way.
    EXPECT_EQ(probe.output.find("Registering JNI native method jp.kirune."), std::string::npos)
        << probe.output;
}

TEST(LoadLibrary, ExportsTheLoadHookAndTheHostNativesOnly) {
    const CommandResult symbols = run("nm -D --defined-only --format=posix '" + kLibrary + "'");
    ASSERT_EQ(symbols.exitCode, 0) << symbols.output;
    std::set<std::string> exported;
    std::istringstream lines(symbols.output);
    std::string name, kind;
    std::string rest;
    while (lines >> name >> kind) {
        std::getline(lines, rest);
        if (kind == "T" || kind == "t" || kind == "W") exported.insert(name);
    }
    const std::set<std::string> expected = {
        "JNI_OnLoad",
        "Java_jp_kirune_Twinestep_VideoAdActivity_reportVideoAdAvailable",
        "Java_jp_kirune_Twinestep_VideoAdActivity_didVideoAdShowFinish",
        "Java_jp_kirune_Twinestep_VideoAdActivity_reportVideoAdClosed",
        "Java_jp_kirune_Twinestep_RankingActivity_reportRankingAvailable",
    };
    EXPECT_EQ(exported, expected) << symbols.output;
}

}  // namespace
