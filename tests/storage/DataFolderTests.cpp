/*
 * Checks how the data folder is chosen, made and tied to an engine, and which paths count as
 * inside it. resolve picks a path from an override and the environment without making it absolute,
 * absolute ties it to the working folder, and ensure creates it or says why it cannot. contains
 * follows links before it compares, so its test builds real files and links in a temporary folder.
 */
#include "platform/storage/DataFolder.h"

#include "platform/core/Engine.h"

#include "tests/storage/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>

namespace storage {
namespace {

namespace fs = std::filesystem;
using storage_test::ScopedEnv;
using testing_support::TempFolder;

TEST(DataFolderTest, ResolveTakesOverrideThenEnvThenXdgThenHome) {
    struct Case {
        const char* name;
        std::optional<fs::path> override;
        std::optional<std::string> dataDir, xdg, home;
        fs::path expected;
    };
    // An override or KESTROVA_DATA_DIR is used exactly as given, while the other two are base
    // folders that get a path added: XDG "/x" gives "/x/kestrova" and HOME "/h" gives
    // "/h/.local/share/kestrova". An empty value counts as absent at each stage.
    const Case cases[] = {
        {"override beats everything", "/o", "/d", "/x", "/h", "/o"},
        {"empty override counts as none", "", "/d", "/x", "/h", "/d"},
        {"env beats XDG", std::nullopt, "/d", "/x", "/h", "/d"},
        {"relative env is kept as given", std::nullopt, "rel/d", "/x", "/h", "rel/d"},
        {"empty env is ignored", std::nullopt, "", "/x", "/h", "/x/kestrova"},
        {"XDG beats HOME", std::nullopt, std::nullopt, "/x", "/h", "/x/kestrova"},
        {"relative XDG is ignored", std::nullopt, std::nullopt, "rel/x", "/h", "/h/.local/share/kestrova"},
        {"empty XDG is ignored", std::nullopt, std::nullopt, "", "/h", "/h/.local/share/kestrova"},
        {"HOME last", std::nullopt, std::nullopt, std::nullopt, "/h", "/h/.local/share/kestrova"},
    };
    const ScopedEnv restore({"KESTROVA_DATA_DIR", "XDG_DATA_HOME", "HOME"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row sets all three variables, with nullopt for one that must be absent, so neither
        // the machine's own values nor the previous row's can decide the result.
        ScopedEnv::set("KESTROVA_DATA_DIR", c.dataDir);
        ScopedEnv::set("XDG_DATA_HOME", c.xdg);
        ScopedEnv::set("HOME", c.home);
        EXPECT_EQ(DataFolder::resolve(c.override), c.expected);
    }
}

TEST(DataFolderTest, ResolveWithoutHomeStillGivesAnAbsolutePath) {
    const ScopedEnv restore({"KESTROVA_DATA_DIR", "XDG_DATA_HOME", "HOME"});
    ScopedEnv::set("KESTROVA_DATA_DIR", std::nullopt);
    ScopedEnv::set("XDG_DATA_HOME", std::nullopt);
    ScopedEnv::set("HOME", std::nullopt);
    const fs::path resolved = DataFolder::resolve(std::nullopt);
    // Which parent folder is used without HOME is left open; the test fixes only that the path is
    // absolute and ends in the usual name.
    EXPECT_TRUE(resolved.is_absolute()) << resolved;
    EXPECT_EQ(resolved.filename(), "kestrova");
}

TEST(DataFolderTest, EnsureCreatesMissingFoldersAndAcceptsExistingOnes) {
    const TempFolder tmp;
    // The same path comes twice on purpose: the first call has to create three levels and the
    // second finds them there. The last entry is the temporary folder itself, which exists from
    // the start.
    for (const fs::path& folder : {tmp / "a/b/c", tmp / "a/b/c", tmp / "with/trailing/slash/", tmp.path()}) {
        SCOPED_TRACE(folder.string());
        // The text is filled in beforehand, so a success that wrote to it would be noticed.
        std::string error = "untouched";
        EXPECT_TRUE(DataFolder::ensure(folder, &error));
        EXPECT_TRUE(fs::is_directory(folder));
        EXPECT_EQ(error, "untouched");
    }
}

TEST(DataFolderTest, EnsureExplainsWhyAFolderCannotBeMade) {
    const TempFolder tmp;
    std::ofstream(tmp / "file") << "x";
    struct Case {
        fs::path folder;
        std::string reason;
    };
    // The reason must name what is in the way: for "file/sub/deeper" that is "file", two levels
    // up, and not the missing "sub" between them.
    const Case cases[] = {
        {tmp / "file", "exists but is not a folder"},
        {tmp / "file/sub", (tmp / "file").string() + "\" is a file"},
        {tmp / "file/sub/deeper", (tmp / "file").string() + "\" is a file"},
        {"", "no data folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.string());
        std::string error;
        EXPECT_FALSE(DataFolder::ensure(c.folder, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The caller may pass no place for the reason; the answer must be the same.
        EXPECT_FALSE(DataFolder::ensure(c.folder, nullptr));
    }
}

TEST(DataFolderTest, EnsureReportsPermissionDenied) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the unprivileged child needs fork, which this platform lacks";
#endif
    const TempFolder tmp;
    // mkdtemp makes the folder private; the unprivileged child below must reach into it.
    fs::permissions(tmp.path(),
                    fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::add);
    fs::create_directory(tmp / "locked");
    // Nobody, the owner included, may write here, so a new folder inside must be refused, while
    // everyone can still enter and read it.
    fs::permissions(tmp / "locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // True only when ensure fails and gives the system's reason, so a failure of another kind does
    // not pass. It runs in this process or in the child, depending on the user.
    const auto denied = [&tmp] {
        std::string error;
        return !DataFolder::ensure(tmp / "locked/kestrova", &error) &&
               error.find("Permission denied") != std::string::npos;
    };
    if (geteuid() != 0) {
        EXPECT_TRUE(denied());
    } else {
        // Root passes every permission check; an unprivileged child sees what a player would.
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // The group has to change first, because after setuid the process no longer has the
            // right to do it.
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
            if (access(tmp.path().c_str(), X_OK) != 0) _exit(3);
            // The exit code carries the result: 0 for denied as expected, 1 for not denied, 2 when
            // the user could not be changed and 3 when the temporary folder is out of reach.
            _exit(denied() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        // Codes 2 and 3 say that the machine does not allow the check, not that ensure is wrong,
        // so they skip the test.
        if (WEXITSTATUS(status) >= 2) GTEST_SKIP() << "no unprivileged user can reach the temp folder";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "ensure did not report permission denied";
    }
    fs::permissions(tmp / "locked", fs::perms::owner_all);
}

TEST(DataFolderTest, ContainsOnlyPathsThatResolveStrictlyInside) {
    const TempFolder tmp;
    const fs::path folder = tmp / "data/kestrova";
    fs::create_directories(folder / "sub");
    // This neighbour's name begins with the data folder's own name, so comparing the paths as
    // plain text would wrongly take it for something inside.
    fs::create_directories(tmp / "data/kestrova2");
    fs::create_directories(tmp / "outside");
    std::ofstream(folder / "sub/file.txt") << "x";
    std::ofstream(tmp / "outside/secret") << "x";
    // The links cover the ways a path can lead elsewhere: one stays inside, one goes out, one
    // points outside at something that does not exist, one climbs out by a relative path, and one
    // points at itself. "sub/../../kestrova2" starts in the data folder, goes into sub, up twice
    // to "data" and ends in kestrova2.
    fs::create_directory_symlink(folder / "sub", folder / "link_in");
    fs::create_directory_symlink(tmp / "outside", folder / "link_out");
    fs::create_symlink(tmp / "outside/not-yet", folder / "dangling_out");
    fs::create_symlink("sub/../../kestrova2", folder / "relative_link_out");
    fs::create_directory_symlink(folder, tmp / "folder_link");
    fs::create_symlink(folder / "loop", folder / "loop");

    struct Case {
        fs::path folder, candidate;
        bool inside;
    };
    // The first group is inside, including paths that do not exist yet, relative ones taken from
    // the folder, and a folder or candidate reached through a link. In the second group the folder
    // itself is refused in every spelling, as are an empty folder, an empty candidate and a link
    // that cannot be resolved.
    const Case cases[] = {
        {folder, folder / "sub/file.txt", true},
        {folder, folder / "new/not/created/yet", true},
        {folder, "sub/file.txt", true},
        {folder, folder / "sub/../sub/file.txt", true},
        {folder, folder / "link_in/file.txt", true},
        {tmp / "folder_link", folder / "sub/file.txt", true},
        {folder, tmp / "folder_link/sub/file.txt", true},
        {folder / "", folder / "sub", true},

        {folder, folder, false},
        {folder, folder / "", false},
        {folder, folder / ".", false},
        {folder, folder / "sub/..", false},
        {tmp / "folder_link", folder, false},
        {folder, folder / "../kestrova2/x", false},
        {folder, "../kestrova2/x", false},
        {folder, folder / "sub/../../outside/secret", false},
        {folder, tmp / "data/kestrova2/x", false},
        {folder, tmp / "data/kestrova2", false},
        {folder, tmp / "data", false},
        {folder, "/etc/passwd", false},
        {folder, folder / "link_out", false},
        {folder, folder / "link_out/secret", false},
        {folder, folder / "relative_link_out/x", false},
        {folder, folder / "dangling_out", false},
        {folder, folder / "loop", false},
        {folder, "", false},
        {"", folder / "sub", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("folder " + c.folder.string() + ", candidate " + c.candidate.string());
        EXPECT_EQ(DataFolder::contains(c.folder, c.candidate), c.inside);
    }
}

TEST(DataFolderTest, ARelativeFolderIsMadeAbsoluteAgainstTheWorkingFolder) {
    const fs::path here = fs::current_path();
    struct Case {
        fs::path given, expected;
    };
    // Dots and a trailing separator are worked out, so "./rel/../d/" becomes "d" under the working
    // folder. The empty path stays empty, so having no folder never turns into using the working
    // folder.
    const Case cases[] = {
        {"rel/d", here / "rel/d"},
        {"./rel/../d/", here / "d"},
        {"d", here / "d"},
        {"/already/absolute", "/already/absolute"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.string());
        EXPECT_EQ(DataFolder::absolute(c.given), c.expected);
    }

    // What resolve gives for a relative override, made absolute, is where the store will be.
    const ScopedEnv restore({"KESTROVA_DATA_DIR"});
    ScopedEnv::set("KESTROVA_DATA_DIR", "from/env");
    EXPECT_EQ(DataFolder::absolute(DataFolder::resolve(std::nullopt)), here / "from/env");
    EXPECT_EQ(DataFolder::absolute(DataFolder::resolve(fs::path("from/option"))), here / "from/option");
}

TEST(DataFolderTest, EachEngineHasTheFolderProvidedToItAlwaysAbsolute) {
    core::Engine one;
    core::Engine two;
    EXPECT_TRUE(DataFolder::of(one).empty()) << "nobody provided one: nowhere to write";
    DataFolder relative("kept/relative");
    DataFolder other("/elsewhere/data");
    one.provide<DataFolder>(relative);
    two.provide<DataFolder>(other);
    EXPECT_TRUE(DataFolder::of(one).is_absolute()) << DataFolder::of(one);
    EXPECT_EQ(DataFolder::of(one), fs::current_path() / "kept/relative");
    EXPECT_EQ(DataFolder::of(two), fs::path("/elsewhere/data"));
    one.withdraw<DataFolder>(relative);
    // Withdrawing the folder leaves this engine with none and the other's untouched, which shows
    // that the setting belongs to the engine and not to the program.
    EXPECT_TRUE(DataFolder::of(one).empty());
    EXPECT_EQ(DataFolder::of(two), fs::path("/elsewhere/data"));
}

}  // namespace
}  // namespace storage
