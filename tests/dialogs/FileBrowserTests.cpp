/*
 * Drives the file browser through its controls, its keys and its direct calls, and checks what it
 * lists, where it starts and how requests are answered. SetUp() builds one small library; open()
 * shows a dialog, by default on that library, and tap() and key() step the engine so that the
 * outcome can be read at once. A second dialog is refused while one is open, so the loops close
 * each dialog before the next round. Many cases address rows by number and so rely on the listing
 * order, folders first and then files by name, and on nine rows to a page.
 */
#include "tests/dialogs/DialogFolder.h"
#include "tests/support/EngineFixture.h"

#include "platform/core/Input.h"
#include "platform/dialogs/FileBrowser.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using dialogs::FileBrowser;
using dialogs::FileBrowserRequest;
using dialogs_test::DialogFolder;
namespace fs = std::filesystem;

// A browser on its own engine, a small music library under the scratch folder, and taps that
// go through the UI's event system like a player's.
class FileBrowserTest : public testing_support::EngineFixture {
protected:
    // Built with the fixture, so HOME is already redirected when SetUp() creates the browser.
    DialogFolder d;
    ui::UiSystem ui{engine};
    FileBrowser* fb = nullptr;
    std::string lib;

    void SetUp() override {
        engine.addSystem(ui);
        fb = &FileBrowser::of(engine);
        lib = d.folder("lib");
        d.folder("lib/Albums/Rock");
        d.file("lib/Albums/track.mp3");
        d.folder("lib/Singles");
        d.folder("lib/.cache");
        // Apart from one.mp3, each name stands for a rule: an extension in capitals, one outside
        // the Music filter, an excluded one, a hidden file, and an accented name that sorts as
        // "cafe". Adding a name here shifts the row numbers used in the tests below.
        for (const char* name : {"one.mp3", "Two.WAV", "three.txt", "four.lnk", ".secret.mp3", "caf\xC3\xA9.mp3"})
            d.file("lib/" + std::string(name));
        fb->setFilters(true, {FileBrowser::Filter{"Music", {".mp3", ".wav"}}});
        fb->setDefaultFilter(".mp3");
        fb->setExcludedExtensions({".lnk", ".tmp"});
        // The machine's own drives stay out of the side bar.
        fb->setDriveRoots({(d.root() / "drives").string()});
    }
    // ui is a member of this class and is destroyed before the engine in the base class, so the
    // engine has to let go of it first.
    void TearDown() override { engine.removeSystem(ui); }

    // An empty `at` means the library. Note the order of the flags: multi comes last here, but
    // second in showLoadDialog().
    std::shared_ptr<FileBrowserRequest> open(bool folderMode = false, const std::string& at = "", bool multi = false) {
        auto r = fb->showLoadDialog(folderMode, multi, at.empty() ? lib : at, "Load Track", "Load");
        stepFrames(1);
        return r;
    }
    std::string in(const std::string& relative) const { return (d.root() / relative).string(); }

    // What the list holds: "name/" for folders.
    std::string shown() const {
        std::string out;
        for (const auto& e : fb->entries()) out += (out.empty() ? "" : " ") + e.name + (e.isDirectory ? "/" : "");
        return out;
    }
    core::GameObject& control(const std::string& path) const {
        core::GameObject* o = engine.findByPath("File Browser/File Dialog/Card/" + path);
        // ASSERT macros need a function that returns void, and this one returns a reference. A
        // missing control therefore throws, which GoogleTest reports as a failure of the test.
        if (!o) throw std::runtime_error("no control " + path);
        return *o;
    }
    std::string textOf(const std::string& path) const { return control(path).getComponent<ui::Text>()->text; }
    bool interactable(const std::string& path) const { return control(path).getComponent<ui::Button>()->interactable; }
    void tap(const std::string& path) {
        // A failed ASSERT returns from tap() alone, which is why callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(ui.press(control(path))) << path << " is not on screen";
        stepFrames(1);
    }
    void key(core::Key k) {
        // The key is down for one frame and up for the next. Without the second frame, two presses
        // of the same key in a row would look like one long press.
        engine.input().setDown(k, true);
        stepFrames(1);
        engine.input().setDown(k, false);
        stepFrames(1);
    }
};

