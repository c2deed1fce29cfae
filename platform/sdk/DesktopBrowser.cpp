/*
 * Starts one opener process per accepted link and keeps its pid and link in children_ until its
 * exit has been collected. open() first clears out finished openers, then checks the link, spawns
 * and records the child; success there means only that the process started. Whether the link
 * really opened is learned later in collect(), which reapFinished() calls without blocking and
 * waitForOpeners() with blocking.
 */
#include "platform/sdk/DesktopBrowser.h"

#include "platform/core/Log.h"
#include "platform/sdk/OpenableLink.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <utility>

extern char** environ;

namespace sdk {

namespace {

// What xdg-open's exit codes mean, for the warning.
std::string exitMeaning(int code) {
    // These are the codes xdg-open documents; another opener's codes are worded the same way.
    switch (code) {
    case 1: return "it did not understand its arguments";
    case 2: return "the target does not exist";
    case 3: return "no browser or mail program was found";
    case 4: return "the browser failed to open it";
    default: return "exit code " + std::to_string(code);
    }
}

}  // namespace

DesktopBrowser::DesktopBrowser(std::string opener) : opener_(std::move(opener)) {}

DesktopBrowser::~DesktopBrowser() { reapFinished(); }

bool DesktopBrowser::open(const std::string& url) {
    reapFinished();
    if (const std::string why = OpenableLink::refusal(url); !why.empty()) {
        core::Log::warning(kTag, "refused to open \"" + OpenableLink::printable(url) + "\": " + why);
        return false;
    }

    // The child starts with a clean signal state: an ignored SIGPIPE or a blocked signal of
    // ours must not reach the browser it starts.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    // Ignored signals stay ignored across exec, so they are set back to default here; the empty
    // mask above unblocks the rest.
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // argv needs writable char pointers, hence the local copies; they must outlive the spawn call.
    std::string program = opener_;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // The error comes back as the return value, not in errno, which is why result is compared with
    // ENOENT and passed to strerror.
    const int result = posix_spawnp(&pid, opener_.c_str(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (result != 0) {
        const std::string reason = result == ENOENT ? opener_ + " is not installed" : std::strerror(result);
        core::Log::warning(kTag, "could not open " + url + ": " + reason);
        return false;
    }
    children_.push_back(Child{pid, url});
    core::Log::info(kTag, "opening " + url);
    return true;
}

// Asks for one child's exit and warns if it failed. For example, exit code 3 logs that no browser
// or mail program was found and still returns true, because the child is gone either way.
bool DesktopBrowser::collect(const Child& child, bool block) {
    int status = 0;
    pid_t got;
    do {
        // A signal can interrupt the blocking wait; that says nothing about the child, so the call
        // is repeated.
        got = waitpid(child.pid, &status, block ? 0 : WNOHANG);
    } while (got < 0 && errno == EINTR);
    // Zero comes only with WNOHANG and means the child is still running, so its entry must stay.
    if (got == 0) return false;
    if (got < 0) return true;  // already collected elsewhere (SIGCHLD ignored): nothing to report
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        core::Log::warning(kTag, opener_ + " could not open " + child.url + ": " + exitMeaning(WEXITSTATUS(status)));
    } else if (WIFSIGNALED(status)) {
        core::Log::warning(
            kTag, opener_ + " ended by signal " + std::to_string(WTERMSIG(status)) + " while opening " + child.url);
    }
    return true;
}

std::size_t DesktopBrowser::reapFinished() {
    // An entry leaves the list as soon as its pid is collected, since the system may then give
    // that number to another process.
    std::erase_if(children_, [this](const Child& c) { return collect(c, false); });
    return children_.size();
}

void DesktopBrowser::waitForOpeners() {
    // The result can be ignored: a blocking collect() returns only once the child is gone.
    for (const Child& c : children_) collect(c, true);
    children_.clear();
}

}  // namespace sdk
