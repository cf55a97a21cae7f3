/*
 * Builds the world that front-end screen tests run in and gives them helpers for driving it.
 * Set-up points the settings at a temporary folder and the assets at the source tree, then loads
 * the sprite sheets and brings up the recording Java host. The helpers turn a node into a tap at
 * its centre and step frames so that scene changes take effect. Reading the host's calls also uses
 * them up, so two counts in a row look at different stretches of time.
 */
#include "FrontFixture.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "VideoAd/VideoAdUtil_Android.h"
#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "engine/store/SettingsStore.h"
#include "ports/jvm/JavaHost.h"
#include "support/TestJavaHost.h"

namespace fronttest {
namespace {

bool startJavaHost() {
    return testsupport::startJavaHostOnce(
        {{"twinestep.host.record", "true"}, {"twinestep.video.length", "0"}});
}

}  // namespace

// The data folder is set before anything else, so progress is read and written there and not in a
// real save.
void FrontFixture::SetUp() {
    EngineFixture::SetUp();
    ASSERT_FALSE(dataDir_.path().empty());
    engine::SettingsStore::setDataDir(dataDir_.path());

    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setAssetRoot(std::string(TWINESTEP_SOURCE_DIR) + "/assets");
    files.setSearchPaths({"data", "fonts", "images", "sounds"});
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet :
         {"main_gameimage.plist", "ending_gameimage.plist", "splash_gameimage.plist"}) {
        // The cache is one shared instance, so a sheet that is already loaded is not read again.
        if (!frames.isSheetLoaded(sheet)) {
            ASSERT_TRUE(frames.addSpriteFramesWithFile(sheet)) << sheet;
        }
    }
    // Drops earlier sound calls, so a test finds only those made after set-up.
    engine::AudioEngine::getInstance().clearCalls();

    ASSERT_TRUE(startJavaHost()) << "the desktop Java host is needed (a JDK and the host jar)";
    testsupport::resetRecordingJavaHost();
}

// The settings are closed last, after the base fixture and the video delegate are gone.
void FrontFixture::TearDown() {
    EngineFixture::TearDown();
    VideoAdUtil_Android::getStaticInstance().destroyDelegate();
    engine::SettingsStore::getInstance().close();
}

void FrontFixture::show(const engine::RefPtr<engine::Scene>& next) {
    ASSERT_TRUE(next);
    engine::Director::getInstance().replaceScene(next.get());
    step();
}

// With the default of 120 this runs at most 121 frames, the first one included.
void FrontFixture::finishTransition(int maxFrames) {
    step();  // a replacement asked for starts with the next frame
    for (int i = 0; i < maxFrames && engine::Director::getInstance().isInTransition(); ++i) step();
}

// Half the content size is the centre in the node's own space; the conversion then accounts for
// where its parents stand.
engine::Vec2 FrontFixture::worldCentre(const engine::Node* node) const {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
}

void FrontFixture::tapNode(const engine::Node* node) {
    const engine::Vec2 centre = worldCentre(node);
    tap(centre.x, centre.y);
}

std::vector<std::string> FrontFixture::hostCalls() {
    return desktop::JavaHost::takeCalls();
}

int FrontFixture::count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// Takes the whole record to count one line. To count two different lines, call hostCalls once and
// pass the result to count.
int FrontFixture::countHostCalls(const std::string& line) {
    return count(hostCalls(), line);
}

}  // namespace fronttest
