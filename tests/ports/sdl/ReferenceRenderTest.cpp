// Draws the reference scene headless through the runner and compares the screenshot with the
// committed reference image. To accept a deliberate change of the drawing, run this test with
// TWINESTEP_UPDATE_REFERENCE=1, look at tests/fixtures/desktop/reference_scene.png, and commit it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "FixtureAssets.h"
#include "RunDesktop.h"
#include "SceneTestApp.h"
#include "support/ScratchDir.h"

namespace {

// The path points into the source tree, so an accepted update shows up as a changed file ready to
// commit.
constexpr const char* kReference =
    TWINESTEP_SOURCE_DIR "/tests/fixtures/desktop/reference_scene.png";
// Font rasterisers and rounding may move a few edge pixels by a few levels.
constexpr int kChannelTolerance = 24;
// At 360 x 640 there are 230400 pixels, and 0.002 of them is 460.8, cut to 460: 460 differing
// pixels pass and 461 fail.
constexpr double kMismatchShareAllowed = 0.002;

TEST(ReferenceRenderTest, TheSceneLooksLikeTheReference) {
    testsupport::ScratchDir dir;
    const std::string& assets = desktoptest::fixtureAssetDir();
    ASSERT_FALSE(assets.empty());
    desktoptest::writeFile(dir.file("script.txt"), "@3 screenshot scene.png\n");
    desktoptest::SceneTestApp app;
    int code = desktoptest::runDesktopWith(
        {"--headless", "--assets", assets, "--data-dir", dir.file("data"), "--script",
         dir.file("script.txt"), "--screenshot-dir", dir.path()},
        app);
    ASSERT_EQ(code, 0);
    const std::string shot = dir.file("scene.png");

    // The value must begin with 1, so setting the variable to 0 still compares. This stands before
    // the reference is loaded, so the first image can be made while none exists.
    if (const char* update = std::getenv("TWINESTEP_UPDATE_REFERENCE"); update && *update == '1') {
        std::filesystem::copy_file(shot, kReference,
                                   std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "reference image written to " << kReference;
    }

    desktoptest::Image actual, expected;
    ASSERT_TRUE(desktoptest::loadPng(shot, actual));
    ASSERT_TRUE(desktoptest::loadPng(kReference, expected))
        << "no reference image; see the comment at the top";
    // The loops below index both images with the same x and y, so equal sizes must be established
    // first.
    ASSERT_EQ(actual.width, 360);
    ASSERT_EQ(actual.height, 640);
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    int mismatches = 0;
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            const unsigned char* a = actual.at(x, y);
            const unsigned char* e = expected.at(x, y);
            // Alpha is left out. The break counts a pixel once however many channels are off: a
            // difference of 24 still passes, 25 does not.
            for (int c = 0; c < 3; ++c) {
                if (std::abs(a[c] - e[c]) > kChannelTolerance) {
                    ++mismatches;
                    break;
                }
            }
        }
    }
    const int allowed = static_cast<int>(kMismatchShareAllowed * actual.width * actual.height);
    if (mismatches > allowed) {
        // The copy goes outside the scratch folder. With the error code overload a failed copy
        // does not throw, so the mismatch is still reported.
        const std::string kept = TWINESTEP_BINARY_DIR "/reference_scene_actual.png";
        std::error_code ignored;
        std::filesystem::copy_file(shot, kept, std::filesystem::copy_options::overwrite_existing,
                                   ignored);
        ADD_FAILURE() << mismatches << " pixels differ from " << kReference
                      << "; the drawing is kept in " << kept;
    }
}

}  // namespace
