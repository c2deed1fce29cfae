#pragma once

#include <filesystem>
#include <string>

namespace sdk_test {

// A scratch folder of one test process (ctest runs the cases side by side), removed when the
// test ends.
class SdkScratch {
public:
    SdkScratch();
    ~SdkScratch();
    SdkScratch(const SdkScratch&) = delete;
    SdkScratch& operator=(const SdkScratch&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // A file under root holding `bytes`; returns its path.
    std::filesystem::path file(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;

    // Where screenshots are kept for a person to look at.
    static std::filesystem::path artifacts();

private:
    std::filesystem::path root_;
};

}  // namespace sdk_test
