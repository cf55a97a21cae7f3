// The size a PNG declares in its header, read before any pixel is decoded, so that an image too
// large for memory is refused without allocating it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// Bytes from the start of a PNG that hold its size: the signature and the IHDR chunk's length,
// type, width and height.
constexpr size_t kPngHeaderBytes = 24;

struct PngHeader {
    bool ok = false;
    // Why the bytes are not a PNG header ("" when ok).
    const char* error = "";
    uint32_t width = 0;
    uint32_t height = 0;
};

// Reads the first `size` bytes of a file. A PNG starts with its 8-byte signature and then the
// IHDR chunk (length 13); width and height are 1 to 2^31 - 1 each.
PngHeader readPngHeader(const uint8_t* data, size_t size);

// The first kPngHeaderBytes of the file at `path`; an unreadable file answers not ok.
PngHeader readPngHeaderOfFile(const std::string& path);

// Null when every chunk of the PNG file at `path` lies inside the file up to its IEND chunk, else
// why not. A decoder that reads past the end of a cut file can loop for ever on a stale chunk.
const char* pngChunkErrorOfFile(const std::string& path);

}  // namespace engine
