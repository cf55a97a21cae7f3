// The start message as a player sees it: for every skin on every mechanic the run is drawn by
// the SDL software renderer while the message fades in, holds, changes to the best and fades
// out, and the text's contrast is measured from the pixels of its glyphs against the pixels
// right around them. One held frame per case is kept under the build folder
// (screenshots/start-message/), with every frame that reads too poorly.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameConstants.h"
#include "RunFixture.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "game/StageLayer.h"
#include "ports/sdl/DesktopDisplay.h"
#include "ports/sdl/SdlRenderBackend.h"
#include "progress/PrivateUserDefault.h"
#include "support/SteeringBot.h"

namespace runtest {
namespace {

namespace fs = std::filesystem;

constexpr int kPixelsPerPoint = 2;
constexpr int kWidth = 320 * kPixelsPerPoint;
constexpr int kHeight = 480 * kPixelsPerPoint;
// The message's height on the screen, where the head is steered so its rope passes under it.
constexpr float kMessageY = 360.f;
constexpr int kHeldOpacity = 229;
// Frames of a fade are measured from this opacity on (60 %); held frames every few frames.
constexpr int kFadeMeasuredFrom = 153;
constexpr int kHeldFrameStride = 12;
// Contrast ratios (relative luminance, as for text on the web): held text at least that of
// body text; text still fading at least that of large text.
constexpr double kHeldContrast = 4.5;
constexpr double kFadingContrast = 3.0;
// A pixel belongs to a glyph's core from this much coverage, and to its surround when it has
// none and lies this many pixels from a glyph.
constexpr int kCoreCoverage = 192;
constexpr int kEdgeCoverage = 64;
constexpr int kNoCoverage = 8;
constexpr int kSurroundReach = 4;
// The surround's share allowed to read worse than the threshold (stray antialiased edges).
constexpr double kPoorSurroundShare = 0.1;

struct Pixels {
    std::vector<Uint8> rgba;
    const Uint8* at(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
    }
};

double channelToLinear(Uint8 value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const Uint8* p) {
    return 0.2126 * channelToLinear(p[0]) + 0.7152 * channelToLinear(p[1]) +
           0.0722 * channelToLinear(p[2]);
}

double contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

struct Reading {
    double contrast = 0.0;
    int corePixels = 0;
    int surroundPixels = 0;
};

// The message is read piece by piece, and one stroke may lie over a road tile while the next
// lies over the field or the rope: each surrounding pixel is held against the glyph pixels
// nearest to it (their mean luminance). The reading is the contrast that all but
// kPoorSurroundShare of the surround reaches.
Reading readText(const Pixels& frame, const Pixels& mask) {
    constexpr int kGlyphReach = kSurroundReach + 2;
    const auto index = [](int x, int y) { return static_cast<size_t>(y) * kWidth + x; };
    std::vector<double> glyph(static_cast<size_t>(kWidth) * kHeight, -1.0);
    std::vector<bool> nearGlyph(glyph.size(), false);
    Reading reading;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int coverage = mask.at(x, y)[0];
            if (coverage >= kCoreCoverage) {
                glyph[index(x, y)] = luminance(frame.at(x, y));
                ++reading.corePixels;
            }
            if (coverage < kEdgeCoverage) continue;
            for (int ny = std::max(0, y - kSurroundReach);
                 ny <= std::min(kHeight - 1, y + kSurroundReach); ++ny) {
                for (int nx = std::max(0, x - kSurroundReach);
                     nx <= std::min(kWidth - 1, x + kSurroundReach); ++nx)
                    nearGlyph[index(nx, ny)] = true;
            }
        }
    }
    std::vector<double> surround;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (!nearGlyph[index(x, y)] || mask.at(x, y)[0] > kNoCoverage) continue;
            double sum = 0.0;
            int count = 0;
            for (int ny = std::max(0, y - kGlyphReach);
                 ny <= std::min(kHeight - 1, y + kGlyphReach); ++ny) {
                for (int nx = std::max(0, x - kGlyphReach);
                     nx <= std::min(kWidth - 1, x + kGlyphReach); ++nx) {
                    const double l = glyph[index(nx, ny)];
                    if (l < 0.0) continue;
                    sum += l;
                    ++count;
                }
            }
            if (count == 0) continue;
            surround.push_back(contrast(sum / count, luminance(frame.at(x, y))));
        }
    }
    reading.surroundPixels = static_cast<int>(surround.size());
    if (surround.empty()) return reading;
    const size_t poor = static_cast<size_t>(kPoorSurroundShare * surround.size());
    std::nth_element(surround.begin(), surround.begin() + poor, surround.end());
    reading.contrast = surround[poor];
    return reading;
}

struct MechanicCase {
    int type;
    int option;
};
void PrintTo(const MechanicCase& c, std::ostream* os) {
    *os << "type " << c.type << ", option " << c.option;
}

