/*
 * Renders the file browser in a 1280 x 720 window over a folder of sample files and saves pictures
 * of it, one copy in the scratch folder and one among the artifacts. The first case also samples
 * pixels, to check the dimmed background, the card and the selected row. The second saves two
 * pictures without pixel checks. In both, the window is opened before the dialog is shown, and a
 * frame is stepped before each picture.
 */
#include "tests/dialogs/DialogFolder.h"
#include "tests/render/GlFixture.h"

#include "platform/dialogs/FileBrowser.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <filesystem>
#include <string>

namespace {

using dialogs::FileBrowser;
using dialogs_test::DialogFolder;

class FileBrowserScreenshotTest : public GlFixture {
protected:
    // Built before the test body runs, so HOME already points into the scratch folder when the
    // browser looks for home/Music.
    DialogFolder d;

    // A folder like a player's: albums, a few tracks, notes, an accented name, a hidden file.
    std::string library() {
        const std::string lib = d.folder("home/Music");
        for (const char* f : {"Albums", "Live Sets", "Podcasts"}) d.folder("home/Music/" + std::string(f));
        const std::string kilo(1200, 'x');
        // A hex escape takes in all the hex digits that follow it, so the literal is split before
        // the "e" that would otherwise join \x9F.
        for (const char* f : {"Neon Highway.mp3", "Glacier Run.wav", "Caf\xC3\xA9 del Mar.mp3", "Dune Sprint.MP3",
                              "Gr\xC3\xBC"
                              "\xC3\x9F"
                              "e aus K\xC3\xB6ln.mp3",
                              "liner notes.txt", ".hidden.mp3",
                              "An extremely long track name that goes on and on past the edge of the list.mp3"})
            d.file("home/Music/" + std::string(f), kilo);
        return lib;
    }

    // A failed ASSERT leaves just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test too.
    void save(const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(draw());
        std::string error;
        for (const std::filesystem::path& dir : {d.root(), DialogFolder::artifacts()})
            ASSERT_TRUE(render::Screenshot::save(dir / name, size, &error)) << error;
    }
};

TEST_F(FileBrowserScreenshotTest, DrawsOverTheGameWithFoldersFirstAndTheSelectionLit) {
    ASSERT_NO_FATAL_FAILURE(openWindow(1280, 720));
    // A stand-in for the music panel under the dialog.
    core::GameObject& under = make("Music Panel");
    // The dialog has to draw above a canvas of order 100, or the card sample below would come out
    // in the panel's colour.
    under.addComponent<ui::RectTransform>().stretch();
    under.addComponent<ui::Canvas>().sortingOrder = 100;
    core::GameObject& glare = make("Glare", &under);
    glare.addComponent<ui::RectTransform>().stretch();
    glare.addComponent<ui::Image>().color = glm::vec4(1.0f, 0.2f, 0.1f, 1.0f);

    const std::string lib = library();
    FileBrowser& fb = FileBrowser::of(engine);
    fb.setFilters(true, {FileBrowser::Filter{"Music", {".mp3", ".wav"}}});
    fb.setDefaultFilter(".mp3");
    // This folder does not exist on the test machine, so of the two links just Scratch reaches the
    // side bar.
    fb.addQuickLink("Users", "C:\\Users", nullptr);
    fb.addQuickLink("Scratch", d.root().string(), nullptr);
    auto request = fb.showLoadDialog(false, false, "", "Load Track", "Load");
    stepFrames(1);
    ASSERT_EQ(fb.currentFolder(), lib);
    // Index 4 is "Café del Mar.mp3": three folders and the very long name come before it. Rows 3
    // and 5 are therefore unselected files on either side of it.
    fb.activate(4);
    stepFrames(1);
    ASSERT_NO_FATAL_FAILURE(save("file-browser.png"));

    // The card hides the panel; around it the panel shows dimmed.
    const ui::Image& card = *engine.findByPath("File Browser/File Dialog/Card")->getComponent<ui::Image>();
    EXPECT_LE(
        distance(at(glm::vec2(card.screenRect().x + 12.0f, card.screenRect().center().y)), rgb(glm::vec3(card.color))),
        3);
    // Red leading green shows that the panel is visible here, and the ceiling of 120 fails if it
    // comes through at its full red.
    const glm::ivec3 outside = at(4, 4);
    EXPECT_GT(outside.r, outside.g + 20);
    EXPECT_LT(outside.r, 120);
    // The selected row stands out from its neighbours, which look alike.
    auto row = [&](int i) {
        // The same relative point is taken in each row, so the colours differ by row background as
        // long as no text reaches that point.
        const ui::Rect r =
            *uiSystem->rectOf(*engine.findByPath("File Browser/File Dialog/Card/List/Row" + std::to_string(i)));
        return at(glm::vec2(r.x + r.w * 0.6f, r.y + 4.0f));
    };
    EXPECT_GT(distance(row(4), row(5)), 20);
    EXPECT_LE(distance(row(3), row(5)), 2);
}

TEST_F(FileBrowserScreenshotTest, FolderModePagesAndUnreadableFoldersStayReadable) {
    ASSERT_NO_FATAL_FAILURE(openWindow(1280, 720));
    library();
    const std::string big = d.folder("home/Music/Albums");
    for (int i = 0; i < 40; ++i) {
        d.folder("home/Music/Albums/Album " + std::to_string(100 + i));
        d.file("home/Music/Albums/cover " + std::to_string(i) + ".jpg");
    }
    // Listed after the folders, dimmed: a folder is being chosen.
    d.file("home/Music/Albums/intro.mp3", std::string(5'300'000, 'x'));
    d.file("home/Music/Albums/outro.wav", std::string(48'000, 'x'));
    FileBrowser& fb = FileBrowser::of(engine);
    fb.setFilters(false, {FileBrowser::Filter{"Music", {".mp3", ".wav"}}});
    auto request = fb.showLoadDialog(true, false, big, "Import a Folder", "Import");
    // Pages count from 0 and hold nine rows. The Music filter drops the .jpg covers, which leaves
    // 40 folders and two tracks, 42 entries in all. Page 4 is thus the last and shows Album 136 to
    // Album 139, then the tracks.
    fb.showPage(4);
    stepFrames(1);
    ASSERT_NO_FATAL_FAILURE(save("file-browser-folders.png"));

    fb.openFolder(d.root().string() + "/home/Music/Missing");
    stepFrames(1);
    ASSERT_NO_FATAL_FAILURE(save("file-browser-unreadable.png"));
}

}  // namespace
