// PNG files through libpng's simplified API: the desktop's image decoder. The rows are decoded
// straight into the texture's vector, so the launch images decoded side by side hold one copy of
// their pixels each, not a surface, its RGBA conversion and the vector at once.
#include <png.h>

#include <cstring>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture.h"

namespace engine {

// Each png_image has its own libpng state: nothing to load before threads decode.
void Texture::readyDecoder() {}

RefPtr<Texture> Texture::decodePngFile(const std::string& fullPath, bool logFailure) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> pixels;
    // Through the asset source, which may be an app package.
    std::string bytes;
    if (!FileUtils::readFileAtPath(fullPath, bytes, logFailure)) {
        if (logFailure)
            log("Texture: cannot load image \"%s\": cannot read the file", fullPath.c_str());
        return nullptr;
    }
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        image.format = PNG_FORMAT_RGBA;
        // 16-bit samples are taken as they are stored (sRGB), not as linear light to convert.
        image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
        pixels.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
            pixels = std::vector<uint8_t>();
    }
    if (PNG_IMAGE_FAILED(image)) {
        if (logFailure)
            log("Texture: cannot load image \"%s\": %s", fullPath.c_str(), image.message);
        png_image_free(&image);
        return nullptr;
    }
    png_image_free(&image);
    return createFromPixels(static_cast<int>(image.width), static_cast<int>(image.height),
                            std::move(pixels), fullPath);
}

}  // namespace engine
