/*
 * Decides whether a playlist address or path may be opened or deleted. check() strips the scheme
 * and hands the rest to checkPath(), which tests the text first and asks the file system last.
 * inFolder() serves both to build a copy's path and to rebuild the expected one for comparison, so
 * the two spellings agree. Nothing is kept between calls.
 */
#include "platform/storage/DataFileUrl.h"

#include "platform/storage/DataFolder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

namespace storage {
namespace fs = std::filesystem;

namespace {

// The size test comes first, because stepping back from the end of a shorter text would leave its
// bounds. The casts to unsigned char are needed since tolower is undefined for negative values.
bool endsWithNoCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() &&
           std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

std::optional<fs::path> refuse(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return std::nullopt;
}

}  // namespace

fs::path DataFileUrl::inFolder(const fs::path& folder, const std::string& fileName) {
    fs::path base = folder.lexically_normal();
    // A normalized "/data/game/" keeps its trailing separator and so has no file name; the parent
    // path drops it, giving "/data/game".
    if (!base.has_filename()) base = base.parent_path();
    return base / fileName;
}

std::string DataFileUrl::of(const fs::path& file) { return std::string(kScheme) + file.string(); }

bool DataFileUrl::isFileUrl(std::string_view url) { return url.substr(0, kScheme.size()) == kScheme; }

bool DataFileUrl::isReservedName(std::string_view name) {
    // The store, its journal files and the copies of a damaged store moved aside.
    if (name.substr(0, 13) == "prefs.sqlite3") return true;
    return name.substr(0, kPartialPrefix.size()) == kPartialPrefix;
}

std::optional<fs::path> DataFileUrl::check(const fs::path& folder, std::string_view url, Use use, std::string* why,
                                           bool* missing) {
    if (missing) *missing = false;
    if (!isFileUrl(url)) return refuse(why, "it is not a file:// address");
    return checkPath(folder, fs::path(std::string(url.substr(kScheme.size()))), use, why, missing);
}

std::optional<fs::path> DataFileUrl::checkPath(const fs::path& folder, const fs::path& path, Use use, std::string* why,
                                               bool* missing) {
    if (missing) *missing = false;
    if (folder.empty() || !folder.is_absolute()) return refuse(why, "there is no data folder");
    // A host part ("file://host/...") or a relative path leaves no absolute path here.
    if (!path.is_absolute()) return refuse(why, "it does not name an absolute path");
    const std::string text = path.filename().string();
    // Compared as written: "..", "." or a doubled separator would name something else.
    if (text.empty() || text == "." || text == ".." || path.native() != inFolder(folder, text).native())
        return refuse(why, "it is outside the data folder (only files directly in it are taken)");
    if (isReservedName(text)) return refuse(why, "it is one of the game's own files");
    // Case is ignored, so "SONG.MP3" can be deleted too. Opening has no such limit on names.
    if (use == Use::Delete && !endsWithNoCase(text, ".mp3") && !endsWithNoCase(text, ".wav"))
        return refuse(why, "it is not an .mp3 or .wav file");
    struct stat st {};
    // lstat looks at the entry itself, so a symbolic link fails the regular-file test below even
    // when it points to a regular file.
    if (::lstat(path.c_str(), &st) != 0) {
        if (missing) *missing = true;
        return refuse(why, "there is no such file");
    }
    if (!S_ISREG(st.st_mode)) return refuse(why, "it is not a regular file");
    return path;
}

}  // namespace storage
