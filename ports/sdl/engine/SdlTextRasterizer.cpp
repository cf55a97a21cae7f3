// Labels' text through SDL_ttf: the desktop's text rasterizer.
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TextRasterizer.h"
#include "engine/UnreadableFiles.h"
#include "ports/sdl/engine/SdlImage.h"

namespace engine {
namespace {

// Open fonts, shared by every label for the life of the process (never destroyed, so they stay
// reachable to the end, like the other caches).
TTF_Font* openFont(const std::string& path, int pixelSize) {
    static auto& fonts = *new std::map<std::pair<std::string, int>, TTF_Font*>();
    // A file that failed is reported once, whatever size is asked of it next.
    static auto& unreadable = *new UnreadableFiles();
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log("Label: cannot start the font renderer: %s", TTF_GetError());
        return nullptr;
    }
    auto key = std::make_pair(path, pixelSize);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    if (unreadable.isKnown(path)) return nullptr;
    // Read through the asset source, which may be an app package; SDL_ttf reads the font's bytes
    // as long as the font is open, so they are kept as long.
    static auto& fontBytes = *new std::map<std::string, std::string>();
    auto bytes = fontBytes.find(path);
    if (bytes == fontBytes.end()) {
        std::string read;
        if (!FileUtils::readFileAtPath(path, read)) {
            log("Label: cannot open font \"%s\": it cannot be read", path.c_str());
            unreadable.remember(path);
            return nullptr;
        }
        bytes = fontBytes.emplace(path, std::move(read)).first;
    }
    TTF_Font* font = TTF_OpenFontRW(
        SDL_RWFromConstMem(bytes->second.data(), static_cast<int>(bytes->second.size())), 1,
        pixelSize);
    if (!font) {
        log("Label: cannot open font \"%s\": %s", path.c_str(), TTF_GetError());
        unreadable.remember(path);
        fontBytes.erase(bytes);
        return nullptr;
    }
    fonts[key] = font;
    return font;
}

}  // namespace

bool fontLineHeight(const std::string& fontPath, int pixelSize, int& height) {
    TTF_Font* font = openFont(fontPath, pixelSize);
    if (!font) return false;
    height = TTF_FontHeight(font);
    return true;
}

RefPtr<Texture> rasterizeText(const std::string& fontPath, int pixelSize, const std::string& text,
                              TextHAlignment alignment) {
    TTF_Font* font = openFont(fontPath, pixelSize);
    if (!font) return nullptr;
    TTF_SetFontWrappedAlign(font, alignment == TextHAlignment::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                  : alignment == TextHAlignment::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                       : TTF_WRAPPED_ALIGN_LEFT);
    // Wrap length 0: lines break only at "\n".
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!surface) {
        log("Label: cannot render \"%s\": %s", text.c_str(), TTF_GetError());
        return nullptr;
    }
    return textureFromSurface(surface);
}

}  // namespace engine
