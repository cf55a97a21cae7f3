// Log lines reach standard error together at the end of a frame, in the order they were
// logged, and none is lost when the process exits, aborts or faults before a frame ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Log.h"
#include "support/ChildProcess.h"
#include "support/EngineFixture.h"
#include "support/ScratchDir.h"

namespace {

std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Points standard error at a file while alive.
class StderrToFile {
  public:
    explicit StderrToFile(const std::string& path) {
        engine::flushLog();
        saved_ = ::dup(STDERR_FILENO);
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, STDERR_FILENO);
        ::close(file);
    }
    ~StderrToFile() {
        engine::flushLog();
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }

  private:
    int saved_ = -1;
};

class LogFlushTest : public testsupport::EngineFixture {
  protected:
    testsupport::ScratchDir dir;
};

TEST_F(LogFlushTest, LinesGoOutTogetherAtTheEndOfTheFrameInTheirOrder) {
    const std::string path = dir.file("stderr.txt");
    StderrToFile redirect(path);
    engine::log("first %d", 1);
    engine::androidLog(engine::kAndroidLogInfo, "Tag", "second");
    engine::log("third");
    EXPECT_EQ(contentsOf(path), "");
    step();
    EXPECT_EQ(contentsOf(path), "first 1\nI/Tag: second\nthird\n");
}

TEST_F(LogFlushTest, ALineTooLongToGatherFollowsTheLinesBeforeIt) {
    const std::string path = dir.file("stderr.txt");
    StderrToFile redirect(path);
    const std::string longLine(40000, 'x');
    engine::log("before");
    engine::log("%s", longLine.c_str());
    engine::log("after");
    engine::flushLog();
    EXPECT_EQ(contentsOf(path), "before\n" + longLine + "\nafter\n");
}

TEST_F(LogFlushTest, ManyLinesInOneFrameAreAllKeptInOrder) {
    const std::string path = dir.file("stderr.txt");
    StderrToFile redirect(path);
    std::string expected;
    for (int i = 0; i < 5000; ++i) {
        engine::log("line %d of many", i);
        expected += "line " + std::to_string(i) + " of many\n";
    }
    step();
    EXPECT_EQ(contentsOf(path), expected);
}

// The child logs two lines, with no frame to flush them, and then ends as args[1] says.
int logThenEnd(const std::vector<std::string>& args) {
    const int file = ::open(args.at(0).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
    engine::log("last words %d", 1);
    engine::log("last words %d", 2);
    const std::string& ending = args.at(1);
    if (ending == "exit") std::exit(3);
    if (ending == "abort") std::abort();
    if (ending == "fault") {
        // A store to a page that may only be read: a true fault, which no sanitizer stops first.
        void* page = ::mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page != MAP_FAILED) *static_cast<volatile int*>(page) = 1;
    }
    if (ending == "signal") ::raise(SIGFPE);
    return 4;
}
const bool kRegistered = testsupport::registerChildAction("log-then-end", logThenEnd);

TEST_F(LogFlushTest, NoLineIsLostWhenTheProcessEndsBeforeAFrame) {
    const char* const endings[] = {"exit", "abort", "fault", "signal"};
    for (const char* ending : endings) {
        SCOPED_TRACE(ending);
        const std::string path = dir.file(std::string(ending) + ".txt");
        const int status = testsupport::runChild("log-then-end", {path, ending});
        ASSERT_NE(status, -1);
        if (std::string(ending) == "exit") {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
        } else {
            // Killed by the signal, or reported by a sanitizer that caught it.
            EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        const std::string written = contentsOf(path);
        const std::string lines = "last words 1\nlast words 2\n";
        const size_t at = written.find(lines);
        EXPECT_NE(at, std::string::npos) << written;
        EXPECT_EQ(written.find("last words", at + lines.size()), std::string::npos) << written;
    }
}

}  // namespace
