/*
 * Checks where the dialog starts, which shortcuts it offers, how names sort and how the last
 * folder is remembered. The table tests for folders make a new scratch HOME and a new engine for
 * each row, so no row sees the folders or the memory of another. The memory test runs two engines
 * one after the other on the same settings file to stand for a restart, then a third engine
 * without settings.
 */
#include "tests/dialogs/DialogFolder.h"

#include "platform/core/Engine.h"
#include "platform/dialogs/FileBrowser.h"
#include "platform/dialogs/NameOrder.h"
#include "platform/dialogs/UserFolders.h"
#include "platform/storage/PrefsStore.h"
#include "platform/storage/Settings.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using dialogs::FileBrowser;
using dialogs::NameOrder;
using dialogs::UserFolders;
using dialogs_test::DialogFolder;

// One row of the start folder table: what to set up on disk, and the folder that should be chosen.
struct StartCase {
    const char* what;
    std::vector<std::string> folders;  // made under the scratch root
    std::string userDirs;              // user-dirs.dirs, when not empty
    std::string start;                 // relative to the root
};

TEST(UserFoldersTest, TheDialogStartsInMusicElseDownloadsElseHome) {
    // The usual order is Music, Downloads, then home itself. In the fourth row Musik wins although
    // home/Music exists too, so a named folder goes before the usual one. In the fifth the named
    // folder and home/Music are both missing, which leaves Downloads.
    const StartCase cases[] = {
        {"Music exists", {"home/Music", "home/Downloads"}, "", "home/Music"},
        {"only Downloads", {"home/Downloads"}, "", "home/Downloads"},
        {"neither", {"home/Desktop"}, "", "home"},
        {"user-dirs.dirs names them",
         {"home/Musik", "home/Music", "home/Herunterladen"},
         "XDG_MUSIC_DIR=\"$HOME/Musik\"\nXDG_DOWNLOAD_DIR=\"$HOME/Herunterladen\"\n",
         "home/Musik"},
        {"a named folder that is missing falls back to the usual one",
         {"home/Downloads"},
         "XDG_MUSIC_DIR=\"$HOME/Gone\"\n",
         "home/Downloads"},
        {"\"$HOME/\" means there is none", {}, "XDG_MUSIC_DIR=\"$HOME/\"\nXDG_DOWNLOAD_DIR=\"$HOME/\"\n", "home"},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each row, and before the engine below, so the engine is destroyed while
        // the folders and the redirected HOME are still in place.
        DialogFolder d;
        for (const std::string& f : c.folders) d.folder(f);
        if (!c.userDirs.empty()) d.file("home/.config/user-dirs.dirs", c.userDirs);
        EXPECT_EQ(UserFolders::startFolder(), (d.root() / c.start).string());

        // And the dialog opens there when it has nothing better.
        core::Engine engine;
        // This engine has no settings and the start argument is empty, so nothing goes before the
        // user's start folder.
        FileBrowser& fb = FileBrowser::of(engine);
        fb.showLoadDialog(false, false, "", "Load Track", "Load");
        EXPECT_EQ(fb.currentFolder(), (d.root() / c.start).string());
    }
}

