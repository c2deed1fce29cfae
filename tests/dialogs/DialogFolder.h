#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace dialogs_test {

// A scratch folder of one test process, with HOME pointed into it (and XDG_CONFIG_HOME
// cleared) so the dialog's home and music folders are the test's own. Both are put back and
// the folder removed when the test ends.
class DialogFolder {
public:
    DialogFolder();
    ~DialogFolder();
    DialogFolder(const DialogFolder&) = delete;
    DialogFolder& operator=(const DialogFolder&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // root/home
    std::filesystem::path home() const { return root_ / "home"; }
    // A folder (and its parents) under root; returns its path as a string.
    std::string folder(const std::string& relative) const;
    // A file under root holding `bytes`; returns its path.
    std::string file(const std::string& relative, const std::string& bytes = "x") const;

    // Where screenshots are kept for a person to look at.
    static std::filesystem::path artifacts();

private:
    std::filesystem::path root_;
    std::optional<std::string> oldHome_;
    std::optional<std::string> oldConfig_;
};

}  // namespace dialogs_test
