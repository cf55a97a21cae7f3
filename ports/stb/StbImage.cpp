// Image files through stb_image: the browser's image decoder (PNG to straight RGBA).
#define STB_IMAGE_IMPLEMENTATION
// Only the PNG decoder, so a file is decoded as the PNG whose header was checked.
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture.h"

namespace engine {

void Texture::readyDecoder() {}

RefPtr<Texture> Texture::decodePngFile(const std::string& fullPath, bool logFailure) {
    std::string bytes;
    if (!FileUtils::readFileAtPath(fullPath, bytes, logFailure)) {
        if (logFailure)
            log("Texture: cannot load image \"%s\": cannot read the file", fullPath.c_str());
        return nullptr;
    }
    int width = 0, height = 0, channels = 0;
    stbi_uc* decoded =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                              static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!decoded) {
        if (logFailure)
            log("Texture: cannot load image \"%s\": %s", fullPath.c_str(), stbi_failure_reason());
        return nullptr;
    }
    std::vector<uint8_t> pixels(decoded, decoded + static_cast<size_t>(width) * height * 4);
    stbi_image_free(decoded);
    return createFromPixels(width, height, std::move(pixels), fullPath);
}

}  // namespace engine