TEST(UserFoldersTest, ShortcutsOnlyForFoldersThatExist) {
    struct Case {
        std::vector<std::string> folders;
        std::string places;
    };
    // The order of the side bar is fixed and does not follow the order in which folders are made:
    // the third row makes Desktop first, yet Downloads is listed first. Each visible folder
    // directly inside a drive root becomes a shortcut under its own name, root by root, and
    // mnt/.hidden is skipped.
    const Case cases[] = {
        {{}, "Home"},
        {{"home/Music"}, "Home Music"},
        {{"home/Desktop", "home/Downloads"}, "Home Downloads Desktop"},
        {{"home/Music", "home/Downloads", "home/Desktop", "media/me/USB STICK", "run/me/Phone", "mnt/backup",
          "mnt/.hidden"},
         "Home Music Downloads Desktop USB STICK Phone backup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.places);
        DialogFolder d;
        for (const std::string& f : c.folders) d.folder(f);
        core::Engine engine;
        FileBrowser& fb = FileBrowser::of(engine);
        // In the first three rows none of these roots exists, and they simply add nothing.
        fb.setDriveRoots(
            {(d.root() / "media/me").string(), (d.root() / "run/me").string(), (d.root() / "mnt").string()});
        fb.addQuickLink("Users", "C:\\Users", nullptr);
        fb.showLoadDialog(false, false, "", "Load Track", "Load");
        std::string names;
        for (const auto& p : fb.places()) names += (names.empty() ? "" : " ") + p.name;
        EXPECT_EQ(names, c.places);
        for (const auto& p : fb.places()) EXPECT_TRUE(std::filesystem::is_directory(p.path)) << p.path;
    }
}

TEST(UserFoldersTest, DriveRootsAreTheUsersMountFolders) {
    DialogFolder d;
    const char* user = std::getenv("USER");
    const std::vector<std::string> roots = UserFolders::driveRoots();
    EXPECT_EQ(roots.back(), "/mnt");
    // Without a user name the first two paths cannot be foretold, so just the final /mnt is
    // checked.
    if (user && *user) {
        EXPECT_EQ(roots.at(0), "/media/" + std::string(user));
        EXPECT_EQ(roots.at(1), "/run/media/" + std::string(user));
    }
}

// Each row sorts before the next: case and accents fold away, numbers go by value.
TEST(NameOrderTest, NamesSortAsPeopleReadThem) {
    // Neighbours differ by one rule at a time where possible. 2, 10 and 100 go by value, where
    // plain bytes would put "Track 10" before "Track 2". "еж" precedes "Ёлка" because Ё counts as
    // е and ж comes before л. The final name starts with a byte that is not valid UTF-8 and must
    // still get a steady place, after all the letters.
    const std::vector<std::string> sorted = {
        "01 Intro.mp3",
        "2 Step.mp3",
        "10 Steps.mp3",
        "\xC3\x84pfel.mp3",  // "Äpfel", as "apfel"
        "apple.mp3",
        "Beyonc\xC3\xA9 - Halo.mp3",
        "beyonce - Halo.mp3",  // equal once folded: the bytes decide, capitals first
        "emile 2.mp3",
        "\xC3\x89mile.mp3",  // "Émile", after "emile 2" since a space comes before a dot
        "Track 2.mp3",
        "track 3.mp3",
        "Track 10.mp3",
        "Track 10b.mp3",
        "Track 100.mp3",
        "\xC3\x9C"
        "ber.mp3",  // "Über", as "uber"
        "zebra.mp3",
        "\xD0\x90\xD0\xBB\xD1\x8C\xD1\x84\xD0\xB0.mp3",          // "Альфа"
        "\xD0\xB1\xD0\xB5\xD1\x82\xD0\xB0.mp3",                  // "бета"
        "\xD0\xB5\xD0\xB6.mp3",                                  // "еж"
        "\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0.mp3",                  // "Ёлка", as "елка"
        "\xD0\xAF\xD0\xB1\xD0\xBB\xD0\xBE\xD0\xBA\xD0\xBE.mp3",  // "Яблоко"
        "\xFF"
        "stray byte.mp3",
    };
    for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
        // Both directions are checked, because std::sort needs a strict order: a comparison that
        // held both ways would make its behaviour undefined.
        EXPECT_TRUE(NameOrder::less(sorted[i], sorted[i + 1])) << sorted[i] << " < " << sorted[i + 1];
        EXPECT_FALSE(NameOrder::less(sorted[i + 1], sorted[i])) << sorted[i + 1] << " !< " << sorted[i];
    }
    EXPECT_FALSE(NameOrder::less("same", "same"));
    // Leading zeros only break a tie, by the bytes.
    EXPECT_TRUE(NameOrder::less("Track 02", "Track 2"));
    EXPECT_FALSE(NameOrder::less("Track 2", "Track 02"));

    // The keys a listing sorts by give the same order from any shuffle.
    std::vector<std::string> shuffled = sorted;
    // The fixed seed makes a failure repeatable. Getting back exactly this list also needs keys
    // without ties, since std::sort may leave equal elements in either order.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
    std::sort(shuffled.begin(), shuffled.end(),
              [](const std::string& a, const std::string& b) { return NameOrder::Key(a) < NameOrder::Key(b); });
    EXPECT_EQ(shuffled, sorted);
}