TEST_F(FileBrowserTest, FiltersAndExclusionsDecideWhichFilesAreListed) {
    struct Case {
        bool allowAll;
        std::vector<FileBrowser::Filter> filters;
        const char* defaultFilter;
        // Expected chip labels joined by "|"; `shown` is the expected listing in the form that
        // shown() gives.
        const char* labels;
        int selected;
        const char* shown;
    };
    // With allowAll, "All Files (.*)" takes index 0 and moves Music to 1, so ".mp3" selects 1 and
    // ".*" selects 0. The third row shows that a filter may leave out the dot or use capitals:
    // ".txt" still finds ".TXT" at index 1. ".ogg" fits no filter and falls back to index 0. With
    // no filters and allowAll off, All Files is offered all the same. The hidden file and the
    // excluded four.lnk are missing from each listing, All Files included.
    const Case cases[] = {
        {true,
         {{"Music", {".mp3", ".wav"}}},
         ".mp3",
         "All Files (.*)|Music (.mp3, .wav)",
         1,
         "Albums/ Singles/ caf\xC3\xA9.mp3 one.mp3 Two.WAV"},
        {true,
         {{"Music", {".mp3", ".wav"}}},
         ".*",
         "All Files (.*)|Music (.mp3, .wav)",
         0,
         "Albums/ Singles/ caf\xC3\xA9.mp3 one.mp3 three.txt Two.WAV"},
        {false,
         {{"Music", {"mp3"}}, {"Text", {".TXT"}}},
         ".txt",
         "Music (.mp3)|Text (.TXT)",
         1,
         "Albums/ Singles/ three.txt"},
        {false,
         {{"Music", {".mp3"}}, {"Text", {".txt"}}},
         ".ogg",
         "Music (.mp3)|Text (.txt)",
         0,
         "Albums/ Singles/ caf\xC3\xA9.mp3 one.mp3"},
        {false, {}, "", "All Files (.*)", 0, "Albums/ Singles/ caf\xC3\xA9.mp3 one.mp3 three.txt Two.WAV"},
    };
    for (const Case& c : cases) {
        fb->setFilters(c.allowAll, c.filters);
        fb->setDefaultFilter(c.defaultFilter);
        open();
        std::string labels;
        for (const std::string& l : fb->filterLabels()) labels += (labels.empty() ? "" : "|") + l;
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(fb->selectedFilter(), c.selected) << c.labels;
        EXPECT_EQ(shown(), c.shown) << c.labels;
        // Frees the browser for the next round, whose open() would otherwise be refused.
        fb->cancel();
    }

    // Switching the filter by its chip relists the folder.
    fb->setFilters(true, {FileBrowser::Filter{"Music", {".mp3", ".wav"}}});
    // The last row of the table left the default empty; with ".mp3" the dialog starts on Music, so
    // the tap below is a real change.
    fb->setDefaultFilter(".mp3");
    open();
    EXPECT_EQ(textOf("Filters/Filter1/Label"), "Music (.mp3, .wav)");
    ASSERT_NO_FATAL_FAILURE(tap("Filters/Filter0"));
    EXPECT_EQ(fb->selectedFilter(), 0);
    EXPECT_EQ(shown(), "Albums/ Singles/ caf\xC3\xA9.mp3 one.mp3 three.txt Two.WAV");
}

