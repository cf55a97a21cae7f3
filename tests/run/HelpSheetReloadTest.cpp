// Each pre-game help layer loads its sprite sheet and drops it when it goes; the engine keeps
// the decoded pixels, so the next help layer, one run later, does not decode the image again.
#include <gtest/gtest.h>

#include "RunFixture.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "screens/HelpLayer.h"

namespace runtest {
namespace {

class HelpSheetReloadTest : public RunFixture {};

TEST_F(HelpSheetReloadTest, TheNextHelpLayerDoesNotDecodeItsSheetAgain) {
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    long decodesAfterFirst = 0;
    for (int run = 0; run < 3; ++run) {
        engine::RefPtr<engine::Scene> scene = engine::Scene::create();
        engine::Director::getInstance().replaceScene(scene.get());
        step();
        {
            engine::RefPtr<HelpLayer> help = HelpLayer::create(StageData{7, 1, 10, 1}, false);
            ASSERT_TRUE(help);
            scene->addChild(help.get(), 8, 8);
            step();
            if (run == 0) decodesAfterFirst = textures.getDecodeCount();
            EXPECT_EQ(textures.getDecodeCount(), decodesAfterFirst) << "run " << run;
            help->removeFromParent(true);
        }
        // Gone with its layer, as before; only the pixels stay.
        EXPECT_GT(textures.getKeptPixelBytes(), 0u);
    }
}

}  // namespace
}  // namespace runtest
