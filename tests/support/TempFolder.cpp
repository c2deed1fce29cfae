/*
 * Ties a uniquely named folder to an object's lifetime: the default constructor passes a name made
 * from the running test to the other one, which creates the folder and keeps its path for the
 * destructor to remove.
 */
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace testing_support {
namespace fs = std::filesystem;

namespace {

// The test's name makes a leftover folder easy to trace; characters unfit for a file name go.
std::string testName() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_') c = '_';
    return name;
}

}  // namespace

TempFolder::TempFolder() : TempFolder(testName()) {}

TempFolder::TempFolder(const std::string& name) {
    const char* env = std::getenv("KESTROVA_TEST_TMP");
    const fs::path base = env && *env ? fs::path(env) : fs::temp_directory_path();
    fs::create_directories(base);
    std::string pattern = (base / (name + "-XXXXXX")).string();
    // mkdtemp replaces the six X's inside pattern itself, so pattern holds the real path
    // afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temp folder in " + base.string());
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

}  // namespace testing_support
