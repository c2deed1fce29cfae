/*
 * Runs a function in a forked process and brings its text back through a pipe, so that a changed
 * user or file-size limit ends with the child. The child applies the options before it runs the
 * body, and the parent turns each way of failing into a text of its own.
 */
#include "tests/storage/ChildProcess.h"

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace storage_test {

namespace {

constexpr uid_t kNobody = 65534;

bool becomePlayer() {
    if (geteuid() != 0) return true;
    // Dropping the groups needs root's rights, so the user is changed last.
    return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
}

}  // namespace

std::string inChild(const std::function<std::string()>& body, const ChildOptions& options) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        close(fds[0]);
        if (options.asPlayer && !becomePlayer()) _exit(10);
        if (options.fileSizeLimit) {
            // A write past the limit then fails with EFBIG instead of killing the process.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(11);
        }
        const std::string report = body();
        for (size_t at = 0; at < report.size();) {
            const ssize_t n = write(fds[1], report.data() + at, report.size() - at);
            if (n <= 0) _exit(12);
            at += static_cast<size_t>(n);
        }
        // _exit skips the exit handlers and stream buffers that the child inherited from the test
        // process.
        _exit(0);
    }
    // While the parent held this write end open, its read would never see the end of the pipe.
    close(fds[1]);
    std::string report;
    char buffer[4096];
    // The pipe is emptied before the wait: a child with a report larger than the pipe holds would
    // block in write and never exit.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child) return "lost the child";
    if (WIFSIGNALED(status)) return "child killed by signal " + std::to_string(WTERMSIG(status)) + " after: " + report;
    // 10 means the change of user failed, 11 the size limit and 12 the writing of the report.
    if (WEXITSTATUS(status) != 0) return "child exited with " + std::to_string(WEXITSTATUS(status));
    return report;
}

void openToEveryone(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::permissions(path, fs::perms::all, ec);
    if (!fs::is_directory(path, ec)) return;
    for (const auto& entry : fs::recursive_directory_iterator(path, ec))
        fs::permissions(entry.path(), fs::perms::all, ec);
}

}  // namespace storage_test
