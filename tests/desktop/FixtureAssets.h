// The asset folder the desktop tests run against: a per-process copy of
// tests/fixtures/desktop/assets plus the system's VL Gothic font as "fonts/test_font.ttf".
#pragma once

#include <string>

namespace desktoptest {

constexpr const char* kTestFont = "test_font.ttf";
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";

// Made on first use, removed when the process ends.
const std::string& fixtureAssetDir();

// A fresh empty folder for one test, removed with the object.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

void writeFile(const std::string& path, const std::string& text);

}  // namespace desktoptest
