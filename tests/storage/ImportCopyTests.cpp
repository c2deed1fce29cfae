/*
 * Checks that an imported file reaches the data folder whole or not at all, and which file
 * addresses may be opened or deleted there. A copy is started with a queue, which the test drains
 * until the copy is done; then the error can be read, and commit puts the file under its final
 * name. The refusal tests start from sources or addresses that look like tracks but are not plain
 * files of the expected kind.
 */
#include "tests/support/TempFolder.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/storage/DataFileUrl.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/ImportCopy.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

namespace {

namespace fs = std::filesystem;
using storage::DataFileUrl;
using storage::ImportCopy;

// Byte i is the low eight bits of i * 7, so byte 37 is 259 - 256 = 3. Neighbouring bytes differ,
// so a lost or misplaced one shows when the contents are compared.
void writeFile(const fs::path& path, std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < size; ++i) out.put(static_cast<char>(i * 7));
}

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Everything in the folder, so that a test sees any temporary file left behind.
std::string listing(const fs::path& folder) {
    // An empty folder gives an empty string. The order of several entries is not fixed, so the
    // tests compare against one name at most.
    std::string out;
    for (const auto& e : fs::directory_iterator(folder)) out += (out.empty() ? "" : " ") + e.path().filename().string();
    return out;
}

class ImportCopyTest : public ::testing::Test {
protected:
    testing_support::TempFolder temp;
    // Both paths are built from temp, so temp has to be declared before them.
    fs::path data = temp / "data";
    fs::path inbox = temp / "inbox";
    core::MainThreadQueue queue;

    ImportCopyTest() {
        fs::create_directories(data);
        fs::create_directories(inbox);
    }

    // Waits for a copy while draining the queue on this thread, since work posted there runs only
    // when it is drained. After twenty seconds it returns false, so a stuck copy fails the
    // caller's assertion instead of hanging the run.
    bool finish(const std::shared_ptr<ImportCopy>& copy) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!copy->isDone()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            queue.drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

TEST_F(ImportCopyTest, AFileArrivesWholeUnderItsNameOnlyOnCommit) {
    // The 17 bytes over 3 MiB make the size an uneven one, so a copy that moved only whole blocks
    // would lose the end.
    writeFile(inbox / "song.mp3", 3 * 1024 * 1024 + 17);
    auto copy = ImportCopy::fromFile(queue, inbox / "song.mp3", data);
    ASSERT_TRUE(finish(copy));
    ASSERT_EQ(copy->error(), "");
    EXPECT_EQ(copy->bytesCopied(), 3u * 1024 * 1024 + 17);
    EXPECT_FALSE(fs::exists(data / "song.mp3")) << "not under its name before the commit";
    ASSERT_TRUE(copy->commit(data / "song.mp3"));
    EXPECT_EQ(contents(data / "song.mp3"), contents(inbox / "song.mp3"));
    // The copy object is destroyed before the folder is listed: it must neither take the committed
    // file with it nor leave a temporary one beside it.
    copy.reset();
    EXPECT_EQ(listing(data), "song.mp3");
}

TEST_F(ImportCopyTest, BytesInMemoryAreCopiedTheSameWay) {
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(70000, std::uint8_t{9});
    auto copy = ImportCopy::fromBytes(queue, bytes, data);
    ASSERT_TRUE(finish(copy));
    ASSERT_TRUE(copy->commit(data / "b.wav")) << copy->error();
    EXPECT_EQ(fs::file_size(data / "b.wav"), 70000u);
}

TEST_F(ImportCopyTest, AnUncommittedOrCancelledCopyLeavesNothing) {
    writeFile(inbox / "a.wav", 100000);
    {
        auto copy = ImportCopy::fromFile(queue, inbox / "a.wav", data);
        // The copy has finished but was not committed, so the end of this block has to remove its
        // file.
        ASSERT_TRUE(finish(copy));
    }
    EXPECT_EQ(listing(data), "");
    {
        auto copy = ImportCopy::fromFile(queue, inbox / "a.wav", data);
        copy->cancel();
        // The error is there right after cancel, without draining the queue, and commit must
        // refuse from then on.
        EXPECT_EQ(copy->error(), "cancelled");
        EXPECT_FALSE(copy->commit(data / "a.wav"));
    }
    // The worker may still be writing when cancelled: it removes its own file.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (storage::ImportCopy::inFlight() > 0 && std::chrono::steady_clock::now() < deadline) queue.drain();
    // No copy is under way any more; the pause and the last drain give a file that turned up late
    // the chance to be seen.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    queue.drain();
    EXPECT_EQ(listing(data), "");
}

// What a killed run left goes; the copies under way here, the tracks and other names stay.
TEST_F(ImportCopyTest, LeftoversOfAStoppedRunGoAndNothingElse) {
    // The first number is this process's own id, which marks the file as belonging to a copy under
    // way here, so it must stay.
    const std::string own = ".import-" + std::to_string(::getpid()) + "-3.part";
    for (const char* name : {".import-1-0.part", ".import-4194305-12.part", "a.wav", ".import-1-0.partial"})
        writeFile(data / name, 10);
    writeFile(data / own, 10);
    // The link has the name of a leftover but is not a plain file, so it stays and is not counted.
    // That leaves the two .part files with other process numbers, hence the count of 2; ".partial"
    // does not fit the pattern.
    fs::create_symlink(data / "a.wav", data / ".import-2-0.part");
    EXPECT_EQ(ImportCopy::removeLeftovers(data), 2u);
    for (const std::string& name : {own, std::string("a.wav"), std::string(".import-1-0.partial")})
        EXPECT_TRUE(fs::exists(data / name)) << name;
    EXPECT_TRUE(fs::is_symlink(data / ".import-2-0.part"));
    EXPECT_FALSE(fs::exists(data / ".import-1-0.part"));
    // A folder that does not exist counts as having nothing to remove and is no error.
    EXPECT_EQ(ImportCopy::removeLeftovers(temp / "missing"), 0u);
}

struct Refusal {
    const char* name;
    // Creates the source in the inbox and returns its path. It runs inside the test, because the
    // temporary folder is not there yet when the table is built.
    std::function<fs::path(const fs::path& inbox)> make;
    // A part of the expected message, so the rest of the wording can change.
    const char* error;
};
// googletest finds this function by the argument's type and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

// Takes the folders, the queue and finish from the fixture and adds one Refusal for each run.
class ImportCopyRefusals : public ImportCopyTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ImportCopyRefusals, AreNeverReadAndLeaveNothing) {
#ifdef __EMSCRIPTEN__
    if (std::string(GetParam().name) == "pipe") GTEST_SKIP() << "node's file system makes no named pipes";
#endif
    const fs::path source = GetParam().make(inbox);
    auto copy = ImportCopy::fromFile(queue, source, data);
    ASSERT_TRUE(finish(copy)) << "a pipe or an endless device must not hold the copy up";
    EXPECT_NE(copy->error().find(GetParam().error), std::string::npos) << copy->error();
    EXPECT_FALSE(copy->commit(data / "x.mp3"));
    EXPECT_EQ(listing(data), "");
}

