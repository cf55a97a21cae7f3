#include "engine/Texture.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace engine {

RefPtr<Texture> Texture::createFromPixels(int width, int height, std::vector<uint8_t> rgba,
                                          const std::string& path) {
    if (width < 0 || height < 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        log("Texture: %dx%d pixels do not fit %zu bytes of \"%s\"", width, height, rgba.size(),
            path.c_str());
        return nullptr;
    }
    RefPtr<Texture> texture(new Texture());
    texture->pixels_ = std::move(rgba);
    texture->width_ = width;
    texture->height_ = height;
    texture->path_ = path;
    return texture;
}

Texture::~Texture() {
    if (backendOwner) backendOwner->releaseTexture(this);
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
