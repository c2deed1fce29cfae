/*
 * Checks what restoring, importing and removing tracks does to the data folder, the stored
 * playlist and the rows on screen. Files to import lie in the inbox; the game's own copies lie in
 * dataDir. A test prepares the files and the store, calls start, and only then imports, by path or
 * as a dropped file. Imports end some frames after the call, so the tests step until the clip or
 * the error message has appeared before they look at the folder.
 */
#include "ManagerFixture.h"
#include "music/PlayListItem.h"
#include "platform/audio/AudioLoadRequest.h"
#include "platform/storage/BoolPrefs.h"
#include "platform/storage/DataFileUrl.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/ImportCopy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;
using music_test::ManagerFixture;

// The waiting helpers return whether the condition was met in time, so their result has to be
// asserted.
class ImportSafety : public ManagerFixture {
protected:
    // A returning player: the first-import clean-up has happened long ago.
    void returningPlayer() { storage::BoolPrefs::SetBool(*prefs, "SongLoaded", true); }
    // Joins the JSON text without escaping, so the url and name must not contain quotes or
    // backslashes.
    std::string entry(const std::string& url, const std::string& name, int type = 0) const {
        return "{\"showContents\":true,\"audioClip\":null,\"audioType\":20,\"url\":\"" + url +
               "\",\"icon\":null,\"name\":\"" + name + "\",\"type\":" + std::to_string(type) + "}";
    }
    std::string fileUrl(const std::string& name) const { return "file://" + (dataDir / name).string(); }
    // The data folder's names, so that a leftover temporary file shows.
    std::string listing() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dataDir)) names.push_back(e.path().filename().string());
        // The order in which a directory is iterated is unspecified; sorting makes the listing
        // comparable with a fixed string.
        std::sort(names.begin(), names.end());
        std::string out;
        for (const auto& n : names) out += (out.empty() ? "" : " ") + n;
        return out;
    }
    // Also waits for copies still in flight, so that a test does not read the folder while another
    // import is working on it.
    bool imported(std::size_t count) {
        return stepUntil([&] { return player->musicClips.size() == count && storage::ImportCopy::inFlight() == 0; });
    }
    // The log keeps earlier messages, so a name that has already failed in the same test would
    // match at once.
    bool failed(const std::string& name) {
        return stepUntil([&] { return log.contains(core::LogLevel::Error, "cannot import '" + name + "'"); });
    }
};

// The stored playlist can hold any text: only our own copies are opened, streamed or deleted.
struct StoredUrl {
    const char* name;
    // A function, because the folders are known only once the fixture of the running test exists.
    std::function<std::string(const fs::path& data, const fs::path& inbox)> url;  // may create what it names
    bool usable;
    int removalWarnings;  // a literal name that is not there is nothing to warn of
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const StoredUrl& c, std::ostream* os) { *os << c.name; }

// ImportSafety is already a test fixture, so only the parameter interface is added to it.
class StoredUrls : public ImportSafety, public ::testing::WithParamInterface<StoredUrl> {};

