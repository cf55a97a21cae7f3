// An image in memory (RGBA, straight alpha) that sprites and labels draw from. A render backend
// may keep its own copy (a GPU texture); it is told when the image changes or goes away.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

struct SDL_Surface;

namespace engine {

class RenderBackend;

class Texture : public Ref {
  public:
    // Loads an image file (full path). Null, with a log line naming the file, when it fails.
    // Defined by the build's image decoder (SDL_image on the desktop, stb_image in the browser).
    static RefPtr<Texture> createFromFile(const std::string& fullPath);
    // Takes ownership of the surface (converted to RGBA32 when needed). SDL builds only.
    static RefPtr<Texture> createFromSurface(SDL_Surface* surface);
    // `rgba` holds width * height * 4 bytes, rows from the top. Null (logged) when the sizes
    // disagree.
    static RefPtr<Texture> createFromPixels(int width, int height, std::vector<uint8_t> rgba,
                                            const std::string& path = std::string());
    ~Texture() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // RGBA rows from the top, getPixelsWide() * 4 bytes each; null for an empty image.
    const uint8_t* getPixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }
    const std::string& getPath() const { return path_; }
    // Counts changes of the pixels, so a backend knows when its copy is stale.
    uint32_t getVersion() const { return version_; }

    // A backend's copy of this texture; one backend at a time.
    void* backendHandle = nullptr;
    RenderBackend* backendOwner = nullptr;
    uint32_t backendVersion = 0;

  private:
    Texture() = default;
    std::vector<uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    std::string path_;
    uint32_t version_ = 1;
};

// Textures loaded from files, shared by path.
class TextureCache {
  public:
    static TextureCache& getInstance();
    // `file` is looked up on the asset search paths unless it is already a full path.
    RefPtr<Texture> addImage(const std::string& file);
    // Forgets a cached image (frames and sprites that hold it keep it alive); an unknown name is
    // ignored.
    void removeTextureForKey(const std::string& file);
    void removeAll();

  private:
    std::vector<std::pair<std::string, RefPtr<Texture>>> textures_;
};

}  // namespace engine
