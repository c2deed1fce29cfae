/*
 * Copies a file or a block of bytes into the data folder on a worker thread, under a temporary
 * name until the owner commits it. start() queues work(), which runs copy() and posts the outcome
 * back to the main thread, where finish() records it. The worker and the handle share one State,
 * kept alive by shared pointers. Cancelling settles the import at once on the main thread, while
 * the worker stops at its next check. A temporary file that is not committed is deleted by
 * whichever side holds it last.
 */
#include "platform/storage/ImportCopy.h"

#include "platform/core/WorkHandoff.h"
#include "platform/core/WorkerPool.h"
#include "platform/storage/DataFileUrl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <system_error>

namespace storage {
namespace fs = std::filesystem;

// The fields up to the queue are filled in before the worker starts and are only read after that,
// so they need no lock. Results reach the main-thread fields through finish().
struct ImportCopy::State {
    fs::path source;
    Bytes bytes;
    fs::path folder;
    std::uint64_t maxBytes = kMaxBytes;
    core::MainThreadQueue* queue = nullptr;

    // Carries the stop request to the worker and the outcome back to the main thread.
    core::WorkHandoff handoff;

    // Main thread only.
    bool done = false;
    // Once set, the temporary name no longer exists, and the destructor must not try to delete it.
    bool committed = false;
    std::string error;
    fs::path partial;
    std::uint64_t copied = 0;
};

namespace {

using State = ImportCopy::State;
constexpr std::size_t kBlockBytes = 1 << 20;
// Raised in start() and lowered by the first finish() of each import, so a cancelled one stops
// counting even if its worker is still busy.
std::atomic<std::size_t> inFlightCount{0};
std::atomic<unsigned> partialCounter{0};

// What the worker hands over: either an error, or the path of a complete temporary file with its
// size.
struct Outcome {
    std::string error;
    fs::path partial;
    std::uint64_t copied = 0;
};

std::string sizeText(std::uint64_t bytes) {
    // Only whole gigabytes are shown as GB, so 1.5 GB reads "1536 MB". Megabytes are rounded down.
    if (bytes >= (1ull << 30) && bytes % (1ull << 30) == 0) return std::to_string(bytes >> 30) + " GB";
    if (bytes >= (1ull << 20)) return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + " bytes";
}

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder, not a file";
    if (S_ISFIFO(mode)) return "it is a pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
    if (S_ISSOCK(mode)) return "it is a socket, not a file";
    return "it is not a regular file";
}

std::string writeProblem(int err) {
    if (err == ENOSPC || err == EDQUOT) return "the disk is full";
    if (err == EFBIG) return "the copy would be larger than this system allows a file to be";
    if (err == EROFS || err == EACCES || err == EPERM) return "the data folder cannot be written";
    return std::string("cannot write the copy: ") + std::strerror(err);
}

// Closes its descriptor on every early return. It cannot be copied, as two owners would close the
// same number twice; -1 means it holds none.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// write() may take only part of the data, so the loop moves on by what was accepted until nothing
// is left. A call interrupted by a signal is repeated.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size, std::string& error) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = writeProblem(errno);
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Opens the source only when it is a regular file, without blocking on a pipe or a device.
int openSource(const fs::path& source, std::uint64_t maxBytes, std::string& error) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file is accepted as a source.
    if (::stat(source.c_str(), &st) != 0) {
        error = errno == ENOENT ? "there is no such file" : std::string("cannot read it: ") + std::strerror(errno);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        error = kindOf(st.st_mode);
        return -1;
    }
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        error = "it is larger than " + sizeText(maxBytes);
        return -1;
    }
    Fd fd(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        error = std::string("cannot open it: ") + std::strerror(errno);
        return -1;
    }
    // It may have been swapped for something else between the two looks.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = kindOf(st.st_mode);
        return -1;
    }
    // O_NONBLOCK was only wanted for the opening; the reads that follow use ordinary blocking
    // mode.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    return fd.release();
}

