// The asset folder the desktop tests run against: a per-process copy of
// tests/fixtures/desktop/assets plus the system's VL Gothic font as "fonts/test_font.ttf".
#pragma once

#include <string>

namespace desktoptest {

constexpr const char* kTestFont = "test_font.ttf";
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";

// Made on first use, removed when the process ends.
const std::string& fixtureAssetDir();

void writeFile(const std::string& path, const std::string& text);

}  // namespace desktoptest