// Takes one address through its three uses: opened when the stored list loads, loaded as a stream,
// and removed. The log is cleared between the stages, so each count of warnings belongs to one
// stage.
TEST_P(StoredUrls, OpenStreamAndDeleteOnlyOurOwnCopies) {
    const StoredUrl& c = GetParam();
    wav("good.wav", 1.0, dataDir);
    wav("outside.wav", 1.0);
    const std::string url = c.url(dataDir, inbox);
    // The same address as a stored track and as a stream.
    prefs->setString("Playlist", "[" + entry(url, "track.wav", 0) + "," + entry(url, "stream.wav", 1) + "]");
    returningPlayer();
    start();
    // Both entries get a row even when their address is refused; the refusal shows in the row's
    // length text.
    ASSERT_TRUE(stepUntil([&] { return playList->playListItems.size() == 2; }));
    stepFrames(2);
    EXPECT_EQ(player->musicClips[0]->audioClip != nullptr, c.usable) << url;
    if (!c.usable) {
        EXPECT_EQ(row(0).itemLength->text, PlayListItem::kCannotPlay);
        // The store's name is not a track's, so it is not even tried.
        EXPECT_LE(log.count(core::LogLevel::Warning), 1) << "one warning for the refusal";
        EXPECT_FALSE(player->IsPlaying());
    }
    log.clear();
    player->SetUpMusicAudioClip(1, true);
    stepFrames(2);
    // Without this wait a stream that is still loading would have no clip yet and would look
    // refused.
    ASSERT_TRUE(stepUntil([&] { return audio::AudioLoadRequest::inFlight() == 0; }));
    stepFrames(2);
    EXPECT_EQ(player->musicClips[1]->audioClip != nullptr, c.usable) << url;
    EXPECT_EQ(player->IsPlaying(), c.usable);
    if (!c.usable) {
        EXPECT_EQ(row(1).itemLength->text, PlayListItem::kCannotPlay);
        EXPECT_EQ(log.count(core::LogLevel::Warning), 1);
    }
    log.clear();
    // The later row goes first, so that row 0 keeps its index. Both entries name the same file:
    // for our own copy, the file must be gone after the two removals without an error or a
    // warning.
    row(1).removeBtn->click();
    stepFrames(1);
    row(0).removeBtn->click();
    stepFrames(2);
    EXPECT_TRUE(player->musicClips.empty());
    EXPECT_EQ(fs::exists(dataDir / "good.wav"), !c.usable) << "only our own copy is deleted";
    EXPECT_TRUE(fs::exists(inbox / "outside.wav"));
    EXPECT_EQ(log.count(core::LogLevel::Error), 0);
    // Two warnings stand for two refused entries. The address with percent escapes expects none,
    // because go%6Fd.wav is not decoded to good.wav but taken as a literal name, and no such file
    // exists.
    EXPECT_EQ(log.count(core::LogLevel::Warning), c.removalWarnings) << "one for each entry it would have deleted";
}

// The cases are written outside the fixture and cannot call its fileUrl, so they build the same
// form from the folder passed in.
std::string inData(const fs::path& data, const std::string& name) { return "file://" + (data / name).string(); }

