/*
 * Keeps one callback per host command, plus a single frame callback, in tables shared by the whole
 * process. A script's two words are turned into a HostCommand by hostCommandFromWords(), and
 * runHostCommand() later uses that value as an index to find and call the hook. Hooks have to be
 * set before their command runs, otherwise the run fails with a log line.
 */
#include "driver/HostCommandHooks.h"

#include <array>

#include "engine/Log.h"

namespace driver {
namespace {

struct HostCommandWords {
    HostCommand command;
    const char* first;
    const char* second;
    const char* name;
};

// Rows stand in the order of the enum, because hostCommandName() indexes them by the command's
// value. A new command needs its row at the same position and a higher kHostCommandCount.
constexpr std::array<HostCommandWords, kHostCommandCount> kWords = {{
    {HostCommand::VideoAvailable, "video", "available", "video available"},
    {HostCommand::VideoUnavailable, "video", "unavailable", "video unavailable"},
    {HostCommand::VideoFinish, "video", "finish", "video finish"},
    {HostCommand::VideoClose, "video", "close", "video close"},
    {HostCommand::RankingAvailable, "ranking", "available", "ranking available"},
}};

std::array<HostCommandHook, kHostCommandCount>& hooks() {
    // Built on first use, so a hook can be registered even while other globals are still being
    // initialised.
    static std::array<HostCommandHook, kHostCommandCount> table;
    return table;
}

std::function<void()>& frameHook() {
    static std::function<void()> hook;
    return hook;
}

size_t indexOf(HostCommand command) {
    return static_cast<size_t>(command);
}

}  // namespace

const char* hostCommandName(HostCommand command) {
    return kWords[indexOf(command)].name;
}

bool hostCommandFromWords(const std::string& first, const std::string& second, HostCommand& out) {
    // The match is exact, including case; `out` is left untouched when no row fits.
    for (const HostCommandWords& words : kWords) {
        if (first == words.first && second == words.second) {
            out = words.command;
            return true;
        }
    }
    return false;
}

void setHostCommandHook(HostCommand command, HostCommandHook hook) {
    hooks()[indexOf(command)] = std::move(hook);
}

bool hasHostCommandHook(HostCommand command) {
    return static_cast<bool>(hooks()[indexOf(command)]);
}

void clearHostCommandHooks() {
    for (HostCommandHook& hook : hooks()) hook = nullptr;
    frameHook() = nullptr;
}

bool runHostCommand(HostCommand command) {
    // A copy, so a hook that replaces itself stays valid while it runs.
    HostCommandHook hook = hooks()[indexOf(command)];
    // Calling an empty std::function would throw, so a missing hook becomes a false result.
    if (!hook) {
        engine::log(
            "script: no handler is registered for the host command \"%s\" (is the Java host "
            "running?)",
            hostCommandName(command));
        return false;
    }
    hook();
    return true;
}

void setFrameHook(std::function<void()> hook) {
    frameHook() = std::move(hook);
}

void runFrameHook() {
    // Having no frame hook is normal, so unlike a missing command hook it is not logged.
    if (frameHook()) frameHook()();
}

}  // namespace driver
