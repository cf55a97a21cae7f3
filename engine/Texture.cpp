/*
 * Turns PNG files and raw RGBA buffers into textures and shares one texture per full path while it
 * is cached. A request is answered from the loaded textures, then from images decoded ahead, then
 * from pixels kept after a removal, and only then by decoding the file. Entries of the two middle
 * stores carry a file stamp and are used up by the request that finds them. Decoding ahead uses
 * threads but joins them before it returns, so the cache's containers are touched by the calling
 * thread alone.
 */
#include "engine/Texture.h"

#include <thread>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PngHeader.h"
#include "engine/Renderer.h"

namespace engine {
namespace {

// The product is taken in 64 bits because a 32-bit one could wrap: 65536 x 65536 would come out as
// 0 and pass.
bool fitsTheLimits(const PngHeader& header) {
    return header.ok && header.width <= Texture::kMaxSide && header.height <= Texture::kMaxSide &&
           static_cast<uint64_t>(header.width) * header.height <= Texture::kMaxPixels;
}

}  // namespace

// Header, size limits and chunks are checked before the decoder runs, so an oversized image is
// refused from its header alone.
RefPtr<Texture> Texture::createFromFile(const std::string& fullPath) {
    const PngHeader header = readPngHeaderOfFile(fullPath);
    if (!header.ok) {
        log("Texture: cannot load image \"%s\": %s", fullPath.c_str(), header.error);
        return nullptr;
    }
    if (!fitsTheLimits(header)) {
        log("Texture: image \"%s\" is %ux%u pixels, larger than %ux%u or %llu pixels; refused",
            fullPath.c_str(), header.width, header.height, kMaxSide, kMaxSide,
            static_cast<unsigned long long>(kMaxPixels));
        return nullptr;
    }
    if (const char* error = pngChunkErrorOfFile(fullPath)) {
        log("Texture: cannot load image \"%s\": %s", fullPath.c_str(), error);
        return nullptr;
    }
    return decodePngFile(fullPath, true);
}

// The buffer must hold exactly four bytes per pixel: 2 x 3 needs 24. A zero side is accepted with
// an empty buffer.
RefPtr<Texture> Texture::createFromPixels(int width, int height, std::vector<uint8_t> rgba,
                                          const std::string& path) {
    if (width < 0 || height < 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        log("Texture: %dx%d pixels do not fit %zu bytes of \"%s\"", width, height, rgba.size(),
            path.c_str());
        return nullptr;
    }
    RefPtr<Texture> texture(new Texture());
    // Held as shared, constant data so the cache can keep the pixels after this texture is gone
    // without copying them.
    texture->pixels_ = std::make_shared<const std::vector<uint8_t>>(std::move(rgba));
    texture->width_ = width;
    texture->height_ = height;
    texture->path_ = path;
    return texture;
}

Texture::~Texture() {
    if (backendOwner) backendOwner->releaseTexture(this);
}

TextureCache& TextureCache::getInstance() {
    // Never deleted, so the cached textures are not released during static destruction at exit.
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
        // Erasing moves the next entry into this slot, so the index steps back; at 0 it wraps and
        // the loop's increment brings it back to 0.
        for (size_t i = 0; i < kept_.size(); ++i)
            if (kept_[i].path == path) dropKept(i--);
        return nullptr;
    }
    RefPtr<Texture> texture = takeDecodedAhead(path);
    if (!texture) texture = takeKeptPixels(path);
    if (!texture) {
        texture = Texture::createFromFile(path);
        // Counts failed attempts too. A null result is not cached, so the next request tries the
        // file again.
        ++decodes_;
    }
    if (texture) textures_.emplace_back(path, texture);
    return texture;
}

bool TextureCache::stampOf(const std::string& path, FileStamp& out) {
    return FileUtils::stampAtPath(path, out);
}

void TextureCache::keepPixels(const std::string& path, const Texture& texture) {
    FileStamp stamp;
    if (!texture.pixels_ || !stampOf(path, stamp)) return;
    const size_t bytes = texture.pixels_->size();
    // An image over the whole budget is turned away here; otherwise the eviction below would empty
    // the store, this image included.
    if (bytes > kMaxKeptPixelBytes) return;
    for (size_t i = kept_.size(); i-- > 0;)
        if (kept_[i].path == path) dropKept(i);
    // Shared with the texture, which may live on in sprites.
    kept_.push_back(KeptPixels{path, stamp, texture.pixels_, texture.width_, texture.height_});
    // The oldest entries go first. With a budget of 100, adding 50 to a kept 60 makes 110, so the
    // 60 is dropped and the 50 stays.
    keptBytes_ += bytes;
    while (keptBytes_ > kMaxKeptPixelBytes) dropKept(0);
}