// Only the first address is usable. The others either reach good.wav in another form (relative,
// with a host, escaped, through a link) or name a file that is not a track copy of ours.
INSTANTIATE_TEST_SUITE_P(
    Addresses, StoredUrls,
    ::testing::Values(StoredUrl{"our_copy", [](auto& data, auto&) { return inData(data, "good.wav"); }, true, 0},
                      StoredUrl{"relative", [](auto&, auto&) { return std::string("file://good.wav"); }, false, 2},
                      StoredUrl{"host_part",
                                [](auto& data, auto&) { return "file://localhost" + (data / "good.wav").string(); },
                                false, 2},
                      StoredUrl{"percent_escapes",
                                [](auto& data, auto&) { return "file://" + data.string() + "/go%6Fd.wav"; }, false, 0},
                      StoredUrl{"the_store_itself",
                                [](auto& data, auto&) {
                                    // The file has to exist, or the refusal could be put down to a
                                    // missing file.
                                    std::ofstream(data / "prefs.sqlite3") << "SQLite format 3";
                                    return inData(data, "prefs.sqlite3");
                                },
                                false, 2},
                      StoredUrl{"a_link",
                                [](auto& data, auto&) {
                                    // create_symlink fails when the name is taken, while remove
                                    // does not mind a missing file. The link lies inside the data
                                    // folder, so its location alone does not give it away.
                                    fs::remove(data / "link.wav");
                                    fs::create_symlink(data / "good.wav", data / "link.wav");
                                    return inData(data, "link.wav");
                                },
                                false, 2},
                      StoredUrl{"an_outside_file",
                                [](auto&, auto& inbox) { return "file://" + (inbox / "outside.wav").string(); }, false,
                                2}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(ImportSafety, ADropBeforeTheStoredListHasLoadedIsAppendedToIt) {
    wav("one.wav", 1.0, dataDir);
    wav("two.wav", 1.0, dataDir);
    prefs->setString("Playlist",
                     "[" + entry(fileUrl("one.wav"), "one.wav") + "," + entry(fileUrl("two.wav"), "two.wav") + "]");
    returningPlayer();
    start();
    // Dropped right after start, with no wait for the stored list, so the import has to cope with
    // two entries that may not be there yet.
    engine.input().dropFile(wav("dropped.wav", 0.5));
    ASSERT_TRUE(imported(3));
    stepFrames(2);
    EXPECT_EQ(names(), "one.wav two.wav dropped.wav");
    // The rows' object names count from 0 and their labels from 1.
    EXPECT_EQ(rowNames(), "Item0=1. Item1=2. Item2=3.");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(row(i).itemName->text, player->musicClips[static_cast<std::size_t>(i)]->name);
    EXPECT_EQ(player->currentClipIndex, 2) << "the import plays, as every import does";
    // The store is checked as well, since the list on screen could be right while the saved one
    // had lost its old entries.
    EXPECT_NE(stored().find("one.wav"), std::string::npos);
    EXPECT_LT(stored().find("two.wav"), stored().find("dropped.wav"));
}

// Devices, pipes and folders named like tracks are refused with a message and never read.
TEST_F(ImportSafety, SpecialFilesAreRefusedWithAMessage) {
    returningPlayer();
    start();
    // Reading /dev/zero never reaches an end, and the link gives it the name of a track.
    fs::create_symlink("/dev/zero", inbox / "endless.mp3");
    // Opening a pipe to read normally blocks until something opens it for writing, and nothing
    // here does, so a plain open would hang the test.
    ASSERT_EQ(::mkfifo((inbox / "pipe.wav").c_str(), 0600), 0);
    fs::create_directory(inbox / "folder.mp3");
    for (const char* name : {"endless.mp3", "pipe.wav", "folder.mp3"}) manager->importFile((inbox / name).string());
    // The messages may come in any order: the log keeps them, so each wait also finds one that
    // arrived earlier.
    ASSERT_TRUE(failed("endless.mp3") && failed("pipe.wav") && failed("folder.mp3"));
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "it is a device"));
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "it is a pipe"));
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "it is a folder"));
    // The game carries on: a good file right after imports as ever.
    manager->importFile(wav("fine.wav", 0.5));
    ASSERT_TRUE(imported(1));
    // The whole folder is compared, so a part copy of any refused file would show.
    EXPECT_EQ(listing(), "fine.wav");
}

TEST_F(ImportSafety, AFailedImportLeavesNoCopySoTheGoodFileOfThatNameImports) {
    returningPlayer();
    start();
    // An ordinary file with a track's name but no audio in it, so it is refused for its content
    // and not for its kind.
    std::ofstream(inbox / "song.wav") << std::string(2000, 'x');
    manager->importFile((inbox / "song.wav").string());
    ASSERT_TRUE(failed("song.wav"));
    stepFrames(2);
    EXPECT_EQ(listing(), "");
    // Overwrites the bad file under the same name. A leftover copy or entry could make this second
    // import look like a repeat.
    wav("song.wav", 0.5);
    manager->importFile((inbox / "song.wav").string());
    ASSERT_TRUE(imported(1));
    EXPECT_EQ(names(), "song.wav");
    EXPECT_TRUE(player->IsPlaying());
}

