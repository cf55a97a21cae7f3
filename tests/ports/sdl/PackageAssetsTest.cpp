// The assets read from an app package: the zip source on its own (what it serves, what it
// refuses), and the game played from a package of the real assets, which must leave the same
// settings and draw the same screens as a run from the folder.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FixtureAssets.h"
#include "GameApp.h"
#include "RunDesktop.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "ports/sdl/ZipAssetSource.h"
#include "support/ScratchDir.h"
#include "support/StoreInspection.h"

namespace {

namespace fs = std::filesystem;
using desktop::ZipAssetSource;

// Tests write zip packages with libzip into a scratch folder, open them through ZipAssetSource,
// and either read that source directly or hand it to the FileUtils singleton, which then answers
// lookups and reads by file name. That singleton and the Director outlive a single test, so the
// fixture takes the source out at teardown and the tour test resets the Director before each run.
// The tour test plays one script twice, from the folder and from the package, with the same seed
// and start time, then compares the settings rows and screenshots both runs leave.
struct Member {
    std::string name;
    std::string bytes;
};

// A zip of `members`, the odd ones stored and the rest deflated, as a package mixes them.
bool writeZip(const std::string& path, const std::vector<Member>& members) {
    int code = 0;
    // ZIP_TRUNCATE starts from an empty archive even when the file exists, so members of an
    // earlier package at the same path do not linger.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) return false;
    for (size_t i = 0; i < members.size(); ++i) {
        // The last argument, 0, leaves the buffer with the caller: libzip keeps a pointer and
        // reads the bytes only in zip_close, so `members` must stay alive and unchanged until
        // then.
        zip_source_t* source =
            zip_source_buffer(archive, members[i].bytes.data(), members[i].bytes.size(), 0);
        const zip_int64_t index =
            source ? zip_file_add(archive, members[i].name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        // The archive owns a source only once zip_file_add has succeeded; until then it is freed
        // here. A null source also arrives as -1, and zip_source_free accepts null.
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
        // Index 0 is deflated, index 1 stored, and so on. The damaged-entry test relies on this:
        // its second member must be stored.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 i % 2 ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    // Compressing and writing happen in this call, so a disk error shows up here and not in the
    // loop.
    return zip_close(archive) == 0;
}

// Binary mode keeps the bytes exact. A file that cannot be opened gives an empty string, just as
// an empty file does.
std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every file of the game's asset folder under assets/, as the package is built.
std::vector<Member> gameAssets() {
    const fs::path root = fs::path(TWINESTEP_SOURCE_DIR) / "assets";
    std::vector<Member> members;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            members.push_back({"assets/" + fs::relative(entry.path(), root).string(),
                               readWhole(entry.path().string())});
    return members;
}

// Gives rows as "key=value", sorted by key so that two stores compare as plain vectors. A missing
// database or a failed query gives an empty list, so a caller comparing two lists should first
// check that one holds something.
std::vector<std::string> settingsIn(const std::string& folder) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((folder + "/settings.sqlite").c_str(), &db, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key || '=' || value FROM settings ORDER BY key", -1,
                               &query, nullptr) == SQLITE_OK)
            while (sqlite3_step(query) == SQLITE_ROW)
                rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
        sqlite3_finalize(query);
    }
    // SQLite usually hands out a handle even when opening fails, so the close stands outside the
    // success branch.
    sqlite3_close(db);
    return rows;
}

class PackageAssetsTest : public ::testing::Test {
  protected:
    // A source left in the singleton would go on answering lookups in later tests. This runs
    // before the fixture, and `dir` with it, is destroyed.
    void TearDown() override { engine::FileUtils::getInstance().setAssetSource(nullptr); }

    // Failures here are non-fatal, so the caller must check the returned pointer before using it.
    // Every call writes the same test.apk, so a second one replaces the first package.
    std::unique_ptr<ZipAssetSource> open(const std::vector<Member>& members) {
        const std::string path = dir.file("test.apk");
        EXPECT_TRUE(writeZip(path, members));
        std::string error;
        auto source = ZipAssetSource::open(path, error);
        EXPECT_TRUE(source) << error;
        return source;
    }

