/*
 * Turns the command line into a RunnerOptions value or an error text, and turns such options back
 * into a command line for a replay. parseRunnerOptions walks the arguments once, looks each name
 * up with takesValue and isFlag, and passes values to applyValue, which sends host settings on to
 * applyHostSetting. Errors travel as strings, an empty one meaning success, and the first error
 * ends the parse. Names are listed by hand in several places, so a new option needs its entry in
 * the lookup, a branch that stores it and a line in the usage text.
 */
#include "driver/RunnerOptions.h"

#include <cstdint>
#include <set>
#include <string_view>

#include "driver/QuotedPrefix.h"
#include "engine/NumberText.h"

#ifndef TWINESTEP_VERSION
// Must be a string literal: runnerVersion joins it to its neighbours at compile time, so a build
// that sets it has to pass the quotes too.
#define TWINESTEP_VERSION "unknown"
#endif

namespace driver {
namespace {

// Limits each side separately. The error text in applyValue spells the same number out, so the two
// change together.
constexpr int kMaxWindowSide = 16384;

// Splits at the first "x", so "360x640" gives 360 and 640. width and height are written only after
// both numbers pass, so a refused text leaves the caller's values as they were.
bool parseWindowSize(std::string_view text, int& width, int& height) {
    size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    uint64_t w = 0, h = 0;
    if (!engine::parseUnsignedNumber(text.substr(0, x), w) ||
        !engine::parseUnsignedNumber(text.substr(x + 1), h))
        return false;
    // The range is checked on the 64-bit values, before the casts: 4294967656 would otherwise
    // narrow to 360 and pass as a normal width.
    if (w == 0 || h == 0 || w > kMaxWindowSide || h > kMaxWindowSide) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Read in both directions, by parsePlatform and platformName, which is what makes a platform
// written by replayOptions parse back to the same value. Matching is exact, including case.
const std::pair<std::string_view, engine::Platform> kPlatformNames[] = {
    {"android", engine::Platform::Android},
    {"iphone", engine::Platform::IPhone},
    {"ipad", engine::Platform::IPad},
    {"other", engine::Platform::Other}};

bool parsePlatform(std::string_view text, engine::Platform& out) {
    for (const auto& [name, platform] : kPlatformNames) {
        if (text != name) continue;
        out = platform;
        return true;
    }
    return false;
}

std::string_view platformName(engine::Platform platform) {
    for (const auto& [name, named] : kPlatformNames)
        if (named == platform) return name;
    // Reached only by a value that has no row in the table.
    return "android";
}

// Selects the check a host setting's value must pass: the exact words true or false, a number from
// 0 to INT32_MAX, or a signed number in the 32-bit range.
enum class SettingKind { Boolean, Count, Integer };

// The settings the desktop Java host reads at start-up.
const std::pair<std::string_view, SettingKind> kHostSettings[] = {
    {"video.available", SettingKind::Boolean}, {"video.length", SettingKind::Count},
    {"video.watched", SettingKind::Boolean},   {"ranking.available", SettingKind::Boolean},
    {"ranking.rank", SettingKind::Integer},    {"adrect.available", SettingKind::Boolean},
    {"host.record", SettingKind::Boolean},
};
// Put in front of a name when it is stored and cut off again by replayOptions, so users never type
// it.
constexpr char kHostSettingPrefix[] = "twinestep.";

// NAME=VALUE for one of the host's settings; answers an error text or "".
std::string applyHostSetting(const std::string& text, RunnerOptions& o) {
    // The first "=" separates, so later ones stay in the value. Without one, the substr below
    // yields the whole text and the missing sign is reported further down.
    const size_t equals = text.find('=');
    const std::string name = text.substr(0, equals);
    const SettingKind* kind = nullptr;
    for (const auto& [known, settingKind] : kHostSettings)
        if (known == name) kind = &settingKind;
    // Has to come before the value is cut out and kind is dereferenced: with npos, equals + 1
    // wraps to 0 and the whole text would be taken as the value.
    if (equals == std::string::npos || !kind)
        return "option --host-setting: \"" + text +
               "\" is not NAME=VALUE with NAME one of video.available, video.length, "
               "video.watched, ranking.available, ranking.rank, adrect.available, host.record";
    const std::string value = text.substr(equals + 1);
    uint64_t count = 0;
    int64_t number = 0;
    // The && order matters, since count and number hold a result only once their parser has
    // succeeded. For a count, 2147483647 passes and 2147483648 is refused.
    const bool good =
        *kind == SettingKind::Boolean ? value == "true" || value == "false"
        : *kind == SettingKind::Count
            ? engine::parseUnsignedNumber(value, count) && count <= INT32_MAX
            : engine::parseWholeNumber(value, number) && number >= INT32_MIN && number <= INT32_MAX;
    if (!good) {
        const char* expected = *kind == SettingKind::Boolean ? "true or false"
                               : *kind == SettingKind::Count ? "a count (0 or more)"
                                                             : "an integer";
        return "option --host-setting: " + name + " \"" + value + "\" is not " + expected;
    }
    const std::string property = kHostSettingPrefix + name;
    // The only duplicate check for host settings, because parseRunnerOptions exempts
    // --host-setting from its own. It compares names, so repeating one with the same value is an
    // error too.
    for (const auto& setting : o.hostSettings)
        if (setting.first == property) return "option --host-setting: " + name + " given twice";
    o.hostSettings.emplace_back(property, value);
    return "";
}

// Applies one option with a value; answers an error text or "".
std::string applyValue(std::string_view name, const std::string& value, RunnerOptions& o) {
    auto bad = [&](const char* expected) {
        return "option " + std::string(name) + ": " + quotedPrefix(value) + " is not " + expected;
    };
    if (name == "--window") {
        if (!parseWindowSize(value, o.windowWidth, o.windowHeight))
            return bad("a window size WIDTHxHEIGHT (1 to 16384 pixels each)");
    } else if (name == "--platform") {
        if (!parsePlatform(value, o.platform)) return bad("one of android, iphone, ipad, other");
    } else if (name == "--data-dir" || name == "--assets" || name == "--script" ||
               name == "--screenshot-dir" || name == "--record") {
        // An empty path is refused because "" in these fields stands for "not given"; "--record="
        // would otherwise look accepted and record nothing.
        if (value.empty()) return bad("a path");
        // The last arm takes whatever name is left, so a further path option needs an arm of its
        // own or it would overwrite screenshotDir.
        std::string& target = name == "--data-dir" ? o.dataDir
                              : name == "--assets" ? o.assetDir
                              : name == "--script" ? o.scriptFile
                              : name == "--record" ? o.recordFile
                                                   : o.screenshotDir;
        target = value;
    } else if (name == "--seed") {
        uint64_t seed = 0;
        if (!engine::parseUnsignedNumber(value, seed)) return bad("an unsigned integer");
        // Stored in an optional, so a seed of 0 stays distinct from no seed at all.
        o.seed = seed;
    } else if (name == "--start-time") {
        int64_t time = 0;
        // Read with the signed parser to match the field's type, so negative times need the
        // separate test.
        if (!engine::parseWholeNumber(value, time) || time < 0)
            return bad("seconds since the epoch (0 or more)");
        o.startTime = time;
    } else if (name == "--host-setting") {
        return applyHostSetting(value, o);
    } else if (name == "--frames") {
        uint64_t frames = 0;
        if (!engine::parseUnsignedNumber(value, frames)) return bad("a frame count (0 or more)");
        o.frames = frames;
    }
    // Also reached by a name that no branch matched, so an option added to takesValue alone would
    // be accepted and its value dropped without a word.
    return "";
}

bool takesValue(std::string_view name) {
    // Built once, on the first call. The views point at string literals, which live as long as the
    // program.
    static const std::set<std::string_view> names = {
        "--window", "--platform", "--data-dir",       "--assets",       "--seed",  "--start-time",
        "--frames", "--script",   "--screenshot-dir", "--host-setting", "--record"};
    return names.count(name) > 0;
}

bool isFlag(std::string_view name) {
    return name == "--headless" || name == "--keep-running-unfocused" || name == "--no-java" ||
           name == "--autoplay" || name == "--help" || name == "--version";
}

}  // namespace

// Options are stored as they are read, so a result that is not ok() still carries those that came
// before the error.
RunnerOptionsResult parseRunnerOptions(int argc, const char* const* argv) {
    RunnerOptionsResult result;
    std::set<std::string> seen;
    for (int i = 1; i < argc; ++i) {
        // A null entry is treated as an empty argument, which then fails as an unknown option.
        std::string argument = argv[i] ? argv[i] : "";
        // The short spelling every command-line user tries first.
        std::string name = argument == "-h" ? "--help" : argument;
        std::string value;
        bool inlineValue = false;
        size_t equals = argument.find('=');
        // Only arguments starting with "--" are split, so "-h=1" stays whole and is unknown.
        // "--host-setting=ranking.rank=3" splits at the first "=" and keeps "ranking.rank=3" as
        // its value.
        if (argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            inlineValue = true;
        }
        if (!takesValue(name) && !isFlag(name)) {
            result.error = "unknown option " + quotedPrefix(argument);
            return result;
        }
        // Works on the settled name, so "-h --help" counts as the same option given twice, as does
        // "--seed=1 --seed 2".
        if (name != "--host-setting" && !seen.insert(name).second) {
            result.error = "option " + name + " given twice";
            return result;
        }
        if (isFlag(name)) {
            // Tests the presence of "=" and not the text after it, so "--headless=" is refused as
            // well.
            if (inlineValue) {
                result.error = "option " + name + " takes no value";
                return result;
            }
            if (name == "--headless") result.options.headless = true;
            if (name == "--keep-running-unfocused") result.options.keepRunningUnfocused = true;
            if (name == "--no-java") result.options.noJava = true;
            if (name == "--autoplay") result.options.autoplay = true;
            if (name == "--help") result.options.showHelp = true;
            if (name == "--version") result.options.showVersion = true;
            continue;
        }
        // "--seed=" already has its value, an empty one, and does not reach for the next argument.
        if (!inlineValue) {
            if (i + 1 >= argc || !argv[i + 1]) {
                result.error = "option " + name + " needs a value";
                return result;
            }
            // Takes the next argument whatever it looks like, even one starting with "--", and
            // steps past it so the loop does not read it as an option.
            value = argv[++i];
        }
        std::string error = applyValue(name, value, result.options);
        if (!error.empty()) {
            result.error = error;
            return result;
        }
    }
    return result;
}

std::string replayOptions(const RunnerOptions& o) {
    // The window is written even at its default; the other options appear only when they differ
    // from a plain run. Default options therefore give just "--window 360x640".
    std::string options =
        "--window " + std::to_string(o.windowWidth) + "x" + std::to_string(o.windowHeight);
    // Tests whether a seed is present, not its value, so a seed of 0 is written too.
    if (o.seed) options += " --seed " + std::to_string(*o.seed);
    if (o.startTime) options += " --start-time " + std::to_string(*o.startTime);
    if (o.platform != RunnerOptions().platform)
        options += " --platform " + std::string(platformName(o.platform));
    if (o.noJava) options += " --no-java";
    // The values were checked as words without blanks (true, false, numbers).
    for (const auto& [property, value] : o.hostSettings)
        options += " --host-setting " +
                   property.substr(std::string_view(kHostSettingPrefix).size()) + "=" + value;
    return options;
}

// The defaults in this text are copies: 360x640 and android come from the initialisers in
// RunnerOptions and must be changed along with them.
const char* runnerUsage() {
    return "usage: twinestep [options]\n"
           "  --window WxH              window size in pixels (default 360x640)\n"
           "  --headless                no window and no audio device; frames as fast as possible\n"
           "  --keep-running-unfocused  keep playing when the window loses focus\n"
           "  --no-java                 no Java host: calls to the Java side are logged and "
           "dropped\n"
           "  --platform KIND           android (default), iphone, ipad or other\n"
           "  --data-dir DIR            folder of the saved progress (default: "
           "$TWINESTEP_DATA_DIR,\n"
           "                            else $XDG_DATA_HOME/twinestep, else\n"
           "                            ~/.local/share/twinestep)\n"
           "  --assets DIR|APK          asset folder, or an app package whose assets/ to read\n"
           "                            (default: the installed one beside the game, else the\n"
           "                            source tree's assets/)\n"
           "  --seed N                  fixed seed for the random source\n"
           "  --start-time EPOCH        wall clock starts here and moves 1/60 s per frame\n"
           "  --frames N                stop after N frames\n"
           "  --script FILE             replay script: lines \"@FRAME COMMAND ARGS\"\n"
           "  --screenshot-dir DIR      folder for screenshots with relative names\n"
           "  --autoplay                the game plays itself from the title (attract mode)\n"
           "                            until a real click, touch or key takes over\n"
           "  --record FILE             write the session as a replay script\n"
           "  --host-setting NAME=VALUE a start-up setting of the desktop Java host, once per\n"
           "                            NAME: video.available, video.watched, ranking.available,\n"
           "                            adrect.available, host.record (true or false),\n"
           "                            video.length (pumps), ranking.rank (integer)\n"
           "  --version                 the game's version\n"
           "  -h, --help                this text\n";
}

const char* runnerVersion() {
    // The adjacent literals become one constant, so the returned pointer stays valid for the whole
    // program and nobody frees it.
    return "twinestep " TWINESTEP_VERSION "\n";
}

}  // namespace driver
