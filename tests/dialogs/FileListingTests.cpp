/*
 * Checks the pieces below the dialog without an engine: reading a folder into sorted entries,
 * comparing two names, and shortening text with an ellipsis. The listing tests read real files in
 * a scratch folder, while the last test works on strings alone. describe() flattens a listing into
 * one line, so order, kind and extension are compared together.
 */
#include "tests/dialogs/DialogFolder.h"

#include "platform/dialogs/FileListing.h"
#include "platform/dialogs/NameOrder.h"
#include "platform/dialogs/TextFit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using dialogs::FileListing;
using dialogs_test::DialogFolder;
namespace fs = std::filesystem;

// "name/" for folders, "name[ext]" for files.
std::string describe(const std::vector<FileListing::Entry>& entries) {
    std::string out;
    for (const auto& e : entries)
        out += (out.empty() ? "" : " ") + e.name + (e.isDirectory ? "/" : "[" + e.extension + "]");
    return out;
}

TEST(FileListingTest, FoldersComeFirstThenFilesEachByNameIgnoringCaseWithoutHiddenOnes) {
    DialogFolder d;
    const std::string f = d.folder("music");
    for (const char* name : {"beta", "Alpha", ".config", "\xC3\x89t\xC3\xA9"})  // "Été"
        d.folder("music/" + std::string(name));
    for (const char* name : {"zebra.MP3", "apple.wav", "Banana.mp3", "notes", ".hidden.mp3",
                             "\xC3\xA9"
                             "cho.mp3",
                             "archive.tar.gz", "Encore.mp3"})
        d.file("music/" + std::string(name), "abc");
    // A link to a folder counts as a folder and is sorted among them.
    fs::create_symlink(d.root() / "music/Alpha", d.root() / "music/link to alpha");
    // A link whose target is missing is left out of the listing, although its name looks like a
    // track.
    fs::create_symlink(d.root() / "nowhere", d.root() / "music/dangling.mp3");

    // Success must clear the old text, since an empty list alone does not tell an empty folder
    // from a failed read.
    std::string error = "stale";
    const auto entries = FileListing::read(f, &error);
    EXPECT_EQ(error, "");
    // Accents and case fold away: "Été" sorts as "ete", "écho" as "echo".
    EXPECT_EQ(describe(entries),
              "Alpha/ beta/ \xC3\x89t\xC3\xA9/ link to alpha/ "
              "apple.wav[.wav] archive.tar.gz[.gz] Banana.mp3[.mp3] \xC3\xA9"
              "cho.mp3[.mp3] Encore.mp3[.mp3] notes[] zebra.MP3[.MP3]");
    EXPECT_EQ(entries.at(0).path, (fs::path(f) / "Alpha").string());
    // Index 4 is apple.wav, the first entry after the four folders, and "abc" is three bytes long.
    EXPECT_EQ(entries.at(4).size, 3u);
}

TEST(FileListingTest, AFolderThatCannotBeReadGivesNothingAndSaysWhy) {
    DialogFolder d;
    const std::string file = d.file("plain.txt");
    // The second path exists but is a plain file, which must fail like a missing folder.
    for (const std::string& path : {d.root().string() + "/missing", file}) {
        std::string error;
        EXPECT_TRUE(FileListing::read(path, &error).empty()) << path;
        EXPECT_FALSE(error.empty()) << path;
    }
}

TEST(FileListingTest, NamesOrderAndShortenAsTheListShowsThem) {
    EXPECT_TRUE(dialogs::NameOrder::less("apple", "Banana"));
    EXPECT_TRUE(
        dialogs::NameOrder::less("\xC3\x9C"
                                 "ber",
                                 "\xC3\xBC"
                                 "bersicht"));  // "Über" < "übersicht"
    EXPECT_TRUE(dialogs::NameOrder::less("Same", "same")) << "a tie goes by the bytes, so the order is total";
    EXPECT_FALSE(dialogs::NameOrder::less("same", "Same"));

    const std::string name = "A very long name for a track that will not fit.mp3";
    const std::string cut = dialogs::TextFit::end(name, 27, 300);
    EXPECT_LT(cut.size(), name.size());
    // The ellipsis is one character of three bytes in UTF-8, hence the three taken here.
    EXPECT_EQ(cut.substr(cut.size() - 3), "\xE2\x80\xA6");
    EXPECT_EQ(dialogs::TextFit::end("short.mp3", 27, 300), "short.mp3");
    const std::string path = dialogs::TextFit::start(
        "/home/player/Music/Albums/Stra\xC3\x9F"
        "e",
        26, 260);
    EXPECT_EQ(path.substr(0, 3), "\xE2\x80\xA6");
    // "Straße" is seven bytes, since ß takes two. start() cuts at the front and so keeps the last
    // folder's name.
    EXPECT_EQ(path.substr(path.size() - 7),
              "Stra\xC3\x9F"
              "e")
        << "a letter is never cut in half";
}

}  // namespace