    testsupport::ScratchDir dir;
};

TEST_F(PackageAssetsTest, FileLookupsAndReadsGoThroughThePackage) {
    auto source = open({{"AndroidManifest.xml", "not an asset"},
                        {"assets/data/hello.txt", "hello"},
                        {"assets/images/deep/pixel.txt", std::string(70000, 'x')},
                        {"assets/data/list.plist",
                         "<plist version=\"1.0\"><array><integer>7</integer></array></plist>"},
                        {"assets/../escape.txt", "outside"},
                        {"lib/arm64-v8a/libtwinestep.so", "library"}});
    ASSERT_TRUE(source);
    EXPECT_EQ(source->getFileCount(), 3u) << "assets/ only, and nothing that climbs out of it";
    // Copied now because `source` is moved into FileUtils below and is null afterwards.
    const std::string root = source->getRoot();
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setAssetRoot(dir.file("test.apk"));
    ASSERT_EQ(files.getAssetRoot(), root);
    files.setAssetSource(std::move(source));
    files.setSearchPaths({"data", "images"});

    // The search folders supply the middle of the path: hello.txt is found under data,
    // deep/pixel.txt under images. The first is a stored member and the second a deflated one, so
    // the reads below cover both kinds.
    EXPECT_EQ(files.fullPathForFilename("hello.txt"), root + "/data/hello.txt");
    EXPECT_EQ(files.fullPathForFilename("deep/pixel.txt"), root + "/images/deep/pixel.txt");
    std::string text;
    EXPECT_TRUE(files.readFile("hello.txt", text));
    EXPECT_EQ(text, "hello");
    EXPECT_TRUE(files.readFile("deep/pixel.txt", text));
    EXPECT_EQ(text.size(), 70000u);
    EXPECT_TRUE(engine::FileUtils::readFileAtPath(root + "/images/deep/pixel.txt", text, true, 10));
    EXPECT_EQ(text, std::string(10, 'x')) << "a bounded read takes the start";
    ASSERT_EQ(files.getValueVectorFromFile("list.plist").size(), 1u);
    EXPECT_TRUE(files.isInsideAssetRoot(root + "/images/deep"));
    EXPECT_TRUE(files.isInsideAssetRoot(root + "/./data//hello.txt"));
    engine::AssetStamp first, again;
    EXPECT_TRUE(engine::FileUtils::stampAtPath(root + "/data/hello.txt", first));
    EXPECT_TRUE(engine::FileUtils::stampAtPath(root + "/data/hello.txt", again));
    EXPECT_EQ(first, again);

    engine::LogCapture log(true);
    // Three of these are in the zip but outside assets/, one is an absolute path of the host, and
    // one is in neither place. All must give the same empty path.
    for (const char* refused : {"../escape.txt", "AndroidManifest.xml", "missing.txt",
                                "/etc/passwd", "../lib/arm64-v8a/libtwinestep.so"})
        EXPECT_EQ(files.fullPathForFilename(refused), "") << refused;
    EXPECT_FALSE(files.isInsideAssetRoot(root + "/../escape.txt"));
    // A sibling whose name merely begins with the root's: a bare string prefix test would let it
    // through.
    EXPECT_FALSE(files.isInsideAssetRoot(root + "x/data/hello.txt"));
    EXPECT_FALSE(files.isInsideAssetRoot(dir.path()));
    EXPECT_FALSE(engine::FileUtils::readFileAtPath(root + "/missing.txt", text));
    EXPECT_TRUE(log.contains("not in the package"));
}