// Runs on the worker. Exactly one input is used: the bytes when that pointer is set, otherwise the
// source file. On failure the outcome has an error and no partial path.
Outcome copy(State& s) {
    Outcome out;
    if (s.bytes && s.bytes->size() > s.maxBytes) {
        out.error = "it is larger than " + sizeText(s.maxBytes);
        return out;
    }
    const Fd in(s.bytes ? -1 : openSource(s.source, s.maxBytes, out.error));
    if (!s.bytes && in.get() < 0) return out;
    // Gives names like ".import-4242-0.part": the process id keeps two running games apart, and
    // the counter keeps imports within one game apart.
    const fs::path partial = s.folder / (std::string(DataFileUrl::kPartialPrefix) + std::to_string(::getpid()) + "-" +
                                         std::to_string(partialCounter.fetch_add(1)) + ".part");
    // O_EXCL makes an existing name an error instead of overwriting it. Cleanup by unlink starts
    // only after this succeeds, so another's file is never removed.
    Fd outFd(::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (outFd.get() < 0) {
        out.error = writeProblem(errno);
        return out;
    }
    // Takes the reason by value, because some callers pass out.error itself, which is assigned
    // here.
    const auto fail = [&](std::string why) {
        out.error = std::move(why);
        ::unlink(partial.c_str());
        return out;
    };
    std::uint64_t total = 0;
    if (s.bytes) {
        const std::vector<std::uint8_t>& bytes = *s.bytes;
        // Works in blocks of 1 MiB so that a cancel is noticed between them: 2.5 MiB goes out as
        // 1, 1 and 0.5. Empty input skips the loop and yields an empty file.
        for (std::size_t at = 0; at < bytes.size(); at += kBlockBytes) {
            if (s.handoff.stopRequested()) return fail("cancelled");
            const std::size_t n = std::min(kBlockBytes, bytes.size() - at);
            if (!writeAll(outFd.get(), bytes.data() + at, n, out.error)) return fail(out.error);
            total += n;
        }
    } else {
        std::vector<std::uint8_t> block(kBlockBytes);
        for (;;) {
            if (s.handoff.stopRequested()) return fail("cancelled");
            const ssize_t n = ::read(in.get(), block.data(), block.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                return fail(std::string("cannot read it: ") + std::strerror(errno));
            }
            if (n == 0) break;
            total += static_cast<std::uint64_t>(n);
            // A file that keeps growing while it is read is held to the cap as well.
            if (total > s.maxBytes) return fail("it is larger than " + sizeText(s.maxBytes));
            if (!writeAll(outFd.get(), block.data(), static_cast<std::size_t>(n), out.error)) return fail(out.error);
        }
    }
    // On disk before it gets a track's name, so a power cut cannot leave a hollow copy.
    if (::fsync(outFd.get()) != 0 && errno != EINVAL) return fail(writeProblem(errno));
    // Released first so that the destructor does not close it again. The result is checked because
    // some file systems report a write error only on closing.
    if (::close(outFd.release()) != 0) return fail(writeProblem(errno));
    out.partial = partial;
    out.copied = total;
    return out;
}

// Main thread.
void finish(State& s, Outcome outcome) {
    if (s.done) {
        // Cancelled while the outcome waited in the queue.
        if (!outcome.partial.empty()) ::unlink(outcome.partial.c_str());
        return;
    }
    // Together with the test above, this lets only the first outcome count, so the counter drops
    // once per import.
    s.done = true;
    inFlightCount.fetch_sub(1, std::memory_order_relaxed);
    s.error = std::move(outcome.error);
    s.partial = std::move(outcome.partial);
    s.copied = outcome.copied;
}

void work(const std::shared_ptr<State>& state) {
    // An import cancelled while it waited for a thread has been settled by cancel() already, so
    // there is nothing to post.
    if (state->handoff.stopRequested()) return;
    Outcome outcome = copy(*state);
    // Copied before the outcome is moved into the posted call, since the path is still needed if
    // posting is refused.
    const fs::path partial = outcome.partial;
    const bool posted = state->handoff.post(
        *state->queue, [state, outcome = std::move(outcome)]() mutable { finish(*state, std::move(outcome)); });
    // Nobody will take a copy made for a cancelled import.
    if (!posted && !partial.empty()) ::unlink(partial.c_str());
}

void requestStop(State& s) { s.handoff.cancel(); }

}  // namespace

ImportCopy::ImportCopy(std::shared_ptr<State> state) : state_(std::move(state)) {}

// Dropping the handle abandons the import: a running copy is cancelled, and a finished but
// uncommitted one is deleted.
ImportCopy::~ImportCopy() {
    cancel();
    if (!state_->committed && !state_->partial.empty()) ::unlink(state_->partial.c_str());
}

