/*
 * Builds a scratch tree under the test base folder and points HOME into it while the object lives,
 * then puts the environment back and deletes the tree. The old values are captured in the
 * initializer list, before the constructor body overwrites them. The environment belongs to the
 * whole process, so two objects alive at once must end in reverse order of creation for HOME to
 * come back right.
 */
#include "tests/dialogs/DialogFolder.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace dialogs_test {
namespace fs = std::filesystem;
namespace {

// An unset variable gives nullopt and an empty one gives "", so restore() can unset the first and
// set the second again.
std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

void restore(const char* name, const std::optional<std::string>& value) {
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
}

fs::path base() {
    if (const char* tmp = std::getenv("KESTROVA_TEST_TMP"); tmp && *tmp) return tmp;
    return fs::path(KESTROVA_BUILD_DIR) / "test-tmp";
}

}  // namespace

DialogFolder::DialogFolder() : oldHome_(env("HOME")), oldConfig_(env("XDG_CONFIG_HOME")) {
    static std::atomic<int> count{0};
    // ctest runs each case in a process of its own, side by side.
    root_ = base() / ("dialogs-" + std::to_string(::getpid()) + "-" + std::to_string(count++));
    // Process ids are reused, so a run that ended without its destructor may have left a folder of
    // this name.
    fs::remove_all(root_);
    fs::create_directories(home());
    setenv("HOME", home().c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
}

DialogFolder::~DialogFolder() {
    restore("HOME", oldHome_);
    restore("XDG_CONFIG_HOME", oldConfig_);
    // The error_code overload reports a failed removal instead of throwing, which would end the
    // process from inside a destructor.
    std::error_code ec;
    fs::remove_all(root_, ec);
}

std::string DialogFolder::folder(const std::string& relative) const {
    const fs::path p = root_ / relative;
    fs::create_directories(p);
    return p.string();
}

std::string DialogFolder::file(const std::string& relative, const std::string& bytes) const {
    const fs::path p = root_ / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
}

fs::path DialogFolder::artifacts() {
    if (const char* tmp = std::getenv("KESTROVA_TEST_TMP"); tmp && *tmp)
        return fs::path(tmp).parent_path() / "test-artifacts";
    return fs::path(KESTROVA_BUILD_DIR) / "test-artifacts";
}

}  // namespace dialogs_test