RefPtr<Texture> TextureCache::takeKeptPixels(const std::string& path) {
    for (size_t i = 0; i < kept_.size(); ++i) {
        if (kept_[i].path != path) continue;
        FileStamp now;
        // A changed or unreadable stamp means the pixels may no longer match the file; the entry
        // is dropped and the caller decodes afresh.
        if (!stampOf(path, now) || !(now == kept_[i].stamp)) {
            dropKept(i);
            return nullptr;
        }
        RefPtr<Texture> texture(new Texture());
        texture->pixels_ = kept_[i].pixels;
        texture->width_ = kept_[i].width;
        texture->height_ = kept_[i].height;
        texture->path_ = path;
        // Must come last: it destroys the entry the fields above were read from. The pixels
        // survive through the new texture's share.
        dropKept(i);
        return texture;
    }
    return nullptr;
}

// The size is subtracted before the erase, while the entry still exists. Later entries move down
// by one, which callers' loops must allow for.
void TextureCache::dropKept(size_t index) {
    keptBytes_ -= kept_[index].pixels->size();
    kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(index));
}

void TextureCache::removeTextureForKey(const std::string& file) {
    std::string path = (!file.empty() && file[0] == '/')
                           ? file
                           : FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) return;
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->first == path) {
            // Done before the erase, which may release the last reference to the texture. Sprites
            // still holding it are unaffected, and a later request builds a new texture over the
            // same pixels.
            keepPixels(path, *it->second);
            textures_.erase(it);
            return;
        }
    }
}

// Blocks until the whole batch is decoded. Results of an earlier batch that were not collected are
// discarded first.
void TextureCache::decodeAhead(const std::vector<std::string>& files) {
    dropDecodedAhead();
#ifdef __EMSCRIPTEN__
    // The page has no threads: each image decodes when it is added.
    (void)files;
#else
    std::vector<DecodedAhead> wanted;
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
        // The stamp is taken before decoding, so a file replaced meanwhile can be noticed when the
        // image is collected.
        if (known || !stampOf(path, stamp) || !fitsTheLimits(readPngHeaderOfFile(path)) ||
            pngChunkErrorOfFile(path))
            continue;
        wanted.push_back(DecodedAhead{path, stamp, RefPtr<Texture>()});
    }
    if (wanted.empty()) return;
    Texture::readyDecoder();
    // Each thread touches only its own entry; nothing is logged off the main thread.
    std::vector<std::thread> decoders;
    // The threads hold references into the list, so it must not grow or shrink until all are
    // joined.
    for (DecodedAhead& image : wanted)
        decoders.emplace_back(
            [&image] { image.texture = Texture::decodePngFile(image.path, false); });
    for (std::thread& decoder : decoders) decoder.join();
    // A failed image is left out, so a later request for it decodes through the ordinary path,
    // which reports the error.
    for (DecodedAhead& image : wanted) {
        if (!image.texture) continue;
        ++decodes_;
        ahead_.push_back(image);
    }
#endif
}

RefPtr<Texture> TextureCache::takeDecodedAhead(const std::string& path) {
    for (size_t i = 0; i < ahead_.size(); ++i) {
        if (ahead_[i].path != path) continue;
        // A copy, since the erase below would leave a reference dangling.
        const DecodedAhead image = ahead_[i];
        ahead_.erase(ahead_.begin() + static_cast<std::ptrdiff_t>(i));
        FileStamp now;
        if (!stampOf(path, now) || !(now == image.stamp)) return RefPtr<Texture>();
        return image.texture;
    }
    return RefPtr<Texture>();
}

void TextureCache::dropDecodedAhead() {
    ahead_.clear();
}

// Unlike removing a single texture, this keeps no pixels. Kept entries go through dropKept so the
// byte total returns to zero.
void TextureCache::removeAll() {
    dropDecodedAhead();
    textures_.clear();
    while (!kept_.empty()) dropKept(kept_.size() - 1);
}

}  // namespace engine
