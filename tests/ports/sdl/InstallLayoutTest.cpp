// Where the game looks for its assets and Java host, from its own executable: the installed
// layout first, then the build tree's, then what was compiled in. And an installed copy, run
// from its prefix, reads its own assets and host.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ports/sdl/InstallLayout.h"
#include "support/RunCommand.h"
#include "support/ScratchDir.h"

namespace {

using desktop::findAssetDir;
using desktop::findHostJar;

TEST(InstallLayoutTest, TheInstalledLayoutComesFirstThenTheBuildTreeThenTheBuiltIn) {
    testsupport::ScratchDir dir;
    const std::string root = dir.path();
    // An installed prefix, and a build tree inside a source tree.
    dir.write("usr/bin/twinestep", "");
    dir.write("usr/share/twinestep/assets/data/stages.plist", "");
    dir.write("usr/share/twinestep/twinestep-host.jar", "");
    dir.write("src/assets/data/stages.plist", "");
    dir.write("src/build/host/twinestep-host.jar", "");
    // Both layouts at once: the installed one wins.
    dir.write("both/bin/twinestep", "");
    dir.write("both/share/twinestep/assets/data/stages.plist", "");
    dir.write("both/assets/data/stages.plist", "");
    // A binary whose "../assets" is somebody else's folder.
    dir.write("opt/assets/readme.txt", "");
    dir.write("opt/bin/twinestep", "");

    struct Case {
        std::string exeDir, assets, jar;
    };
    const Case cases[] = {
        {root + "/usr/bin", root + "/usr/share/twinestep/assets",
         root + "/usr/share/twinestep/twinestep-host.jar"},
        {root + "/src/build", root + "/src/assets", root + "/src/build/host/twinestep-host.jar"},
        {root + "/both/bin", root + "/both/share/twinestep/assets", "BUILT-IN"},
        {root + "/opt/bin", "BUILT-IN", "BUILT-IN"},
        {"", "BUILT-IN", "BUILT-IN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exeDir);
        EXPECT_EQ(findAssetDir(c.exeDir, "BUILT-IN"), c.assets);
        EXPECT_EQ(findHostJar(c.exeDir, "BUILT-IN"), c.jar);
    }
}

TEST(InstallLayoutTest, TheRunningExecutablesFolderIsKnown) {
    EXPECT_EQ(std::filesystem::canonical(desktop::executableDir()),
              std::filesystem::canonical(TWINESTEP_BINARY_DIR));
}

// `cmake --install` into a scratch prefix; the copy is changed where only it is read (its stage
// table, its host jar), so the run shows which files it took.
TEST(InstallLayoutTest, AnInstalledCopyRunsOnItsOwnAssetsAndHost) {
    testsupport::ScratchDir dir;
    const std::string prefix = dir.file("prefix");
    const std::string install = "cmake --install '" + std::string(TWINESTEP_BINARY_DIR) +
                                "' --prefix '" + prefix + "' > /dev/null 2>&1 && echo ok";
    ASSERT_EQ(testsupport::runCommandOutput(install), "ok\n");
    const std::string share = prefix + "/share/twinestep";
    // A table of one stage, with a target no shipped table has.
    dir.write("prefix/share/twinestep/assets/data/stages.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array><dict>"
              "<key>id</key><integer>1</integer><key>option_1</key><integer>1</integer>"
              "<key>score</key><integer>77</integer><key>stage</key><integer>1</integer>"
              "</dict></array></plist>\n");
    dir.write("prefix/share/twinestep/twinestep-host.jar", "not a jar");
    const std::string run = "cd / && '" + prefix + "/bin/twinestep' --headless --frames 5 " +
                            "--data-dir '" + dir.file("data") + "' 2>&1";
    const std::string log = testsupport::runCommandOutput(run);
    EXPECT_NE(log.find("1 stage: (1, 1, 77)"), std::string::npos) << log;
    EXPECT_NE(log.find(share + "/twinestep-host.jar"), std::string::npos) << log;
    for (const char* file :
         {"/bin/twinestep", "/share/applications/jp.kirune.Twinestep.desktop",
          "/share/metainfo/jp.kirune.Twinestep.metainfo.xml",
          "/share/icons/hicolor/48x48/apps/twinestep.png", "/share/man/man6/twinestep.6.gz",
          "/share/doc/twinestep/copyright", "/share/doc/twinestep/THIRD_PARTY_NOTICES.md"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(testsupport::runCommandOutput("test -s '" + prefix + file + "' && echo ok"),
                  "ok\n");
    }
}

}  // namespace
