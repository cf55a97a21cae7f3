#include "FixtureAssets.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace desktoptest {
namespace {

fs::path processRoot() {
    static const fs::path root =
        fs::path(TWINESTEP_BINARY_DIR) / "desktop-test-tmp" / std::to_string(::getpid());
    return root;
}

struct RootRemover {
    ~RootRemover() {
        std::error_code ignored;
        fs::remove_all(processRoot(), ignored);
    }
};

}  // namespace

const std::string& fixtureAssetDir() {
    // The root path is made first so that it outlives the remover that needs it.
    processRoot();
    static RootRemover remover;
    static const std::string dir = [] {
        fs::path target = processRoot() / "assets";
        std::error_code error;
        fs::remove_all(target, error);
        fs::create_directories(target.parent_path(), error);
        fs::copy(fs::path(TWINESTEP_SOURCE_DIR) / "tests/fixtures/desktop/assets", target,
                 fs::copy_options::recursive, error);
        if (!error) fs::copy_file(kSystemFont, target / "fonts" / kTestFont, error);
        // An empty answer makes every test that needs the assets fail on its first check.
        return error ? std::string() : target.string();
    }();
    return dir;
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

}  // namespace desktoptest