TEST_F(FileBrowserTest, FoldersOpenIntoThemAndUpGoesBackToWhereItCameFrom) {
    open();
    EXPECT_EQ(textOf("Title"), "Load Track");
    EXPECT_EQ(textOf("List/Row0/Name"), "Albums");
    EXPECT_EQ(textOf("List/Row2/Name"), "caf\xC3\xA9.mp3");
    // The scratch files hold the default single "x", hence 1 B. The bytes C2 B7 are a middle dot.
    EXPECT_EQ(textOf("List/Row2/Detail"), "MP3  \xC2\xB7  1 B");
    ASSERT_NO_FATAL_FAILURE(tap("List/Row0"));
    EXPECT_EQ(fb->currentFolder(), in("lib/Albums"));
    EXPECT_EQ(shown(), "Rock/ track.mp3");
    EXPECT_EQ(textOf("Path/Text"), in("lib/Albums"));
    EXPECT_FALSE(control("List/Row2").activeSelf()) << "rows past the folder's end are hidden";

    ASSERT_NO_FATAL_FAILURE(tap("Up"));
    EXPECT_EQ(fb->currentFolder(), lib);
    EXPECT_EQ(fb->cursor(), 0) << "the cursor rests on the folder it came out of";
    // Place0 is Home. A shortcut moves the dialog to another folder without answering the request.
    ASSERT_NO_FATAL_FAILURE(tap("Places/Place0"));
    EXPECT_EQ(fb->currentFolder(), d.home().string());
    EXPECT_TRUE(fb->isOpen());
}

TEST_F(FileBrowserTest, AFileIsChosenWithTheLoadButtonOrASecondClick) {
    // Rows under the Music filter: 0 Albums, 1 Singles, 2 café.mp3, 3 one.mp3, 4 Two.WAV. The
    // folders take part in the numbering, so the first file is row 2.
    auto r = open();
    EXPECT_FALSE(interactable("Load")) << "nothing to load yet";
    ASSERT_NO_FATAL_FAILURE(tap("List/Row3"));  // one.mp3
    EXPECT_TRUE(control("List/Row3/Highlight").activeSelf());
    EXPECT_TRUE(interactable("Load"));
    EXPECT_FALSE(r->isDone());
    ASSERT_NO_FATAL_FAILURE(tap("Load"));
    ASSERT_TRUE(r->isDone());
    EXPECT_TRUE(r->success());
    EXPECT_EQ(r->result(), std::vector<std::string>{in("lib/one.mp3")});
    EXPECT_FALSE(fb->isOpen());
    EXPECT_FALSE(engine.findByPath("File Browser/File Dialog")->activeSelf()) << "the dialog hides once answered";
    // The folder is remembered because the dialog was confirmed; a cancelled one leaves
    // lastFolder() as it was.
    EXPECT_EQ(fb->lastFolder(), lib);

    r = open();
    ASSERT_NO_FATAL_FAILURE(tap("List/Row4"));  // Two.WAV
    // The second tap on the same row confirms, with no use of Load. This holds for single
    // selection; with multiple selection it would clear the row again.
    ASSERT_NO_FATAL_FAILURE(tap("List/Row4"));
    EXPECT_TRUE(r->success());
    EXPECT_EQ(r->result().at(0), in("lib/Two.WAV"));

    // With multiple selection clicks toggle, and the answer keeps the list's order.
    r = open(false, "", true);
    // Row 2 is tapped twice, on and off again, which leaves rows 4 and 3. The answer gives row 3
    // first although row 4 was tapped before it.
    for (const char* row : {"List/Row4", "List/Row2", "List/Row3", "List/Row2"}) ASSERT_NO_FATAL_FAILURE(tap(row));
    ASSERT_NO_FATAL_FAILURE(tap("Load"));
    EXPECT_EQ(r->result(), (std::vector<std::string>{in("lib/one.mp3"), in("lib/Two.WAV")}));
}