// Counts the rows through the store's own connection. The count starts at -1 and is set by the
// callback alone, so a query that fails cannot pass for an empty table.
int prefsRows(storage::PrefsStore& prefs) {
    int rows = -1;
    sqlite3_exec(
        prefs.connectionForTests(), "SELECT count(*) FROM prefs",
        [](void* out, int, char** values, char**) {
            *static_cast<int*>(out) = std::atoi(values[0]);
            // Zero lets sqlite3_exec go on; another value would abort the query.
            return 0;
        },
        &rows, nullptr);
    return rows;
}

// Each dialog keeps its own last folder, in the settings file: a new run (a new engine and a
// new Settings on the same file) opens each where it was, and the preferences store holds
// nothing of it.
TEST(FileBrowserMemoryTest, EachDialogsLastFolderLastsAcrossARestartInTheSettingsFile) {
    DialogFolder d;
    d.folder("home/Music");
    const std::string albums = d.folder("lib/Albums");
    const std::string singles = d.folder("lib/Singles");
    const std::string track = d.file("lib/Singles/one.mp3");
    const std::filesystem::path config = d.root() / "config";
    // Opened once and given to both runs, so the row count at the end covers whatever either of
    // them wrote.
    auto prefs = storage::PrefsStore::open(d.root() / "data");
    {
        // The settings and the engine of the first run end with this block, so the second run has
        // to get its folders from the file and not from memory.
        auto settings = storage::Settings::open(config);
        core::Engine run;
        run.provide<storage::PrefsStore>(*prefs);
        run.provide<storage::Settings>(*settings);
        FileBrowser& fb = FileBrowser::of(run);
        auto r = fb.showLoadDialog(true, false, "", "Load Folder", "Load");
        EXPECT_EQ(fb.currentFolder(), (d.root() / "home/Music").string());
        // Albums is confirmed in a folder dialog and a track in Singles is picked in a file
        // dialog. The two remembered folders differ, so mixing them up would show in the checks
        // after the restart.
        fb.openFolder(albums);
        fb.confirm();
        ASSERT_TRUE(r->success());
        r = fb.showLoadDialog(false, false, "", "Load Track", "Load");
        EXPECT_EQ(fb.currentFolder(), albums) << "a file dialog never used opens where the folder dialog was";
        EXPECT_EQ(fb.pick(track), "");
        run.withdraw<storage::Settings>(*settings);
    }

    auto settings = storage::Settings::open(config);
    EXPECT_EQ(settings->getString(FileBrowser::kLastFolderFolderKey), albums);
    EXPECT_EQ(settings->getString(FileBrowser::kLastFileFolderKey), singles);
    core::Engine run;
    run.provide<storage::PrefsStore>(*prefs);
    run.provide<storage::Settings>(*settings);
    FileBrowser& fb = FileBrowser::of(run);
    fb.showLoadDialog(false, false, "", "Load Track", "Load");
    EXPECT_EQ(fb.currentFolder(), singles);
    fb.cancel();
    fb.showLoadDialog(true, false, "", "Load Folder", "Load");
    EXPECT_EQ(fb.currentFolder(), albums);
    fb.cancel();

    // A remembered folder that has gone: the next choice down.
    std::filesystem::remove_all(singles);
    fb.showLoadDialog(false, false, "", "Load Track", "Load");
    // The file dialog's own folder is gone, so it takes the folder dialog's one, ahead of
    // home/Music, which also exists.
    EXPECT_EQ(fb.currentFolder(), albums);
    fb.cancel();

    EXPECT_EQ(prefsRows(*prefs), 0) << "the preferences store holds only the game's keys";

    // A game beside it with no settings of its own remembers nothing of this one's.
    core::Engine other;
    FileBrowser& fresh = FileBrowser::of(other);
    fresh.showLoadDialog(false, false, "", "Load Track", "Load");
    EXPECT_EQ(fresh.currentFolder(), (d.root() / "home/Music").string());
    fresh.cancel();
    run.withdraw<storage::Settings>(*settings);
}

}  // namespace
