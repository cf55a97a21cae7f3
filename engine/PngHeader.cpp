#include "engine/PngHeader.h"

#include <cstdio>
#include <cstring>

namespace engine {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr uint32_t kHeaderChunkLength = 13;
constexpr uint32_t kLargestSide = 0x7fffffffu;

uint32_t bigEndian32(const uint8_t* bytes) {
    return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
           (static_cast<uint32_t>(bytes[2]) << 8) | static_cast<uint32_t>(bytes[3]);
}

PngHeader refused(const char* why) {
    PngHeader header;
    header.error = why;
    return header;
}

}  // namespace

PngHeader readPngHeader(const uint8_t* data, size_t size) {
    if (!data || size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0)
        return refused("it is not a PNG image");
    if (size < kPngHeaderBytes) return refused("its header is cut short");
    if (bigEndian32(data + 8) != kHeaderChunkLength || std::memcmp(data + 12, "IHDR", 4) != 0)
        return refused("it does not start with an image header");
    PngHeader header;
    header.width = bigEndian32(data + 16);
    header.height = bigEndian32(data + 20);
    if (header.width == 0 || header.height == 0 || header.width > kLargestSide ||
        header.height > kLargestSide)
        return refused("its header gives an impossible size");
    header.ok = true;
    return header;
}

PngHeader readPngHeaderOfFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return refused("it cannot be opened");
    uint8_t bytes[kPngHeaderBytes];
    const size_t got = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    return readPngHeader(bytes, got);
}

}  // namespace engine