TEST_F(FileBrowserTest, FolderModeChoosesTheCurrentFolderOrTheOneUnderTheCursor) {
    auto r = open(true);
    EXPECT_EQ(shown(), "Albums/ Singles/ caf\xC3\xA9.mp3 one.mp3 Two.WAV") << "files show, dimmed";
    EXPECT_FALSE(interactable("List/Row3"));
    // With no folder picked, Load stands for the folder being shown, so it is enabled from the
    // start, unlike in a file dialog.
    EXPECT_TRUE(interactable("Load"));
    ASSERT_NO_FATAL_FAILURE(tap("Load"));
    EXPECT_EQ(r->result(), std::vector<std::string>{lib});

    r = open(true);
    // The cursor starts on no row: the first Down reaches Albums at row 0 and the second Singles
    // at row 1. Enter then answers with that folder, where a file dialog would open it.
    ASSERT_NO_FATAL_FAILURE(key(core::Key::Down));
    ASSERT_NO_FATAL_FAILURE(key(core::Key::Down));
    ASSERT_NO_FATAL_FAILURE(key(core::Key::Enter));
    EXPECT_EQ(r->result(), std::vector<std::string>{in("lib/Singles")});

    r = open(true);
    // A tap opens the folder in this mode as well; it does not choose it.
    ASSERT_NO_FATAL_FAILURE(tap("List/Row0"));
    ASSERT_NO_FATAL_FAILURE(tap("Up"));
    ASSERT_NO_FATAL_FAILURE(tap("Load"));
    EXPECT_EQ(r->result(), std::vector<std::string>{lib}) << "going up leaves no folder under the cursor";
}

TEST_F(FileBrowserTest, CancelEscapeAndEnterCloseTheDialog) {
    struct Case {
        const char* how;
        std::function<void()> act;
        bool success;
        // Relative to the scratch root, and not used when success is false.
        const char* result;
    };
    const Case cases[] = {
        {"Cancel button", [this] { tap("Cancel"); }, false, ""},
        {"Escape", [this] { key(core::Key::Escape); }, false, ""},
        {"arrows then Enter",
         [this] {
             // From no row, five Downs reach row 4, Two.WAV, and the Up goes back to row 3,
             // one.mp3.
             for (int i = 0; i < 5; ++i) key(core::Key::Down);
             key(core::Key::Up);
             key(core::Key::Enter);
         },
         true, "lib/one.mp3"},
        {"Enter on a folder opens it, a second Enter loads",
         [this] {
             key(core::Key::Down);
             key(core::Key::Enter);
             // Opening Albums puts the cursor back on no row, so the first Down reaches Rock and
             // the second track.mp3.
             key(core::Key::Down);
             key(core::Key::Down);
             key(core::Key::Enter);
         },
         true, "lib/Albums/track.mp3"},
    };
    for (const Case& c : cases) {
        auto r = open();
        c.act();
        ASSERT_TRUE(r->isDone()) << c.how;
        EXPECT_EQ(r->success(), c.success) << c.how;
        // A cancelled request is done as well, but its result is an empty list.
        EXPECT_EQ(r->result(), c.success ? std::vector<std::string>{in(c.result)} : std::vector<std::string>{})
            << c.how;
        EXPECT_FALSE(fb->isOpen()) << c.how;
    }
}