TEST_F(PackageAssetsTest, ABadPackageIsAClearErrorAndABadEntryAFailedRead) {
    std::string error;
    EXPECT_FALSE(ZipAssetSource::open(dir.file("none.apk"), error));
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
    dir.write("text.apk", "this is not a zip file at all");
    EXPECT_FALSE(ZipAssetSource::open(dir.file("text.apk"), error));
    EXPECT_NE(error.find("not a readable zip file"), std::string::npos) << error;
    ASSERT_TRUE(writeZip(dir.file("bare.apk"), {{"AndroidManifest.xml", "x"}}));
    EXPECT_FALSE(ZipAssetSource::open(dir.file("bare.apk"), error));
    EXPECT_NE(error.find("holds no assets/"), std::string::npos) << error;

    // One stored entry whose bytes are damaged after the package was written: its checksum no
    // longer holds, and the read says so instead of handing out the damaged bytes.
    const std::string payload(4000, 'p');
    ASSERT_TRUE(
        writeZip(dir.file("damaged.apk"), {{"assets/a.txt", "a"}, {"assets/b.txt", payload}}));
    std::string bytes = readWhole(dir.file("damaged.apk"));
    // The payload is the second member and so stored, which is why its 4000 bytes can be found as
    // they are in the file.
    const size_t at = bytes.find(payload);
    ASSERT_NE(at, std::string::npos);
    // Changing a byte inside the data keeps every length and offset, so the package still opens
    // and only reading b.txt fails.
    bytes[at + 100] = 'q';
    dir.write("damaged.apk", bytes);
    auto source = ZipAssetSource::open(dir.file("damaged.apk"), error);
    ASSERT_TRUE(source) << error;
    std::string out;
    EXPECT_TRUE(source->read(source->getRoot() + "/a.txt", out, static_cast<size_t>(-1), error));
    EXPECT_EQ(out, "a");
    EXPECT_FALSE(source->read(source->getRoot() + "/b.txt", out, static_cast<size_t>(-1), error));
    // `out` still held "a" from the read before, so this shows that a failed read clears it.
    EXPECT_TRUE(out.empty());
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

TEST_F(PackageAssetsTest, TheGamePlaysTheTourFromAPackageAsFromTheFolder) {
    ASSERT_TRUE(writeZip(dir.file("twinestep.apk"), gameAssets()));
    const std::string tour = TWINESTEP_SOURCE_DIR "/docs/scripts/tour.txt";
    struct Run {
        std::string assets, name;
    };
    const Run runs[] = {{TWINESTEP_SOURCE_DIR "/assets", "folder"},
                        {dir.file("twinestep.apk"), "package"}};
    for (const Run& run : runs) {
        ASSERT_TRUE(testsupport::makeStoreWithTheTutorialSeen(dir.file(run.name)));
        // Both runs share this process, so the second must not start with the first one's scenes.
        engine::Director::getInstance().reset();
        engine::LogCapture log(true);
        GameApp app;
        EXPECT_EQ(desktoptest::runDesktopWith(
                      {"--headless", "--no-java", "--assets", run.assets, "--data-dir",
                       dir.file(run.name), "--script", tour, "--seed", "1", "--start-time",
                       "2000000000", "--screenshot-dir", dir.file(run.name + "-shots")},
                      app),
                  0)
            << run.name;
        EXPECT_FALSE(log.contains("not found")) << run.name;
        // Checked both ways: the package run must log this line and the folder run must not, which
        // proves the two really took different routes.
        EXPECT_EQ(log.contains("runner: assets from the package"), run.name == "package");
    }
    const std::vector<std::string> fromFolder = settingsIn(dir.file("folder"));
    // Without this, two empty lists from unreadable stores would pass the comparison below.
    EXPECT_NE(std::find(fromFolder.begin(), fromFolder.end(), "Twinestep_StageCleared_1=1"),
              fromFolder.end())
        << "the tour clears stage 1";
    EXPECT_EQ(settingsIn(dir.file("package")), fromFolder);
    for (const char* shot :
         {"title.png", "stage_select.png", "help.png", "run.png", "result.png"}) {
        desktoptest::Image folder, package;
        ASSERT_TRUE(desktoptest::loadPng(dir.file("folder-shots/") + shot, folder)) << shot;
        ASSERT_TRUE(desktoptest::loadPng(dir.file("package-shots/") + shot, package)) << shot;
        EXPECT_EQ(folder.rgba, package.rgba) << shot << " is drawn otherwise from the package";
    }
}

}  // namespace