TEST_F(ImportSafety, ACopyNoEntryNamesIsReplacedOneAnEntryNamesIsNever) {
    // This copy lasts 2 s and the file imported under its name 0.5 s, so overwriting it would
    // change the size compared below.
    wav("kept.wav", 2.0, dataDir);
    prefs->setString("Playlist", "[" + entry(fileUrl("kept.wav"), "kept.wav") + "]");
    returningPlayer();
    // Left by a run that stopped half way: a copy without its entry, and a temporary file.
    std::ofstream(dataDir / "stale.wav") << "half a copy";
    start();
    ASSERT_TRUE(stepUntil([&] { return player->musicClips.size() == 1; }));
    const auto keptSize = fs::file_size(dataDir / "kept.wav");
    manager->importFile(wav("kept.wav", 0.5));
    manager->importFile(wav("stale.wav", 0.5));
    // Two in all: the stored kept.wav and the new stale.wav. The import of kept.wav must not add a
    // third.
    ASSERT_TRUE(imported(2));
    stepFrames(10);
    EXPECT_EQ(names(), "kept.wav stale.wav");
    EXPECT_EQ(fs::file_size(dataDir / "kept.wav"), keptSize);
    // The 11 bytes left in stale.wav must have been replaced by the whole imported file.
    EXPECT_EQ(fs::file_size(dataDir / "stale.wav"), fs::file_size(inbox / "stale.wav"));
}

TEST_F(ImportSafety, TwoImportsOfOneNameAtOnceAddOneEntry) {
    returningPlayer();
    start();
    const std::string file = wav("twice.wav", 0.5);
    // Three requests for one file are made before any frame is stepped, two by path and one as a
    // drop, so none can rely on seeing the finished entry of another.
    manager->importFile(file);
    manager->importFile(file);
    engine.input().dropFile(file);
    ASSERT_TRUE(imported(1));
    // Gives a late second or third import time to add its entry before the names are read.
    stepFrames(20);
    EXPECT_EQ(names(), "twice.wav");
    EXPECT_EQ(listing(), "twice.wav");
}

// A name that is not valid UTF-8 is mended once: the copy and the entry carry the same name.
TEST_F(ImportSafety, ANameThatIsNotUtf8GetsOneValidNameForCopyAndEntry) {
    returningPlayer();
    start();
    // The byte E9 is an accented e in Latin-1, but in UTF-8 it starts a longer sequence that the
    // full stop after it cannot continue.
    const std::string latin1 = "caf\xE9.wav";
    manager->importFile(wav(latin1, 0.5));
    ASSERT_TRUE(imported(1));
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character: one bad byte becomes one
    // such character.
    const std::string mended = "caf\xEF\xBF\xBD.wav";
    EXPECT_EQ(names(), mended);
    EXPECT_EQ(listing(), mended);
    EXPECT_EQ(player->musicClips[0]->url, fileUrl(mended));
    EXPECT_TRUE(storage::DataFileUrl::check(dataDir, player->musicClips[0]->url, storage::DataFileUrl::Use::Open))
        << "a restart opens it again";
    // The original name has to be mended in the same way again, or the repeat would not be
    // recognised.
    manager->importFile((inbox / latin1).string());
    stepFrames(20);
    EXPECT_EQ(player->musicClips.size(), 1u) << "and refuses it as a repeat";
    row(0).removeBtn->click();
    stepFrames(2);
    // Removing the row must find the copy under its mended name.
    EXPECT_EQ(listing(), "");
}

TEST_F(ImportSafety, AFormatTheMixerCannotPlayIsRefusedOnceAtImport) {
    returningPlayer();
    start();
    const fs::path path = inbox / "slow.wav";
    // A well-formed WAV file whose only fault is its sample rate of 500 Hz, unlike the plain text
    // used for song.wav above.
    ASSERT_TRUE(audio_test::AudioTestFiles::write(path.string(), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 500,
                                                  audio_test::AudioTestFiles::sine(1, 500, 500, 50.0, 0.3)));
    manager->importFile(path.string());
    ASSERT_TRUE(failed("slow.wav"));
    // The extra frames would show a message that is repeated on each attempt; the count must stay
    // at 1.
    stepFrames(30);
    EXPECT_EQ(log.count(core::LogLevel::Error), 1);
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "500 Hz"));
    EXPECT_TRUE(player->musicClips.empty());
    EXPECT_EQ(listing(), "");
}

