// libFuzzer entry for the headless driver's script parser: any bytes must give commands or a line
// error, and an accepted script's commands must be in frame order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "driver/ReplayScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    driver::ScriptParseResult result = driver::parseReplayScript(text);
    if (result.ok() != result.error.empty()) std::abort();
    if (!result.ok() && (result.errorLine <= 0 || !result.commands.empty())) std::abort();
    for (size_t i = 1; i < result.commands.size(); ++i)
        if (result.commands[i - 1].frame > result.commands[i].frame) std::abort();
    return 0;
}
