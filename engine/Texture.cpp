#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace engine {

RefPtr<Texture> Texture::createFromFile(const std::string& fullPath) {
    SDL_Surface* surface = IMG_Load(fullPath.c_str());
    if (!surface) {
        log("Texture: cannot load image \"%s\": %s", fullPath.c_str(), IMG_GetError());
        return nullptr;
    }
    RefPtr<Texture> texture = createFromSurface(surface);
    if (texture) texture->path_ = fullPath;
    return texture;
}

RefPtr<Texture> Texture::createFromSurface(SDL_Surface* surface) {
    if (!surface) return nullptr;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!converted) {
            log("Texture: cannot convert an image to RGBA: %s", SDL_GetError());
            return nullptr;
        }
        surface = converted;
    }
    RefPtr<Texture> texture(new Texture());
    texture->surface_ = surface;
    texture->width_ = surface->w;
    texture->height_ = surface->h;
    return texture;
}

Texture::~Texture() {
    if (backendOwner) backendOwner->releaseTexture(this);
    if (surface_) SDL_FreeSurface(surface_);
}

TextureCache& TextureCache::getInstance() {
    static TextureCache* cache = new TextureCache();
    return *cache;
}

RefPtr<Texture> TextureCache::addImage(const std::string& file) {
    std::string path = (!file.empty() && file[0] == '/')
                           ? file
                           : FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) {
        log("Texture: image \"%s\" not found", file.c_str());
        return nullptr;
    }
    for (auto& entry : textures_)
        if (entry.first == path) return entry.second;
    RefPtr<Texture> texture = Texture::createFromFile(path);
    if (texture) textures_.emplace_back(path, texture);
    return texture;
}

void TextureCache::removeTextureForKey(const std::string& file) {
    std::string path = (!file.empty() && file[0] == '/')
                           ? file
                           : FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) return;
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->first == path) {
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeAll() {
    textures_.clear();
}

}  // namespace engine