// A store that cannot be written still shows what it holds, and nothing that it could not record
// happens: no import, no removal, no clearing, and above all no first-import clean-up.
TEST_F(ImportSafety, AReadOnlyStoreKeepsTheListAndRefusesEveryChange) {
    wav("kept.wav", 1.0, dataDir);
    std::ofstream(dataDir / "other.mp3") << "a track the player put here";
    {
        // The block closes the writable store before the same folder is opened read-only.
        auto writable = storage::PrefsStore::open(dataDir);
        ASSERT_TRUE(writable->writable());
        // SongLoaded is absent: a writable store would empty the folder on the first import.
        writable->setString("Playlist", "[" + entry(fileUrl("kept.wav"), "kept.wav") + "]");
    }
    prefs = storage::PrefsStore::openReadOnly(dataDir, "The data folder is read-only: changes cannot be saved.");
    // The assignment above replaced the fixture's store, so the engine must be given the new
    // object before start uses it.
    engine.provide<storage::PrefsStore>(*prefs);
    ASSERT_FALSE(prefs->writable());
    start();
    ASSERT_TRUE(stepUntil([&] { return player->IsPlaying(); }));
    EXPECT_EQ(names(), "kept.wav");
    // Taken after the store was opened and the list loaded, so files that the database itself may
    // add to the folder are already included.
    const std::string before = listing();

    manager->importFile(wav("new.wav", 0.5));
    // A refused import changes nothing that could be waited for, so a fixed time is stepped for
    // any wrong change to show.
    stepSeconds(0.5);
    row(0).removeBtn->click();
    playList->ClearPLayList();
    stepFrames(5);
    EXPECT_EQ(names(), "kept.wav");
    EXPECT_EQ(rowNames(), "Item0=1.");
    EXPECT_EQ(listing(), before);
    EXPECT_TRUE(
        log.contains(core::LogLevel::Warning, "Importing 'new.wav' is not possible: The data folder is read-only"));
    EXPECT_TRUE(log.contains(core::LogLevel::Warning, "Removing a track is not possible"));
    EXPECT_TRUE(log.contains(core::LogLevel::Warning, "Clearing the playlist is not possible"));
    EXPECT_TRUE(player->IsPlaying());
}

// A store the folder's file cannot give at all lives in memory for the session; the first
// import must not then take it for a first run and empty the folder.
TEST_F(ImportSafety, AStoreThatFellBackToMemoryDeletesNothing) {
    wav("kept.wav", 1.0, dataDir);
    fs::create_directory(dataDir / "prefs.sqlite3");  // no database can be opened there
    prefs = storage::PrefsStore::open(dataDir);
    engine.provide<storage::PrefsStore>(*prefs);
    // Confirms that the fallback really happened; with a store opened normally the rest would test
    // something else.
    ASSERT_TRUE(prefs->fellBack());
    // returningPlayer is left out on purpose: SongLoaded is absent, as on a first run, which is
    // when an import would empty the folder.
    start();
    manager->importFile(wav("new.wav", 0.5));
    stepSeconds(1.0);
    // The store in memory has no playlist, so kept.wav gets no entry, and the import must not add
    // one for new.wav.
    EXPECT_TRUE(player->musicClips.empty());
    EXPECT_TRUE(fs::exists(dataDir / "kept.wav"));
    // The refusal comes before any copy is left in the folder, not just before the entry is added.
    EXPECT_FALSE(fs::exists(dataDir / "new.wav"));
    EXPECT_TRUE(log.contains(core::LogLevel::Warning, "The saved progress cannot be opened"));
}

}  // namespace
