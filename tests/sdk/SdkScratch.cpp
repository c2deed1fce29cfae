/*
 * Gives a test a folder of its own, with helpers to write and read files in it, and removes it
 * when the object is destroyed. The folder lies under KESTROVA_TEST_TMP if that is set and not
 * empty, otherwise under the build directory.
 */
#include "tests/sdk/SdkScratch.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace sdk_test {
namespace fs = std::filesystem;
namespace {

fs::path base() {
    if (const char* tmp = std::getenv("KESTROVA_TEST_TMP"); tmp && *tmp) return tmp;
    return fs::path(KESTROVA_BUILD_DIR) / "test-tmp";
}

}  // namespace

SdkScratch::SdkScratch() {
    static std::atomic<int> count{0};
    // The process id separates tests running side by side, and the counter separates several
    // scratches in one process.
    root_ = base() / ("sdk-" + std::to_string(::getpid()) + "-" + std::to_string(count++));
    // A process id can come round again, so leftovers of an earlier run are cleared first.
    fs::remove_all(root_);
    fs::create_directories(root_);
}

SdkScratch::~SdkScratch() {
    std::error_code ec;
    // With an error code the removal does not throw, which a destructor must not do.
    fs::remove_all(root_, ec);
}

fs::path SdkScratch::file(const std::string& name, const std::string& bytes) const {
    const fs::path p = root_ / name;
    // The name may contain folders, as in "a/b.json".
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
}

std::string SdkScratch::read(const std::string& name) const {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(root_ / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

fs::path SdkScratch::artifacts() {
    if (const char* tmp = std::getenv("KESTROVA_TEST_TMP"); tmp && *tmp)
        return fs::path(tmp).parent_path() / "test-artifacts";
    return fs::path(KESTROVA_BUILD_DIR) / "test-artifacts";
}

}  // namespace sdk_test