INSTANTIATE_TEST_SUITE_P(Sources, ImportCopyRefusals,
                         ::testing::Values(Refusal{"link_to_an_endless_device",
                                                   [](const fs::path& in) {
                                                       // The link has a track's name but leads to a device
                                                       // that never runs out of data, so the refusal has to
                                                       // come from what the link points at and not from its
                                                       // name or from reaching an end.
                                                       fs::create_symlink("/dev/zero", in / "endless.mp3");
                                                       return in / "endless.mp3";
                                                   },
                                                   "device"},
                                           Refusal{"pipe",
                                                   [](const fs::path& in) {
                                                       ::mkfifo((in / "pipe.wav").c_str(), 0600);
                                                       // Opening a pipe for reading normally blocks until
                                                       // someone writes to it, and here nobody does, so the
                                                       // copy has to notice the kind of file without
                                                       // waiting.
                                                       return in / "pipe.wav";
                                                   },
                                                   "pipe"},
                                           Refusal{"folder",
                                                   [](const fs::path& in) {
                                                       // The ending is that of a track, so only the check
                                                       // for a folder can refuse it.
                                                       fs::create_directory(in / "folder.mp3");
                                                       return in / "folder.mp3";
                                                   },
                                                   "folder"},
                                           Refusal{"missing", [](const fs::path& in) { return in / "gone.mp3"; },
                                                   "no such file"}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(ImportCopyTest, AFileOverTheCapIsRefused) {
    writeFile(inbox / "big.wav", 5000);
    // The last argument is the cap in bytes: 5000 bytes are over 4096, so the copy ends with an
    // error and leaves no part of the file.
    auto copy = ImportCopy::fromFile(queue, inbox / "big.wav", data, 4096);
    ASSERT_TRUE(finish(copy));
    EXPECT_NE(copy->error().find("larger than 4096 bytes"), std::string::npos) << copy->error();
    EXPECT_EQ(listing(data), "");
}

// A process file-size limit makes the write fail; its signal must not end the game.
TEST_F(ImportCopyTest, AFileSizeLimitIsAWriteErrorNotTheEndOfTheGame) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the size limit is set in a child process, and this platform has no fork";
#endif
    // Written before the fork, because the limit set in the child would also stop it from writing
    // a source of this size.
    writeFile(inbox / "long.wav", 256 * 1024);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(20);  // a hang fails the test instead of holding up the run
        // The source is 256 KiB and the limit 64 KiB, so the write is bound to fail partway
        // through the copy.
        rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The child makes its own queue and copy after the fork, since only the forking thread
        // lives on in a child.
        core::MainThreadQueue q;
        auto copy = ImportCopy::fromFile(q, inbox / "long.wav", data);
        while (!copy->isDone()) q.drain();
        const bool said = copy->error().find("larger than this system allows") != std::string::npos;
        // The copy goes before the folder is listed, so that what is left behind is seen after its
        // own cleanup.
        copy.reset();
        // _exit leaves without running the fixture's destructors, which would otherwise act on the
        // parent's temporary folder. The code is 0 only when the message was right and the folder
        // is empty.
        _exit(said && listing(data).empty() ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // By default the signal for passing the limit kills the process, and then this check fails and
    // names the signal.
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Every address the playlist can hold, through the one rule.
struct AddressCase {
    const char* name;
    // Builds the address from the run's own folders, because their paths are not known until the
    // test has made them.
    std::function<std::string(const fs::path& data, const fs::path& outside)> url;
    bool opens;
    // Deleting is the narrower right: in the table no address may be deleted that may not also be
    // opened.
    bool deletes;
};
void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

class DataFileUrls : public ::testing::TestWithParam<AddressCase> {};

TEST_P(DataFileUrls, AreTakenOnlyForOurOwnCopies) {
#ifdef __EMSCRIPTEN__
    if (std::string(GetParam().name) == "a_pipe") GTEST_SKIP() << "node's file system makes no named pipes";
#endif
    testing_support::TempFolder temp;
    const fs::path data = temp / "data";
    const fs::path outside = temp / "outside";
    fs::create_directories(data);
    fs::create_directories(outside);
    writeFile(data / "good.wav", 10);
    writeFile(data / "notes.txt", 10);
    writeFile(data / "prefs.sqlite3", 10);
    writeFile(outside / "other.wav", 10);
    // The link lies in the data folder and ends in .wav, but its target is outside, so its place
    // and name alone must not be enough.
    fs::create_symlink(outside / "other.wav", data / "link.wav");
    fs::create_directory(data / "folder.mp3");
    ::mkfifo((data / "pipe.wav").c_str(), 0600);
    const std::string url = GetParam().url(data, outside);
    std::string why;
    // The reason is asked for only when opening; the check for deleting leaves that argument out.
    EXPECT_EQ(DataFileUrl::check(data, url, DataFileUrl::Use::Open, &why).has_value(), GetParam().opens)
        << url << ": " << why;
    EXPECT_EQ(DataFileUrl::check(data, url, DataFileUrl::Use::Delete).has_value(), GetParam().deletes) << url;
    if (!GetParam().opens) {
        // A refusal has to come with some reason; its wording is left open here.
        EXPECT_FALSE(why.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, DataFileUrls,
    ::testing::Values(
        AddressCase{"good", [](auto& d, auto&) { return "file://" + (d / "good.wav").string(); }, true, true},
        AddressCase{"relative", [](auto&, auto&) { return std::string("file://good.wav"); }, false, false},
        AddressCase{"dot_relative", [](auto&, auto&) { return std::string("file://./good.wav"); }, false, false},
        AddressCase{"host_part", [](auto& d, auto&) { return "file://localhost" + (d / "good.wav").string(); }, false,
                    false},
        AddressCase{"percent_escapes", [](auto& d, auto&) { return "file://" + d.string() + "/g%6Fod.wav"; }, false,
                    false},
        AddressCase{"dot_dot",
                    [](auto& d, auto&) { return "file://" + (d / ".." / d.filename() / "good.wav").string(); }, false,
                    false},
        AddressCase{"doubled_separator", [](auto& d, auto&) { return "file://" + d.string() + "//good.wav"; }, false,
                    false},
        AddressCase{"the_store_itself", [](auto& d, auto&) { return "file://" + (d / "prefs.sqlite3").string(); },
                    false, false},
        AddressCase{"another_file_of_ours", [](auto& d, auto&) { return "file://" + (d / "notes.txt").string(); }, true,
                    false},
        AddressCase{"a_link", [](auto& d, auto&) { return "file://" + (d / "link.wav").string(); }, false, false},
        AddressCase{"a_folder", [](auto& d, auto&) { return "file://" + (d / "folder.mp3").string(); }, false, false},
        AddressCase{"a_pipe", [](auto& d, auto&) { return "file://" + (d / "pipe.wav").string(); }, false, false},
        AddressCase{"outside", [](auto&, auto& o) { return "file://" + (o / "other.wav").string(); }, false, false},
        AddressCase{"no_scheme", [](auto& d, auto&) { return (d / "good.wav").string(); }, false, false},
        AddressCase{"http", [](auto&, auto&) { return std::string("http://example.com/good.wav"); }, false, false}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
