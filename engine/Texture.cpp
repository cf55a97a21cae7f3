#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>

#include <thread>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PngHeader.h"
#include "engine/Renderer.h"

namespace engine {
namespace {

// Decoded as the PNG whose header was checked, whatever the other decoders would make of it.
// Safe on any thread once SDL_image's PNG support is loaded.
SDL_Surface* decodePng(const std::string& fullPath) {
    SDL_RWops* file = SDL_RWFromFile(fullPath.c_str(), "rb");
    return file ? IMG_LoadTyped_RW(file, 1, "PNG") : nullptr;
}

bool fitsTheLimits(const PngHeader& header) {
    return header.ok && header.width <= Texture::kMaxSide && header.height <= Texture::kMaxSide &&
           static_cast<uint64_t>(header.width) * header.height <= Texture::kMaxPixels;
}

}  // namespace

RefPtr<Texture> Texture::createFromFile(const std::string& fullPath) {
    const PngHeader header = readPngHeaderOfFile(fullPath);
    if (!header.ok) {
        log("Texture: cannot load image \"%s\": %s", fullPath.c_str(), header.error);
        return nullptr;
    }
    if (header.width > kMaxSide || header.height > kMaxSide ||
        static_cast<uint64_t>(header.width) * header.height > kMaxPixels) {
        log("Texture: image \"%s\" is %ux%u pixels, larger than %ux%u or %llu pixels; refused",
            fullPath.c_str(), header.width, header.height, kMaxSide, kMaxSide,
            static_cast<unsigned long long>(kMaxPixels));
        return nullptr;
    }
    SDL_Surface* surface = decodePng(fullPath);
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
    // Full paths come from data files (a sheet's texture, a font's page); a link among them must
    // not lead out of the assets either.
    if (!FileUtils::getInstance().isInsideAssetRoot(path)) {
        log("Texture: image %s is not inside the asset folder; refused", path.c_str());
        for (size_t i = 0; i < kept_.size(); ++i)
            if (kept_[i].path == path) dropKept(i--);
        return nullptr;
    }
    RefPtr<Texture> texture = takeDecodedAhead(path);
    if (!texture) texture = takeKeptPixels(path);
    if (!texture) {
        texture = Texture::createFromFile(path);
        ++decodes_;
    }
    if (texture) textures_.emplace_back(path, texture);
    return texture;
}

bool TextureCache::stampOf(const std::string& path, FileStamp& out) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return false;
    out.size = static_cast<long long>(info.st_size);
    out.modifiedNs = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL +
                     static_cast<long long>(info.st_mtim.tv_nsec);
    return true;
}

void TextureCache::keepPixels(const std::string& path, const Texture& texture) {
    SDL_Surface* surface = texture.getSurface();
    FileStamp stamp;
    if (!surface || !stampOf(path, stamp)) return;
    const size_t bytes = static_cast<size_t>(surface->pitch) * static_cast<size_t>(surface->h);
    if (bytes > kMaxKeptPixelBytes) return;
    for (size_t i = kept_.size(); i-- > 0;)
        if (kept_[i].path == path) dropKept(i);
    // Shared with the texture, which may live on in sprites: nothing writes a file's pixels.
    ++surface->refcount;
    kept_.push_back(KeptPixels{path, stamp, surface, bytes});
    keptBytes_ += bytes;
    while (keptBytes_ > kMaxKeptPixelBytes) dropKept(0);
}

RefPtr<Texture> TextureCache::takeKeptPixels(const std::string& path) {
    for (size_t i = 0; i < kept_.size(); ++i) {
        if (kept_[i].path != path) continue;
        FileStamp now;
        if (!stampOf(path, now) || !(now == kept_[i].stamp)) {
            dropKept(i);
            return nullptr;
        }
        SDL_Surface* surface = kept_[i].surface;
        keptBytes_ -= kept_[i].bytes;
        kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(i));
        // The new texture takes over the kept reference.
        RefPtr<Texture> texture(new Texture());
        texture->surface_ = surface;
        texture->width_ = surface->w;
        texture->height_ = surface->h;
        texture->path_ = path;
        return texture;
    }
    return nullptr;
}

void TextureCache::dropKept(size_t index) {
    SDL_FreeSurface(kept_[index].surface);
    keptBytes_ -= kept_[index].bytes;
    kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(index));
}

void TextureCache::removeTextureForKey(const std::string& file) {
    std::string path = (!file.empty() && file[0] == '/')
                           ? file
                           : FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) return;
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->first == path) {
            keepPixels(path, *it->second);
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::decodeAhead(const std::vector<std::string>& files) {
    dropDecodedAhead();
    std::vector<KeptPixels> wanted;
    for (const std::string& file : files) {
        const std::string path = (!file.empty() && file[0] == '/')
                                     ? file
                                     : FileUtils::getInstance().fullPathForFilename(file);
        if (path.empty() || !FileUtils::getInstance().isInsideAssetRoot(path)) continue;
        bool known = false;
        for (const auto& entry : textures_) known = known || entry.first == path;
        for (const auto& entry : kept_) known = known || entry.path == path;
        for (const auto& entry : wanted) known = known || entry.path == path;
        FileStamp stamp;
        if (known || !stampOf(path, stamp) || !fitsTheLimits(readPngHeaderOfFile(path))) continue;
        wanted.push_back(KeptPixels{path, stamp, nullptr, 0});
    }
    if (wanted.empty()) return;
    // Loaded here, once, so that the threads find it ready.
    IMG_Init(IMG_INIT_PNG);
    std::vector<std::thread> decoders;
    for (KeptPixels& image : wanted) {
        decoders.emplace_back([&image] {
            SDL_Surface* surface = decodePng(image.path);
            if (surface && surface->format->format != SDL_PIXELFORMAT_RGBA32) {
                SDL_Surface* converted =
                    SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
                SDL_FreeSurface(surface);
                surface = converted;
            }
            image.surface = surface;
        });
    }
    for (std::thread& decoder : decoders) decoder.join();
    for (KeptPixels& image : wanted) {
        if (!image.surface) continue;
        ++decodes_;
        image.bytes =
            static_cast<size_t>(image.surface->pitch) * static_cast<size_t>(image.surface->h);
        ahead_.push_back(image);
    }
}

RefPtr<Texture> TextureCache::takeDecodedAhead(const std::string& path) {
    for (size_t i = 0; i < ahead_.size(); ++i) {
        if (ahead_[i].path != path) continue;
        const KeptPixels image = ahead_[i];
        ahead_.erase(ahead_.begin() + static_cast<std::ptrdiff_t>(i));
        FileStamp now;
        if (!stampOf(path, now) || !(now == image.stamp)) {
            SDL_FreeSurface(image.surface);
            return nullptr;
        }
        RefPtr<Texture> texture(new Texture());
        texture->surface_ = image.surface;
        texture->width_ = image.surface->w;
        texture->height_ = image.surface->h;
        texture->path_ = path;
        return texture;
    }
    return nullptr;
}

void TextureCache::dropDecodedAhead() {
    for (const KeptPixels& image : ahead_) SDL_FreeSurface(image.surface);
    ahead_.clear();
}

void TextureCache::removeAll() {
    dropDecodedAhead();
    textures_.clear();
    while (!kept_.empty()) dropKept(kept_.size() - 1);
}

}  // namespace engine