TEST_F(FileBrowserTest, AFolderThatCannotBeReadSaysSoAndTheDialogKeepsWorking) {
    struct Case {
        const char* what;
        std::function<void()> breakIt;
    };
    std::vector<Case> cases{{"removed while shown", [&] { fs::remove_all(in("lib/Singles")); }}};
    // Root reads every folder whatever its permissions.
    if (::geteuid() != 0)
        cases.push_back({"without permission", [&] { fs::permissions(in("lib/Singles"), fs::perms::none); }});
    for (const Case& c : cases) {
        // The first round deletes this folder, so it is made again before each dialog opens.
        d.folder("lib/Singles");
        auto r = open(true);
        // The folder breaks after it was listed, so its row is still there to tap and the failure
        // first shows when it is opened.
        c.breakIt();
        ASSERT_NO_FATAL_FAILURE(tap("List/Row1"));
        EXPECT_EQ(fb->currentFolder(), in("lib/Singles")) << c.what;
        EXPECT_FALSE(fb->folderError().empty()) << c.what;
        EXPECT_TRUE(control("List/Message").activeSelf()) << c.what;
        EXPECT_NE(textOf("List/Message").find("This folder cannot be opened."), std::string::npos) << c.what;
        EXPECT_FALSE(interactable("Load")) << c.what << ": an unreadable folder cannot be chosen";
        ASSERT_NO_FATAL_FAILURE(tap("Up"));
        // Just the leading "Albums/" is compared, because Singles was deleted in one round and
        // still exists in the other.
        EXPECT_EQ(shown().substr(0, 7), "Albums/") << c.what;
        EXPECT_FALSE(control("List/Message").activeSelf()) << c.what;
        // Also closes the dialog, which lets the next round open its own.
        ASSERT_NO_FATAL_FAILURE(tap("Load"));
        EXPECT_TRUE(r->success()) << c.what;
        std::error_code ec;
        // A folder without read permission could not be emptied, so the owner's rights come back
        // before the scratch tree is removed. The error_code takes the failure in the round that
        // deleted the folder.
        fs::permissions(in("lib/Singles"), fs::perms::owner_all, fs::perm_options::add, ec);
    }
}

TEST_F(FileBrowserTest, QuickLinksThatDoNotExistAreLeftOut) {
    EXPECT_FALSE(fb->addQuickLink("Users", "C:\\Users", nullptr));
    EXPECT_TRUE(fb->addQuickLink("Library", lib, nullptr));
    // False says that the folder is missing now, but the link is kept: once in("gone") exists, the
    // next dialog lists it without another call.
    EXPECT_FALSE(fb->addQuickLink("Gone", in("gone"), nullptr));
    auto names = [&] {
        std::string out;
        for (const auto& p : fb->places()) out += (out.empty() ? "" : " ") + p.name;
        return out;
    };
    open();
    EXPECT_EQ(names(), "Home Library") << "no music folder yet";
    EXPECT_EQ(textOf("Places/Place1/Label"), "Library");
    EXPECT_FALSE(control("Places/Place2").activeSelf());
    fb->cancel();

    // ~/Music, or the folder user-dirs.dirs names.
    d.folder("home/Music");
    d.folder("gone");
    // The places are worked out again for each dialog, so folders made since the last one appear
    // now.
    open();
    EXPECT_EQ(names(), "Home Music Library Gone");
    EXPECT_EQ(fb->places().at(1).path, in("home/Music"));
    fb->cancel();
    d.folder("home/Tunes");
    // This is where the file is looked for with XDG_CONFIG_HOME cleared. home/Music still exists,
    // so the check below also shows that a folder named here comes before it.
    d.file("home/.config/user-dirs.dirs", "# written by xdg-user-dirs-update\nXDG_MUSIC_DIR=\"$HOME/Tunes\"\n");
    // The renewed link ends up behind Gone and does not keep its old place.
    fb->addQuickLink("Library", in("lib/Albums"), nullptr);
    open();
    EXPECT_EQ(fb->places().at(1).path, in("home/Tunes"));
    EXPECT_EQ(names(), "Home Music Gone Library") << "a link of the same name replaces the old one";
    EXPECT_EQ(fb->places().at(3).path, in("lib/Albums"));
}

