/*
 * Checks how a file name becomes a full path under the asset root, and which names, search paths
 * and links are turned down on the way. A name is checked as text first, then tried in each search
 * path in order and in the root itself, and a file that is found must still lie inside the root
 * once its links are resolved. Reading files and property lists builds on that same lookup. The
 * object under test is shared by the process, so the fixture points it at a scratch folder and
 * restores it after each test. Refusals are seen twice, as an empty answer and as a log line.
 */
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "support/ScratchAssetRoot.h"
#include "support/ScratchDir.h"

using engine::FileUtils;

namespace {

// Points the shared FileUtils at a scratch asset root for one test and puts it back afterwards.
class FileUtilsTest : public ::testing::Test {
  protected:
    // The order matters: data is searched before images, and several expectations below depend on
    // it.
    void SetUp() override { assets_.point({"data", "images"}); }
    void TearDown() override { assets_.restore(); }
    static FileUtils& files() { return FileUtils::getInstance(); }

    testsupport::ScratchAssetRoot assets_;
};

TEST_F(FileUtilsTest, LooksInTheSearchPathsInOrderThenInTheRoot) {
    assets_.write("data/both.txt", "data");
    assets_.write("images/both.txt", "images");
    assets_.write("images/only-images.txt", "images");
    assets_.write("root.txt", "root");

    EXPECT_EQ(files().fullPathForFilename("both.txt"), assets_.file("data/both.txt"));
    EXPECT_EQ(files().fullPathForFilename("only-images.txt"),
              assets_.file("images/only-images.txt"));
    // Neither search path holds this file, so the answer shows the root being tried after them.
    EXPECT_EQ(files().fullPathForFilename("root.txt"), assets_.file("root.txt"));

    // Swapping the order with the same files on disk must swap the answer, so an earlier result
    // for this name may not be reused.
    files().setSearchPaths({"images", "data"});
    EXPECT_EQ(files().fullPathForFilename("both.txt"), assets_.file("images/both.txt"));
}

TEST_F(FileUtilsTest, AnswersNothingForMissingFilesAndFolders) {
    assets_.write("data/sub/file.txt", "x");
    engine::LogCapture capture(true);
    EXPECT_EQ(files().fullPathForFilename("missing.txt"), "");
    EXPECT_FALSE(files().isFileExist("missing.txt"));
    EXPECT_FALSE(files().isFileExist("sub"));  // a folder is not a file
    EXPECT_TRUE(files().isFileExist("sub/file.txt"));
    // Filled beforehand to show that a failed read empties the caller's string instead of leaving
    // old content in it.
    std::string content = "stale";
    EXPECT_FALSE(files().readFile("missing.txt", content));
    EXPECT_EQ(content, "");
    EXPECT_TRUE(capture.contains("missing.txt not found on the search paths"));
}

TEST_F(FileUtilsTest, ReadsWholeFilesWithTheirBytes) {
    // The length is given because the text has a NUL after the "a", where a plain literal would
    // end. The six bytes also hold a CR LF pair, which must come back unconverted.
    const std::string bytes("a\0b\r\nc", 6);
    assets_.write("data/bytes.bin", bytes);
    std::string content;
    ASSERT_TRUE(files().readFile("bytes.bin", content));
    EXPECT_EQ(content, bytes);
}

// Inherits the fixture above, so each refused name runs against a freshly pointed asset root.
class FileUtilsRefusalTest : public FileUtilsTest,
                             public ::testing::WithParamInterface<const char*> {};

TEST_P(FileUtilsRefusalTest, RefusesNamesThatLeaveTheAssetRoot) {
    assets_.write("data/inner/x", "inner");
    // This file really exists one level above data, so an empty answer for "../x" comes from the
    // refusal and not from a missing file.
    assets_.write("x", "reachable only by leaving data/");
    engine::LogCapture capture(true);
    const std::string name = GetParam();
    EXPECT_EQ(files().fullPathForFilename(name), "");
    EXPECT_FALSE(files().isFileExist(name));
    // Joining applies the same rule to the name as the lookup does, so code that builds paths by
    // hand gets an empty result too.
    EXPECT_EQ(FileUtils::joinInside(assets_.path(), name), "");
    EXPECT_TRUE(capture.contains("refused")) << name;
}

// A ".." component is refused wherever it stands, even in "inner/../x", which would end up back
// inside data. The empty name is refused as well.
INSTANTIATE_TEST_SUITE_P(Names, FileUtilsRefusalTest,
                         ::testing::Values("../x", "/etc/passwd", "inner/../../x", "..", "a/..",
                                           "inner/../x", ""));

TEST_F(FileUtilsTest, RefusesANameWithAnEmbeddedNul) {
    assets_.write("data/x", "x");
    engine::LogCapture capture(true);
    // The length of 19 keeps the NUL and all that follows it. A name cut at the NUL would be "x",
    // which exists in data, so the lookup must look at the whole string to refuse it.
    EXPECT_EQ(files().fullPathForFilename(std::string("x\0/../../etc/passwd", 19)), "");
    EXPECT_TRUE(capture.contains("NUL"));
}

// Two dots count only as a whole path component, not as part of a name such as "..hidden" or
// "a..b". A leading "./" is accepted and stays in the answer as written.
TEST_F(FileUtilsTest, NamesWithDotsThatStayInsideAreFine) {
    assets_.write("data/..hidden", "1");
    assets_.write("data/a..b/c", "2");
    EXPECT_EQ(files().fullPathForFilename("..hidden"), assets_.file("data/..hidden"));
    EXPECT_EQ(files().fullPathForFilename("a..b/c"), assets_.file("data/a..b/c"));
    EXPECT_EQ(files().fullPathForFilename("./a..b/c"), assets_.file("data/./a..b/c"));
}

TEST_F(FileUtilsTest, SearchPathsThatLeaveTheRootAreDropped) {
    engine::LogCapture capture(true);
    files().setSearchPaths({"data", "../elsewhere", "/etc", "fonts/", ""});
    // Three of the five entries remain in their order. "fonts/" loses its slash, and the empty
    // entry is kept, unlike an empty file name, which is refused.
    EXPECT_EQ(files().getSearchPaths(), (std::vector<std::string>{"data", "fonts", ""}));
    // One line for each dropped entry, "../elsewhere" and "/etc".
    EXPECT_EQ(capture.count("search path"), 2);
}

TEST_F(FileUtilsTest, ReadsPropertyListsOfTheExpectedRoot) {
    assets_.write("data/list.plist",
                  "<plist><array><integer>1</integer><integer>2</integer></array></plist>");
    assets_.write("data/map.plist", "<plist><dict><key>k</key><string>v</string></dict></plist>");
    engine::LogCapture capture(true);

    engine::ValueVector list = files().getValueVectorFromFile("list.plist");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].asInt(), 2);
    EXPECT_EQ(files().getValueMapFromFile("map.plist").at("k").asString(), "v");
    // Checked before the mismatches below, because the capture keeps collecting and their lines
    // would hide an unwanted one from a good read.
    EXPECT_TRUE(capture.lines().empty());

    // A list of the wrong kind gives an empty container and a log line, so callers need no
    // separate error path, but cannot tell it from an empty list by the result alone.
    EXPECT_TRUE(files().getValueMapFromFile("list.plist").empty());
    EXPECT_TRUE(capture.contains("list.plist: the root of the property list is not a dictionary"));
    EXPECT_TRUE(files().getValueVectorFromFile("map.plist").empty());
    EXPECT_TRUE(capture.contains("map.plist: the root of the property list is not an array"));
    EXPECT_TRUE(files().getValueVectorFromFile("none.plist").empty());
    EXPECT_TRUE(capture.contains("none.plist not found"));
}

