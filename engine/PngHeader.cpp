#include "engine/PngHeader.h"

#include <cstring>
#include <string>

#include "engine/FileUtils.h"

namespace engine {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr uint32_t kHeaderChunkLength = 13;
constexpr uint32_t kLargestSide = 0x7fffffffu;

// PNG stores its numbers high byte first: 00 00 02 80 is 2 * 256 + 128 = 640. The casts come
// before the shifts because a byte would otherwise be promoted to a signed int.
uint32_t bigEndian32(const uint8_t* bytes) {
    return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
           (static_cast<uint32_t>(bytes[2]) << 8) | static_cast<uint32_t>(bytes[3]);
}

// The header keeps only the pointer, so `why` must outlive it; the callers here pass string
// literals.
PngHeader refused(const char* why) {
    PngHeader header;
    header.error = why;
    return header;
}

}  // namespace

PngHeader readPngHeader(const uint8_t* data, size_t size) {
    // The size test comes first so that memcmp never reads past a short buffer.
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

namespace {

constexpr size_t kSignatureBytes = 8;
constexpr uint64_t kChunkFrameBytes = 12;  // length, type and checksum around the data

// Every chunk must lie inside the file up to IEND: the decoder reading past the end of a cut file
// can loop for ever on the same stale chunk.
const char* chunkError(const uint8_t* data, uint64_t size) {
    uint64_t offset = kSignatureBytes;
    for (;;) {
        constexpr uint64_t kFrameStart = 8;  // length and type
        if (offset + kFrameStart > size) return "it ends before its IEND chunk";
        const uint8_t* frame = data + offset;
        const uint32_t length = bigEndian32(frame);
        if (length > 0x7fffffffu) return "a chunk declares more than 2^31 - 1 bytes";
        const uint64_t next = offset + kChunkFrameBytes + length;
        if (next > size) return "a chunk runs past the end of the file";
        if (std::memcmp(frame + 4, "IEND", 4) == 0) return nullptr;
        offset = next;
    }
}

}  // namespace

// Both read through the asset source, so an image inside an app package is checked as a file is.
PngHeader readPngHeaderOfFile(const std::string& path) {
    std::string bytes;
    if (!FileUtils::readFileAtPath(path, bytes, false, kPngHeaderBytes))
        return refused("it cannot be opened");
    return readPngHeader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

const char* pngChunkErrorOfFile(const std::string& path) {
    std::string bytes;
    if (!FileUtils::readFileAtPath(path, bytes, false)) return "it cannot be opened";
    return chunkError(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace engine
