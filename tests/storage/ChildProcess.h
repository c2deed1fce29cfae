#pragma once

#include <sys/resource.h>

#include <functional>
#include <optional>
#include <string>

namespace storage_test {

struct ChildOptions {
    // When the tests run as root, the child first becomes the unprivileged user "nobody", so
    // that file permissions hold for it as they do for a player (root ignores them).
    bool asPlayer = false;
    // RLIMIT_FSIZE for the child: no file can grow past it, as on a full disk.
    std::optional<rlim_t> fileSizeLimit;
};

// Runs body in a forked child and returns the text it returned. When the child does not end
// normally the text says how it ended instead, so that a comparison with the expected report
// fails with the reason.
std::string inChild(const std::function<std::string()>& body, const ChildOptions& options = {});

// Gives everyone access to path and everything under it (for a child that runs as "nobody").
void openToEveryone(const std::string& path);

}  // namespace storage_test
