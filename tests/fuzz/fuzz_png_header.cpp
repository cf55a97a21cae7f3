// Image files from a hostile asset folder: the header reader answers a size only for a well-formed
// PNG header, and a texture is made only from a PNG within the size limits, whatever its bytes.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzCheck.h"
#include "engine/Log.h"
#include "engine/PngHeader.h"
#include "engine/Texture.h"

namespace {

uint32_t bigEndian32(const uint8_t* bytes) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
           uint32_t{bytes[3]};
}

// The file the texture loader reads, removed when the fuzzer ends.
struct ScratchFile {
    std::string path = "/tmp/twinestep-fuzz-png-XXXXXX";
    ScratchFile() {
        const int fd = ::mkstemp(path.data());
        FUZZ_CHECK(fd >= 0);
        ::close(fd);
    }
    ~ScratchFile() { ::unlink(path.c_str()); }
};

const std::string& scratchFile() {
    static const ScratchFile file;
    return file.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::LogCapture quiet(true);
    const engine::PngHeader header = engine::readPngHeader(data, size);
    FUZZ_CHECK(header.ok == (*header.error == '\0'));
    if (header.ok) {
        FUZZ_CHECK(size >= engine::kPngHeaderBytes);
        FUZZ_CHECK(header.width == bigEndian32(data + 16) &&
                   header.height == bigEndian32(data + 20));
        FUZZ_CHECK(header.width >= 1 && header.width <= 0x7fffffffu);
        FUZZ_CHECK(header.height >= 1 && header.height <= 0x7fffffffu);
    }

    std::FILE* file = std::fopen(scratchFile().c_str(), "wb");
    FUZZ_CHECK(file != nullptr);
    FUZZ_CHECK(std::fwrite(data, 1, size, file) == size);
    std::fclose(file);
    engine::RefPtr<engine::Texture> texture = engine::Texture::createFromFile(scratchFile());
    if (!texture) return 0;
    FUZZ_CHECK(header.ok);
    FUZZ_CHECK(static_cast<uint32_t>(texture->getPixelsWide()) == header.width);
    FUZZ_CHECK(static_cast<uint32_t>(texture->getPixelsHigh()) == header.height);
    FUZZ_CHECK(header.width <= engine::Texture::kMaxSide &&
               header.height <= engine::Texture::kMaxSide);
    FUZZ_CHECK(uint64_t{header.width} * header.height <= engine::Texture::kMaxPixels);
    return 0;
}