std::shared_ptr<ImportCopy> ImportCopy::fromFile(core::MainThreadQueue& queue, fs::path source, fs::path folder,
                                                 std::uint64_t maxBytes) {
    auto state = std::make_shared<State>();
    state->source = std::move(source);
    state->folder = std::move(folder);
    state->maxBytes = maxBytes;
    return start(queue, std::move(state));
}

std::shared_ptr<ImportCopy> ImportCopy::fromBytes(core::MainThreadQueue& queue, Bytes bytes, fs::path folder,
                                                  std::uint64_t maxBytes) {
    auto state = std::make_shared<State>();
    // copy() tells its two kinds of input apart by this pointer, so null becomes an empty vector;
    // otherwise it would try to open an empty source path.
    state->bytes = bytes ? std::move(bytes) : std::make_shared<const std::vector<std::uint8_t>>();
    state->folder = std::move(folder);
    state->maxBytes = maxBytes;
    return start(queue, std::move(state));
}

std::shared_ptr<ImportCopy> ImportCopy::start(core::MainThreadQueue& queue, std::shared_ptr<State> state) {
    // A write past the process's file-size limit must fail with EFBIG, not end the game.
    static std::once_flag ignoreFileSizeSignal;
    std::call_once(ignoreFileSizeSignal, [] { std::signal(SIGXFSZ, SIG_IGN); });
    state->queue = &queue;
    inFlightCount.fetch_add(1, std::memory_order_relaxed);
    std::shared_ptr<ImportCopy> copy(new ImportCopy(state));
    // The stop callback holds the state weakly, so it does not keep a finished import's data
    // alive.
    const std::weak_ptr<State> weak = state;
    const auto stop = [weak] {
        if (auto s = weak.lock()) requestStop(*s);
    };
    if (!core::WorkerPool::copies().run([state] { work(state); }, stop)) {
        // Without a thread no outcome would ever arrive, so it is recorded here. The caller gets a
        // handle that is already done and holds the error.
        finish(*state, Outcome{"cannot start a copy thread", {}, 0});
    }
    return copy;
}

bool ImportCopy::isDone() const { return state_->done; }
const std::string& ImportCopy::error() const { return state_->error; }
std::uint64_t ImportCopy::bytesCopied() const { return state_->copied; }
std::size_t ImportCopy::inFlight() { return inFlightCount.load(std::memory_order_relaxed); }

std::size_t ImportCopy::removeLeftovers(const fs::path& folder) {
    const std::string prefix(DataFileUrl::kPartialPrefix);
    // The closing dash matters: without it process 42 would also take the files of process 421 for
    // its own. Own files are skipped because a copy may still be writing to them.
    const std::string own = prefix + std::to_string(::getpid()) + "-";
    std::size_t removed = 0;
    std::error_code ec;
    // A folder that is missing or cannot be read sets ec and ends the loop, so the count so far is
    // returned without throwing.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const bool partial = name.rfind(prefix, 0) == 0 && name.size() > 5 && name.ends_with(".part");
        std::error_code fileEc;
        // symlink_status does not follow links, so a link with a matching name is left in place.
        if (!partial || name.rfind(own, 0) == 0 || !fs::is_regular_file(it->symlink_status(fileEc))) continue;
        if (fs::remove(it->path(), fileEc)) ++removed;
    }
    return removed;
}

// Main thread, after isDone(). Succeeds at most once; a later call returns false. The rename
// replaces a file already at the target, so the caller must choose a free name if the old one
// matters.
bool ImportCopy::commit(const fs::path& target) {
    State& s = *state_;
    if (!s.done || !s.error.empty() || s.partial.empty() || s.committed) {
        if (s.error.empty()) s.error = "there is no finished copy";
        return false;
    }
    std::error_code ec;
    fs::rename(s.partial, target, ec);
    if (ec) {
        s.error = "cannot name the copy: " + ec.message();
        ::unlink(s.partial.c_str());
        // Cleared because the file is gone: the destructor then has nothing to delete, and another
        // commit is refused.
        s.partial.clear();
        return false;
    }
    s.committed = true;
    return true;
}

// Does nothing once an outcome is recorded, so a finished copy can still be committed afterwards.
void ImportCopy::cancel() {
    if (state_->done) return;
    requestStop(*state_);
    // Settles the import without waiting for the worker, so isDone() is true on return. A copy
    // that completes later is deleted in finish() or work().
    finish(*state_, Outcome{"cancelled", {}, 0});
}

}  // namespace storage
