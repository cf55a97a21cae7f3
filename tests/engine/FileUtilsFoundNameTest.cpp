// A name found once is answered again without walking its links (each walk is a realpath, a
// readlink per component), for as long as it leads to the same file under the same root and
// search paths; any change there is looked up afresh, refusals and log lines as before.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "support/ScratchAssetRoot.h"
#include "support/ScratchDir.h"

namespace {

std::atomic<int> linkWalks{0};

}  // namespace

// Every realpath of this test program comes here first and is counted.
extern "C" char* realpath(const char* path, char* resolved) {
    using Realpath = char* (*)(const char*, char*);
    static const Realpath real = reinterpret_cast<Realpath>(::dlsym(RTLD_NEXT, "realpath"));
    ++linkWalks;
    return real(path, resolved);
}

namespace {

using engine::FileUtils;

class FileUtilsFoundNameTest : public ::testing::Test {
  protected:
    void SetUp() override { assets_.point({"images", "data"}); }
    void TearDown() override { assets_.restore(); }
    static FileUtils& files() { return FileUtils::getInstance(); }
    // The lookup's answer and how many link walks it made.
    std::pair<std::string, int> lookUp(const std::string& name) {
        linkWalks = 0;
        std::string path = files().fullPathForFilename(name);
        return {path, linkWalks.load()};
    }

    testsupport::ScratchAssetRoot assets_;
    testsupport::ScratchDir outside_;
};

TEST_F(FileUtilsFoundNameTest, ASecondLookupOfTheSameFileWalksNoLinks) {
    const std::string sheet = assets_.write("images/sheet.png", "png");
    const auto first = lookUp("sheet.png");
    EXPECT_EQ(first.first, sheet);
    EXPECT_GT(first.second, 0);
    EXPECT_EQ(lookUp("sheet.png"), std::make_pair(sheet, 0));
    // Another name is walked once, then remembered as well.
    const std::string table = assets_.write("data/stages.plist", "plist");
    EXPECT_GT(lookUp("stages.plist").second, 0);
    EXPECT_EQ(lookUp("stages.plist"), std::make_pair(table, 0));
    EXPECT_EQ(lookUp("sheet.png"), std::make_pair(sheet, 0));
}

TEST_F(FileUtilsFoundNameTest, AChangedFileRootOrSearchPathIsLookedUpAfresh) {
    engine::LogCapture capture(true);
    const std::string inImages = assets_.write("images/both.txt", "images");
    const std::string inData = assets_.write("data/both.txt", "data");
    ASSERT_EQ(lookUp("both.txt").first, inImages);

    // New search paths: the data folder comes first now.
    files().setSearchPaths({"data", "images"});
    EXPECT_EQ(lookUp("both.txt").first, inData);

    // The file gone: the next one on the paths.
    ASSERT_EQ(::unlink(inData.c_str()), 0);
    EXPECT_EQ(lookUp("both.txt").first, inImages);

    // The file swapped for a link that leads out of the root: refused, with its line.
    const std::string secret = outside_.write("secret.txt", "secret");
    ASSERT_EQ(::unlink(inImages.c_str()), 0);
    ASSERT_EQ(::symlink(secret.c_str(), inImages.c_str()), 0);
    EXPECT_EQ(lookUp("both.txt").first, "");
    EXPECT_TRUE(capture.contains("leads out of the asset folder"));

    // Another root with the same names.
    const std::string other = outside_.write("images/both.txt", "other root");
    files().setAssetRoot(outside_.path());
    EXPECT_EQ(lookUp("both.txt").first, other);
}

}  // namespace
