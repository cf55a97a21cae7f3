// Script commands that stand for the app's Java side reporting to the game (a rewarded video
// became available or not, was watched to its end or closed; the leaderboard service became
// available). The driver knows only their names; the code that talks to the Java host registers
// one hook per command, and a command without a hook stops the replay with an error. The host
// can also register a frame hook, run once per tick.
#pragma once

#include <functional>
#include <string>

namespace driver {

enum class HostCommand {
    VideoAvailable,
    VideoUnavailable,
    VideoFinish,
    VideoClose,
    RankingAvailable
};
constexpr int kHostCommandCount = 5;

// The words of the command in a script, e.g. "video finish".
const char* hostCommandName(HostCommand command);
// Matches the words after the frame number ("video", "finish"); false when they name none.
bool hostCommandFromWords(const std::string& first, const std::string& second, HostCommand& out);

using HostCommandHook = std::function<void()>;
// An empty hook removes the registration.
void setHostCommandHook(HostCommand command, HostCommandHook hook);
bool hasHostCommandHook(HostCommand command);
// Removes every command hook and the frame hook.
void clearHostCommandHooks();
// Runs the registered hook on this thread. False, with a log line naming the command, when none
// is registered.
bool runHostCommand(HostCommand command);

// Run by the runner on the engine's thread at every tick, before the tick's script commands and
// frame, so a host can deliver the reports it queued. An empty hook removes it.
void setFrameHook(std::function<void()> hook);
void runFrameHook();

}  // namespace driver
