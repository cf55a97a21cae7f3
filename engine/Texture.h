// An image in memory (RGBA, straight alpha) that sprites and labels draw from. A render backend
// may keep its own copy (a GPU texture); it is told when the image changes or goes away.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/AssetSource.h"
#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class RenderBackend;

class Texture : public Ref {
  public:
    // Images larger than any real sheet are refused before their pixels are decoded: a few bytes
    // of a file can declare gigabytes of pixels.
    static constexpr uint32_t kMaxSide = 8192;
    static constexpr uint64_t kMaxPixels = 4096ull * 4096ull;  // 64 MB of RGBA

    // Loads a PNG file (full path) whose header gives at most kMaxSide by kMaxSide and at most
    // kMaxPixels pixels. Null, with a log line naming the file, when it fails.
    static RefPtr<Texture> createFromFile(const std::string& fullPath);
    // `rgba` holds width * height * 4 bytes, rows from the top. Null (logged) when the sizes
    // disagree.
    static RefPtr<Texture> createFromPixels(int width, int height, std::vector<uint8_t> rgba,
                                            const std::string& path = std::string());
    ~Texture() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // RGBA rows from the top, getPixelsWide() * 4 bytes each; null for an empty image.
    const uint8_t* getPixels() const {
        return pixels_ && !pixels_->empty() ? pixels_->data() : nullptr;
    }
    const std::string& getPath() const { return path_; }
    // Counts changes of the pixels, so a backend knows when its copy is stale.
    uint32_t getVersion() const { return version_; }

    // A backend's copy of this texture; one backend at a time.
    void* backendHandle = nullptr;
    RenderBackend* backendOwner = nullptr;
    uint32_t backendVersion = 0;

  private:
    friend class TextureCache;
    Texture() = default;
    // The build's image decoder (libpng on the desktop, stb_image in the browser), given a
    // file whose PNG header passed the limits.
    // A failure is logged only when `logFailure` (decoding off the main thread logs nothing).
    static RefPtr<Texture> decodePngFile(const std::string& fullPath, bool logFailure);
    // Loads what the decoder needs before decodePngFile runs on several threads at once.
    static void readyDecoder();

    // Shared with the texture cache's kept pixels; nothing writes a file's pixels once decoded.
    std::shared_ptr<const std::vector<uint8_t>> pixels_;
    int width_ = 0;
    int height_ = 0;
    std::string path_;
    uint32_t version_ = 1;
};

// Textures loaded from files, shared by path.
//
// The decoded pixels of a texture the cache forgets are kept (up to kMaxKeptPixelBytes, the
// oldest going first), so an image that is dropped and loaded again, as a screen's sheet is each
// time the screen comes back, is not decoded again while its file is unchanged.
class TextureCache {
  public:
    static constexpr size_t kMaxKeptPixelBytes = 32u << 20;

    static TextureCache& getInstance();
    // `file` is looked up on the asset search paths unless it is already a full path, which must
    // lie inside the asset folder (links resolved).
    RefPtr<Texture> addImage(const std::string& file);
    // Decodes these images at once, each on a thread of its own, for the addImage calls to come,
    // which then take the pixels instead of decoding. Nothing is logged here: an image that is
    // missing, refused or broken is left to addImage, which says so as it always does. Images
    // decoded ahead and not yet added are dropped by the next call.
    void decodeAhead(const std::vector<std::string>& files);
    // Forgets a cached image (frames and sprites that hold it keep it alive); an unknown name is
    // ignored.
    void removeTextureForKey(const std::string& file);
    // Forgets every image, kept pixels too.
    void removeAll();

    // Images decoded from their files so far, and the bytes of pixels kept for forgotten ones.
    long getDecodeCount() const { return decodes_; }
    size_t getKeptPixelBytes() const { return keptBytes_; }

  private:
    using FileStamp = AssetStamp;
    struct KeptPixels {
        std::string path;
        FileStamp stamp;
        std::shared_ptr<const std::vector<uint8_t>> pixels;
        int width;
        int height;
    };
    static bool stampOf(const std::string& path, FileStamp& out);
    void keepPixels(const std::string& path, const Texture& texture);
    RefPtr<Texture> takeKeptPixels(const std::string& path);
    void dropKept(size_t index);
    RefPtr<Texture> takeDecodedAhead(const std::string& path);
    void dropDecodedAhead();

    std::vector<std::pair<std::string, RefPtr<Texture>>> textures_;
    std::vector<KeptPixels> kept_;  // oldest first
    struct DecodedAhead {
        std::string path;
        FileStamp stamp;
        RefPtr<Texture> texture;
    };
    std::vector<DecodedAhead> ahead_;
    size_t keptBytes_ = 0;
    long decodes_ = 0;
};

}  // namespace engine
