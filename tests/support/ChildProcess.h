// Runs a piece of a test in a separate process: the test binary starts itself again, and in that
// child a registered action runs instead of the tests. Register at namespace scope:
//
//     const bool kRegistered = testsupport::registerChildAction("write-value", writeValue);
//
// and start it with testsupport::runChild("write-value", {"arg"}).
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/Log.h"

extern char** environ;

namespace testsupport {

using ChildAction = int (*)(const std::vector<std::string>& args);

namespace detail {

constexpr char kActionVariable[] = "TWINESTEP_TEST_CHILD_ACTION";
constexpr char kArgsVariable[] = "TWINESTEP_TEST_CHILD_ARGS";
constexpr char kArgSeparator = '\x1f';

inline std::map<std::string, ChildAction>& actions() {
    static std::map<std::string, ChildAction> registry;
    return registry;
}

// Set up before any test runs, after every static object of the binary exists.
class ChildEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        const char* name = std::getenv(kActionVariable);
        if (!name) return;
        auto it = actions().find(name);
        if (it == actions().end()) {
            std::fprintf(stderr, "no child action named %s\n", name);
            std::_Exit(125);
        }
        std::vector<std::string> args;
        if (const char* joined = std::getenv(kArgsVariable)) {
            std::string rest = joined;
            size_t start = 0;
            while (start <= rest.size() && !rest.empty()) {
                size_t end = rest.find(kArgSeparator, start);
                if (end == std::string::npos) end = rest.size();
                args.push_back(rest.substr(start, end - start));
                start = end + 1;
            }
        }
        int code = it->second(args);
        // _Exit runs no exit handlers: the log's lines go out first.
        engine::flushLog();
        std::fflush(nullptr);
        std::_Exit(code);
    }
};

}  // namespace detail

inline bool registerChildAction(const std::string& name, ChildAction action) {
    static ::testing::Environment* const environment =
        ::testing::AddGlobalTestEnvironment(new detail::ChildEnvironment);
    (void)environment;
    detail::actions()[name] = action;
    return true;
}

// Starts the action in a new process of this binary with `environment` ("NAME=value") added, and
// answers its process id without waiting for it (-1 when it could not be started). A `wrapper`
// (a command and its arguments) runs the binary as its last argument. The child
// inherits every descriptor not marked close-on-exec, so a pipe can carry its reports.
inline pid_t startChild(const std::string& name, const std::vector<std::string>& args,
                        const std::vector<std::string>& environment = {},
                        const std::vector<std::string>& wrapper = {}) {
    std::string joined;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) joined += detail::kArgSeparator;
        joined += args[i];
    }
    std::vector<std::string> variables = environment;
    variables.push_back(std::string(detail::kActionVariable) + "=" + name);
    variables.push_back(std::string(detail::kArgsVariable) + "=" + joined);
    auto overridden = [&](const char* entry) {
        for (const std::string& v : variables) {
            size_t nameLength = v.find('=') + 1;
            if (std::strncmp(v.c_str(), entry, nameLength) == 0) return true;
        }
        return false;
    };
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        if (!overridden(*e)) envp.push_back(*e);
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);

    // Under a wrapper (say a tracer) the program is named by its real path.
    char self[4096] = "/proc/self/exe";
    if (!wrapper.empty()) {
        const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
        if (n <= 0) return -1;
        self[n] = '\0';
    }
    std::vector<std::string> words = wrapper;
    words.push_back(self);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

// As startChild, then waits and answers the child's wait status (-1 when it could not be started).
inline int runChild(const std::string& name, const std::vector<std::string>& args,
                    const std::vector<std::string>& environment = {},
                    const std::vector<std::string>& wrapper = {}) {
    pid_t pid = startChild(name, args, environment, wrapper);
    if (pid < 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return status;
}

}  // namespace testsupport
