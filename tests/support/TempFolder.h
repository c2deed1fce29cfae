#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// A fresh folder for one test under $KESTROVA_TEST_TMP (or the system temp folder), removed
// with everything in it when the test ends.
class TempFolder {
public:
    TempFolder();
    // Outside a test (benchmarks): `name` starts the folder's name.
    explicit TempFolder(const std::string& name);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& child) const { return path_ / child; }

private:
    std::filesystem::path path_;
};

}  // namespace testing_support
