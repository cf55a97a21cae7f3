#include "ports/sdl/InstallLayout.h"

#include <filesystem>
#include <initializer_list>

namespace desktop {
namespace {

namespace fs = std::filesystem;

constexpr const char* kShareFolder = "../share/twinestep";
constexpr const char* kHostJarName = "twinestep-host.jar";

// The first of `relative` (to `base`) that `exists` accepts, as a normal path; "" for none.
template <typename Exists>
std::string firstExisting(const std::string& base, std::initializer_list<fs::path> relative,
                          Exists exists) {
    if (base.empty()) return "";
    for (const fs::path& candidate : relative) {
        const fs::path path = (fs::path(base) / candidate).lexically_normal();
        std::error_code error;
        if (exists(path, error)) return path.string();
    }
    return "";
}

}  // namespace

std::string executableDir() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? "" : self.parent_path().string();
}

std::string findAssetDir(const std::string& executableDir, const std::string& builtIn) {
    const std::string found =
        firstExisting(executableDir, {fs::path(kShareFolder) / "assets", "../assets"},
                      // Only a folder with the stage table is taken for the game's: "../assets"
                      // beside some other binary may be anything.
                      [](const fs::path& path, std::error_code& error) {
                          return fs::is_regular_file(path / "data" / "stages.plist", error);
                      });
    return found.empty() ? builtIn : found;
}

std::string findHostJar(const std::string& executableDir, const std::string& builtIn) {
    const std::string found = firstExisting(
        executableDir, {fs::path(kShareFolder) / kHostJarName, fs::path("host") / kHostJarName},
        [](const fs::path& path, std::error_code& error) {
            return fs::is_regular_file(path, error);
        });
    return found.empty() ? builtIn : found;
}

}  // namespace desktop
