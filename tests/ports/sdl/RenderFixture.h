// Draws the running scene with the real SDL software renderer into an off-screen surface and
// reads pixels back. The view is 320 x 480 pixels over the 320 x 480 design: one pixel per point,
// so design (x, y) is pixel (x, 480 - y).
#pragma once

#include <SDL.h>

#include <memory>

#include "engine/Texture.h"
#include "ports/sdl/DesktopDisplay.h"
#include "ports/sdl/SdlRenderBackend.h"
#include "support/EngineFixture.h"

namespace desktoptest {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

class RenderFixture : public testsupport::EngineFixture {
  protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 480;

    void SetUp() override;
    void TearDown() override;

    void render();
    // The pixel at window pixel (x, y), y down.
    Rgba pixel(int x, int y) const;
    // The pixel under design point (x, y).
    Rgba at(float x, float y) const;

    // A texture of one colour, w x h pixels.
    static engine::RefPtr<engine::Texture> solidTexture(int w, int h, const Rgba& colour);

    std::unique_ptr<desktop::DesktopDisplay> display;
    std::unique_ptr<desktop::SdlRenderBackend> backend;
};

}  // namespace desktoptest