TEST(FileUtilsPathTest, JoinsAndSplitsPaths) {
    EXPECT_EQ(FileUtils::joinInside("fonts", "page.png"), "fonts/page.png");
    EXPECT_EQ(FileUtils::joinInside("fonts/", "page.png"), "fonts/page.png");
    // An empty folder adds no slash, as "/page.png" would turn a relative name into an absolute
    // one.
    EXPECT_EQ(FileUtils::joinInside("", "page.png"), "page.png");
    EXPECT_EQ(FileUtils::directoryOf("a/b/c.plist"), "a/b");
    EXPECT_EQ(FileUtils::directoryOf("c.plist"), "");
    // The folder of a file directly under the filesystem root stays "/", which keeps it apart from
    // the empty answer for a bare name.
    EXPECT_EQ(FileUtils::directoryOf("/c.plist"), "/");
}

// Links inside the asset folder are followed only while they stay inside it: names are checked
// for ".." and absolute paths, but a link needs neither to lead out.
TEST_F(FileUtilsTest, RefusesFilesThatALinkLeadsOutOfTheAssetFolder) {
    testsupport::ScratchDir outside;
    outside.write("secret/stages.plist", "outside");
    outside.write("lone.png", "outside");
    // Writing this first also creates the images folder that some of the links go into. Nothing
    // may be written under data here, because symlink fails when the name already exists and data
    // itself is to be a link.
    assets_.write("images/real.png", "inside");
    struct Link {
        std::string target, name;
    };
    const Link links[] = {
        {outside.file("secret"), assets_.file("data")},
        {outside.file("lone.png"), assets_.file("images/lone.png")},
        {assets_.file("images/real.png"), assets_.file("images/alias.png")},
        {"../images/real.png", assets_.file("relative.png")},
        {"/", assets_.file("images/everything")},
    };
    for (const Link& link : links)
        ASSERT_EQ(::symlink(link.target.c_str(), link.name.c_str()), 0) << link.name;

    struct Case {
        const char* name;
        bool found;
    };
    const Case cases[] = {
        {"stages.plist", false},  // through a linked folder
        {"lone.png", false},      // a linked file
        {"everything/etc/passwd", false},
        {"alias.png", true},  // a link that stays inside
        {"real.png", true},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that a refusal logged for one name cannot satisfy or
        // spoil the check of the next.
        engine::LogCapture capture(true);
        EXPECT_EQ(files().fullPathForFilename(c.name).empty(), !c.found) << c.name;
        // The log line must appear exactly when the name is refused; a link that stays inside
        // gives neither an empty answer nor a warning.
        EXPECT_EQ(capture.contains("leads out of the asset folder"), !c.found) << c.name;
    }
}

