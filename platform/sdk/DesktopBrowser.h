#pragma once

#include "platform/sdk/Browser.h"

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

// Opens links with the desktop's opener, started directly with the link as its one argument
// (posix_spawnp, the program's environment, no shell in between), so nothing in a link is ever
// read as a command. Refused links and a missing opener are warnings, never a crash.
//
// Openers are not waited for: reapFinished() collects the ones that have ended without
// blocking (open() and the destructor call it; DesktopServices calls it every frame) and warns
// about those that failed. No SIGCHLD handler is installed; only our own children are waited
// for, by id. An opener still running when the browser goes is left to finish on its own.
class DesktopBrowser : public Browser {
public:
    static constexpr std::string_view kTag = "BROWSER";

    // `opener` is looked up on PATH and run as `opener <url>`; tests pass a recorder.
    explicit DesktopBrowser(std::string opener = "xdg-open");
    ~DesktopBrowser() override;
    DesktopBrowser(const DesktopBrowser&) = delete;
    DesktopBrowser& operator=(const DesktopBrowser&) = delete;

    bool open(const std::string& url) override;

    // Returns how many openers are still running.
    std::size_t reapFinished();
    // Blocks until every opener started so far has ended; for tests and tools.
    void waitForOpeners();
    std::size_t running() const { return children_.size(); }
    const std::string& opener() const { return opener_; }

private:
    struct Child {
        pid_t pid;
        std::string url;
    };
    // True when the child is gone (ended, or not ours to wait for any more).
    bool collect(const Child& child, bool block);

    std::string opener_;
    std::vector<Child> children_;
};

}  // namespace sdk
