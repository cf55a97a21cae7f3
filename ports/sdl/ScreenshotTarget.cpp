/*
 * Decides whether a screenshot may go to a path, answering the reason against it or an empty
 * string. The target and the data folder are brought to the same resolved form and compared first;
 * then whatever already exists at the target must be a regular file with a PNG signature.
 */
#include "ports/sdl/ScreenshotTarget.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace desktop {
namespace {

namespace fs = std::filesystem;

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

// The path with every link and "." or ".." resolved, as far as it exists.
fs::path resolved(const std::string& path) {
    std::error_code error;
    fs::path full = fs::weakly_canonical(fs::absolute(path, error), error);
    return error ? fs::path(path).lexically_normal() : full;
}

// Compares whole components, so "/a/data2/x" is not inside "/a/data" although the text begins
// alike. The folder itself counts as inside.
bool isInside(const fs::path& path, const fs::path& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty()) continue;  // a trailing separator
        if (p == path.end() || *p != *f) return false;
    }
    return true;
}

bool startsAsPng(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    char head[8] = {};
    // Eight bytes leave out the literal's closing null. A shorter file fails the read, so an
    // existing empty file is refused too.
    return in.read(head, sizeof head) && std::memcmp(head, kPngSignature, sizeof head) == 0;
}

}  // namespace

std::string screenshotRefusal(const std::string& path, const std::string& dataDir) {
    const fs::path target = resolved(path);
    if (!dataDir.empty()) {
        const fs::path data = resolved(dataDir);
        if (isInside(target, data))
            return "\"" + path + "\" lies in the data folder \"" + dataDir + "\"";
    }
    std::error_code error;
    const fs::file_status status = fs::status(target, error);
    if (!fs::exists(status)) return "";
    if (!fs::is_regular_file(status) || !startsAsPng(target))
        return "\"" + path + "\" exists and is not a PNG file";
    return "";
}

}  // namespace desktop