// The steps bring out the order of choices: the folder given, if it exists; then the folder of the
// last confirmed dialog; then the user's own start folder, here Music when it exists and home when
// it does not.
TEST_F(FileBrowserTest, TheDialogStartsWhereItIsToldElseWhereItWasLastUsed) {
    auto r = fb->showLoadDialog(false, false, "", "", "");
    EXPECT_EQ(fb->currentFolder(), d.home().string()) << "no music folder: home";
    fb->cancel();
    d.folder("home/Music");
    r = fb->showLoadDialog(false, false, in("nowhere"), "", "");
    EXPECT_EQ(fb->currentFolder(), in("home/Music"));
    // Moving to another folder and then cancelling must leave no trace, which the empty
    // lastFolder() confirms.
    fb->openFolder(in("lib/Albums"));
    fb->cancel();
    EXPECT_EQ(fb->lastFolder(), "") << "only a confirmed dialog is remembered";
    r = fb->showLoadDialog(true, false, in("lib/Albums"), "", "");
    fb->confirm();
    // The start folder is missing again, but this time a confirmed folder is remembered and it
    // goes before home/Music.
    r = fb->showLoadDialog(false, false, in("nowhere"), "", "");
    EXPECT_EQ(fb->currentFolder(), in("lib/Albums"));
    fb->cancel();
    r = fb->showLoadDialog(false, false, in("lib/one.mp3"), "", "");
    EXPECT_EQ(fb->currentFolder(), lib);
    EXPECT_EQ(fb->choice(), std::vector<std::string>{in("lib/one.mp3")}) << "a file given is selected";
}

TEST_F(FileBrowserTest, OnlyOneDialogIsOpenAtATime) {
    auto first = open();
    // The refused call still returns a request, one that is already done and failed, and leaves
    // the open dialog's folder, title and mode untouched.
    auto second = fb->showLoadDialog(true, false, in("lib/Albums"), "Import Folder", "Import");
    EXPECT_TRUE(second->isDone());
    EXPECT_FALSE(second->success());
    EXPECT_TRUE(log.contains("already open"));
    EXPECT_FALSE(first->isDone());
    EXPECT_EQ(fb->title(), "Load Track");
    EXPECT_EQ(fb->currentFolder(), lib);
    EXPECT_FALSE(fb->folderMode());
    EXPECT_EQ(&FileBrowser::of(engine), fb) << "one browser per engine";
    tap("Cancel");
    EXPECT_TRUE(first->isDone());
}

TEST_F(FileBrowserTest, LongFoldersArePagedAndTheCursorTurnsThePages) {
    const std::string big = d.folder("big");
    for (int i = 0; i < 200; ++i) {
        char name[32];
        // With three digits, the number in a name equals the track's index in the list, so the
        // checks below can tell positions from names.
        std::snprintf(name, sizeof name, "big/track%03d.mp3", i);
        d.file(name);
    }
    auto r = open(false, big);
    EXPECT_EQ(fb->pageCount(), 23);
    EXPECT_EQ(textOf("List/Footer/Page"), "Page 1 of 23");
    EXPECT_FALSE(interactable("List/Footer/Previous"));
    ASSERT_NO_FATAL_FAILURE(tap("List/Footer/Next"));
    // The second page starts at index 9. The label counts pages from 1, while page() counts from
    // 0.
    EXPECT_EQ(textOf("List/Row0/Name"), "track009.mp3");
    EXPECT_TRUE(interactable("List/Footer/Previous"));
    // One tap came before these, so the 21st reaches page 22 and the 22nd finds no page to go to.
    for (int i = 0; i < 22; ++i) ASSERT_NO_FATAL_FAILURE(tap("List/Footer/Next"));
    EXPECT_EQ(fb->page(), 22) << "the last page stays the last";
    EXPECT_TRUE(control("List/Row1").activeSelf());
    EXPECT_FALSE(control("List/Row2").activeSelf()) << "200 = 22 x 9 + 2";
    // Row 1 of page 22 is index 22 x 9 + 1 = 199. The two Ups go to 198 and then to 197, the last
    // row of page 21, which holds 189 to 197.
    ASSERT_NO_FATAL_FAILURE(tap("List/Row1"));
    ASSERT_NO_FATAL_FAILURE(key(core::Key::Up));
    ASSERT_NO_FATAL_FAILURE(key(core::Key::Up));
    EXPECT_EQ(fb->page(), 21) << "the cursor moved onto the page before";
    ASSERT_NO_FATAL_FAILURE(tap("Load"));
    EXPECT_EQ(r->result().at(0), in("big/track197.mp3"));
}