// A folder beside the asset folder whose name merely begins with the asset folder's name is
// outside it all the same.
TEST_F(FileUtilsTest, RefusesASiblingFolderThatSharesTheAssetFoldersNameReachedByALink) {
    testsupport::ScratchDir parent;
    parent.write("assets/images/real.png", "inside");
    // The path of "assets-private" starts with the full text of the path of "assets", so comparing
    // beginnings alone would accept it. The match has to end at a slash.
    parent.write("assets-private/secret.png", "outside");
    parent.write("assets-private/data/stages.plist", "outside");
    files().setAssetRoot(parent.file("assets"));
    // A relative target is resolved from the folder holding the link: two levels up from
    // assets/images is the common parent.
    ASSERT_EQ(::symlink("../../assets-private/secret.png",
                        parent.file("assets/images/secret.png").c_str()),
              0);
    // Here the search path itself is the link, so the file is reached without any link in its own
    // name.
    ASSERT_EQ(
        ::symlink(parent.file("assets-private/data").c_str(), parent.file("assets/data").c_str()),
        0);
    for (const char* name : {"secret.png", "stages.plist"}) {
        engine::LogCapture capture(true);
        EXPECT_EQ(files().fullPathForFilename(name), "") << name;
        EXPECT_TRUE(capture.contains("leads out of the asset folder")) << name;
    }
    // A plain file in the same root is still found, which shows that the refusals above do not
    // come from a root that fails altogether.
    EXPECT_NE(files().fullPathForFilename("real.png"), "");
}

TEST_F(FileUtilsTest, TheRootIsKeptAbsoluteWithItsLinksResolved) {
    assets_.write("images/x.txt", "x");
    testsupport::ScratchDir elsewhere;
    const std::string link = elsewhere.file("assets-link");
    ASSERT_EQ(::symlink(assets_.path().c_str(), link.c_str()), 0);
    char real[PATH_MAX];
    // The scratch path may itself run through a link, so the expected root is resolved in the same
    // way instead of being compared as written.
    ASSERT_NE(::realpath(assets_.path().c_str(), real), nullptr);

    // Two things are undone at once: the link is resolved and the trailing slash dropped.
    files().setAssetRoot(link + "/");
    EXPECT_EQ(files().getAssetRoot(), real);
    EXPECT_EQ(files().fullPathForFilename("x.txt"), std::string(real) + "/images/x.txt");

    char before[PATH_MAX];
    ASSERT_NE(::getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(::chdir(elsewhere.path().c_str()), 0);
    // The relative root is set from inside the folder that holds the link, and the working folder
    // changes before the lookup. A root kept as "assets-link" would then be searched for under "/"
    // and nothing would be found.
    files().setAssetRoot("assets-link");
    ASSERT_EQ(::chdir("/"), 0);
    const std::string found = files().fullPathForFilename("x.txt");
    // The working folder belongs to the whole process, so it is put back before the result is
    // compared.
    ASSERT_EQ(::chdir(before), 0);
    EXPECT_EQ(found, std::string(real) + "/images/x.txt");
}

TEST_F(FileUtilsTest, QuotesAtMostAShortPrefixOfARefusedName) {
    engine::LogCapture capture(true);
    // The name is 3 + 1048576 bytes long, while each log line must stay under 200. It starts with
    // "../" so that both calls below refuse it and log one line each.
    const std::string name = "../" + std::string(1 << 20, 'a');
    EXPECT_EQ(files().fullPathForFilename(name), "");
    EXPECT_EQ(FileUtils::joinInside("/x", name), "");
    ASSERT_EQ(capture.lines().size(), 2u);
    for (const std::string& line : capture.lines())
        EXPECT_LT(line.size(), 200u) << line.substr(0, 200);
}

}  // namespace