class StartMessageLegibilityTest
    : public RunFixture,
      public ::testing::WithParamInterface<std::tuple<int, MechanicCase>> {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        std::string error;
        display = desktop::DesktopDisplay::openOffscreen(kWidth, kHeight, error);
        ASSERT_TRUE(display) << error;
        backend = std::make_unique<desktop::SdlRenderBackend>(display->getRenderer());
    }
    void TearDown() override {
        engine::Director::getInstance().reset();
        backend.reset();
        display.reset();
        RunFixture::TearDown();
    }

    engine::Label* message() const {
        return game()->getChildByTag<engine::Label>(GameScene::kTagStartMessage);
    }

    Pixels draw() {
        engine::Director::getInstance().drawFrame(*backend);
        Pixels pixels;
        pixels.rgba.resize(static_cast<size_t>(kWidth) * kHeight * 4);
        EXPECT_EQ(SDL_RenderReadPixels(display->getRenderer(), nullptr, SDL_PIXELFORMAT_RGBA32,
                                       pixels.rgba.data(), kWidth * 4),
                  0);
        return pixels;
    }

    // Where the message's glyphs are: the same text, font and place drawn white on black over
    // everything, whatever the message itself is drawn with.
    Pixels glyphMask(const engine::Label& shown) {
        engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        engine::RefPtr<engine::LayerColor> cover =
            engine::LayerColor::create(engine::Color4B(0, 0, 0, 255));
        engine::RefPtr<engine::Label> copy = engine::Label::createWithTTF(
            shown.getString(), kMainFont, shown.getFontSize(), shown.getAlignment());
        EXPECT_TRUE(copy);
        copy->setPosition(shown.getParent()->convertToWorldSpace(shown.getPosition()));
        copy->setAnchorPoint(shown.getAnchorPoint());
        copy->setScale(shown.getScale());
        scene->addChild(cover.get(), kCoverZ, kCoverZ);
        scene->addChild(copy.get(), kCoverZ + 1, kCoverZ + 1);
        Pixels mask = draw();
        copy->removeFromParent();
        cover->removeFromParent();
        return mask;
    }

    void save(const std::string& name) {
        const fs::path dir = fs::path(TWINESTEP_BINARY_DIR) / "screenshots" / "start-message";
        fs::create_directories(dir);
        std::string error;
        EXPECT_TRUE(display->saveScreenshot((dir / (name + ".png")).string(), error)) << error;
    }

    static constexpr int kCoverZ = 10000;
    std::unique_ptr<desktop::DesktopDisplay> display;
    std::unique_ptr<desktop::SdlRenderBackend> backend;
};

TEST_P(StartMessageLegibilityTest, ReadsOverWhateverIsDrawnUnderItThroughItsWholeLife) {
    const int skin = std::get<0>(GetParam());
    const MechanicCase mechanic = std::get<1>(GetParam());
    // A best below the target: the message shows the target, then the best.
    useStages({{1, mechanic.type, 1000, mechanic.option}});
    PrivateUserDefault::setUnlockedSkin(1, skin);
    PrivateUserDefault::setCurrentSkin(1, skin);
    PrivateUserDefault::setBestScoreWithStage(1, 5);
    ASSERT_NE(startStage(1), nullptr);
    ASSERT_EQ(game()->getSkinColorId(), skin);
    startRun();
    // Nothing but the message's own life may end what is measured: the head cannot die, and it
    // is steered to the message's height so its rope passes under the text.
    stage()->showGoalLine();
    stage()->hideGoalLine();
    testsupport::SteeringBot bot;

    const std::string name =
        "skin" + std::to_string(skin) + "-type" + std::to_string(mechanic.type);
    std::map<std::string, Pixels> masks;
    int measured = 0, held = 0, lastMeasuredFrame = -kHeldFrameStride;
    bool seen = false, savedHeld = false;
    for (int frame = 0; frame < 300; ++frame) {
        if (engine::Label* shown = message()) {
            seen = true;
            const int opacity = shown->getDisplayedOpacity();
            const bool holding = opacity == kHeldOpacity;
            const bool fading = opacity >= kFadeMeasuredFrom && !holding;
            if (fading || (holding && frame - lastMeasuredFrame >= kHeldFrameStride)) {
                lastMeasuredFrame = frame;
                const Pixels shot = draw();
                if (!savedHeld && holding) {
                    save(name);
                    savedHeld = true;
                }
                if (!masks.count(shown->getString())) masks[shown->getString()] = glyphMask(*shown);
                const Reading reading = readText(shot, masks[shown->getString()]);
                ASSERT_GT(reading.corePixels, 100) << "the glyphs were not found";
                ASSERT_GT(reading.surroundPixels, 100);
                const double wanted = holding ? kHeldContrast : kFadingContrast;
                EXPECT_GE(reading.contrast, wanted)
                    << name << ", frame " << frame << ", opacity " << opacity << ", text \""
                    << shown->getString() << "\"";
                if (reading.contrast < wanted) {
                    engine::Director::getInstance().drawFrame(*backend);
                    save(name + "-frame" + std::to_string(frame));
                }
                ++measured;
                held += holding ? 1 : 0;
            }
        } else if (seen) {
            break;
        }
        bot.steer(*stage(), kMessageY);
        step();
    }
    ASSERT_TRUE(seen) << "no start message";
    EXPECT_EQ(masks.size(), 2u) << "both texts are measured";
    EXPECT_GE(held, 8);
    EXPECT_GE(measured, held + 8) << "frames of every fade are measured";
    EXPECT_FALSE(stage()->getIsGameEnd());
}

// The first row of each mechanic in the game's stage table.
INSTANTIATE_TEST_SUITE_P(
    EverySkinOnEveryMechanic, StartMessageLegibilityTest,
    ::testing::Combine(::testing::Range(0, 10),
                       ::testing::Values(MechanicCase{1, 1}, MechanicCase{2, 0}, MechanicCase{3, 0},
                                         MechanicCase{4, 0}, MechanicCase{5, 0}, MechanicCase{6, 0},
                                         MechanicCase{7, 0}, MechanicCase{8, 0}, MechanicCase{9, 0},
                                         MechanicCase{10, 0})),
    [](const ::testing::TestParamInfo<std::tuple<int, MechanicCase>>& info) {
        return "Skin" + std::to_string(std::get<0>(info.param)) + "Type" +
               std::to_string(std::get<1>(info.param).type);
    });

}  // namespace
}  // namespace runtest