TEST_F(FileBrowserTest, PickAnswersLikeThePlayerOrSaysWhyNot) {
    struct Case {
        bool folderMode;
        bool allowAll;
        std::string path;
        // A fragment to look for in the message, not the whole of it.
        std::string error;  // empty: it closes with the path
    };
    // pick() goes by all the filters on offer, not just the default one: three.txt is taken while
    // All Files is among them and refused when Music stands alone. Being hidden or excluded counts
    // even with All Files on offer.
    const Case cases[] = {
        {false, true, in("lib/one.mp3"), ""},
        {false, true, in("lib/three.txt"), ""},
        {false, true, in("lib/../lib/Albums/track.mp3"), ""},
        {true, true, in("lib/Albums"), ""},
        {false, true, in("lib/nothing.mp3"), "does not exist"},
        {false, true, in("lib/Albums"), "is a folder; the dialog asks for a file"},
        {true, true, in("lib/one.mp3"), "is a file; the dialog asks for a folder"},
        {false, true, in("lib/.secret.mp3"), "is hidden"},
        {false, true, in("lib/four.lnk"), "the dialog never lists .lnk files"},
        {false, false, in("lib/three.txt"), "none of the dialog's filters (Music (.mp3, .wav)) takes .txt files"},
    };
    for (const Case& c : cases) {
        fb->setFilters(c.allowAll, {FileBrowser::Filter{"Music", {".mp3", ".wav"}}});
        auto r = open(c.folderMode);
        const std::string error = fb->pick(c.path);
        if (c.error.empty()) {
            EXPECT_EQ(error, "") << c.path;
            EXPECT_TRUE(r->success()) << c.path;
            // The result is the normalized path: "lib/../lib/Albums/track.mp3" comes back as
            // "lib/Albums/track.mp3".
            EXPECT_EQ(r->result(), std::vector<std::string>{fs::path(c.path).lexically_normal().string()});
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.path << ": " << error;
            EXPECT_TRUE(fb->isOpen()) << c.path;
            // A refused path leaves the dialog open, and the next open() would be turned away.
            fb->cancel();
        }
    }
    EXPECT_EQ(fb->pick(lib), "no file dialog is open");
}

TEST_F(FileBrowserTest, DestroyingTheBrowserAnswersTheOpenRequest) {
    auto r = open();
    // fb must not be used once the frame below has run, so the last check asks the engine instead.
    // The request outlives the browser because r shares its ownership.
    engine.destroy(fb->gameObject());
    stepFrames(1);
    EXPECT_TRUE(r->isDone());
    EXPECT_FALSE(r->success());
    EXPECT_EQ(engine.service<FileBrowser>(), nullptr);
}

TEST(FileBrowserFiles, ReadBytesGivesTheWholeFileOrSaysWhy) {
    DialogFolder d;
    // The length is given because the data holds a zero byte; built from the bare literal, the
    // string would stop after "ID3".
    const std::string bytes("ID3\0\x01\xFF", 6);
    const std::string file = d.file("a.mp3", bytes);
    // Old text shows that a successful read clears the error and does not merely leave it alone.
    std::string error = "stale";
    EXPECT_EQ(FileBrowser::readBytesFromFile(file, &error), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_EQ(error, "");
    // A folder and a missing file: both give no bytes and an error that names the path.
    for (const std::string& bad : {d.root().string(), d.root().string() + "/missing.mp3"}) {
        EXPECT_TRUE(FileBrowser::readBytesFromFile(bad, &error).empty());
        EXPECT_NE(error.find(bad), std::string::npos) << error;
    }
}

}  // namespace
