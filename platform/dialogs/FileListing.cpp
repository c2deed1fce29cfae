/*
 * Reads one folder into sorted entries and supplies the path and extension helpers that go with
 * it. read() collects the entries, sorts a separate list of name keys and indices, and then moves
 * the entries into that order. The helpers work on the text of names and paths and do not check
 * that anything exists there.
 */
#include "platform/dialogs/FileListing.h"

#include "platform/dialogs/NameOrder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace dialogs {
namespace fs = std::filesystem;

std::vector<FileListing::Entry> FileListing::read(const std::string& folder, std::string* error) {
    std::vector<Entry> out;
    std::error_code ec;
    fs::directory_iterator it(fs::path(folder), ec);
    if (ec) {
        if (error) *error = ec.message();
        return out;
    }
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        const fs::directory_entry& d = *it;
        std::string name = d.path().filename().string();
        if (name.empty() || name.front() == '.') continue;
        std::error_code statError;
        // Follows links: a link to a folder opens like one, a link to nothing is not listed.
        const fs::file_status status = d.status(statError);
        if (statError || !fs::exists(status)) continue;
        Entry e;
        e.path = d.path().string();
        e.isDirectory = fs::is_directory(status);
        if (!e.isDirectory) {
            e.extension = extensionOf(name);
            std::error_code sizeError;
            const std::uintmax_t size = d.file_size(sizeError);
            // A file whose size cannot be read is still listed, with 0 bytes.
            e.size = sizeError ? 0 : size;
        }
        e.name = std::move(name);
        out.push_back(std::move(e));
    }
    // A failed increment ends the loop with ec set, so the error surfaces here.
    if (ec) {
        // Half a folder would look like a whole one.
        out.clear();
        if (error) *error = ec.message();
        return out;
    }
    // Each name folded once, not once per comparison.
    std::vector<std::pair<NameOrder::Key, std::size_t>> keys;
    keys.reserve(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) keys.emplace_back(NameOrder::Key(out[i].name), i);
    std::sort(keys.begin(), keys.end(), [&out](const auto& a, const auto& b) {
        const bool folderA = out[a.second].isDirectory;
        const bool folderB = out[b.second].isDirectory;
        if (folderA != folderB) return folderA;
        return a.first < b.first;
    });
    std::vector<Entry> sorted;
    sorted.reserve(out.size());
    // Moving into a second vector keeps the indices held in the keys valid.
    for (const auto& k : keys) sorted.push_back(std::move(out[k.second]));
    if (error) error->clear();
    return sorted;
}

std::string FileListing::extensionOf(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    // "a.tar.gz" gives ".gz"; a lone leading dot, as in ".profile", starts no extension.
    if (dot == std::string_view::npos || dot == 0) return {};
    return std::string(name.substr(dot));
}

bool FileListing::sameExtension(std::string_view a, std::string_view b) {
    // The form with both ends also rejects extensions of different lengths.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Links are not resolved, only the text is tidied: "/music/../sfx/" becomes "/sfx".
std::string FileListing::normalise(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path), ec);
    if (ec) p = fs::path(path);
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// A bare name such as "music" has an empty parent and comes back unchanged.
std::string FileListing::parentOf(const std::string& folder) {
    const std::string parent = fs::path(folder).parent_path().string();
    return parent.empty() ? folder : parent;
}

}  // namespace dialogs
