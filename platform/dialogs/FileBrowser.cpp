/*
 * Runs a modal chooser for files or folders: it takes a request, keeps the folder, filter, cursor
 * and selection that the view shows, and answers the request when the player confirms or cancels.
 * openFolder reads a folder into listed_, refilter narrows that to entries_, and refresh passes
 * the state to the view. Clicks, keys and pick() end in confirm or cancel, which both go through
 * close. The cursor and page are positions in entries_, so they are reset when that list is
 * rebuilt, while the selection is kept as paths. open_ has to be set before the first openFolder,
 * which does nothing on a closed dialog.
 */
#include "platform/dialogs/FileBrowser.h"

#include "platform/core/Bindings.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/dialogs/FileBrowserView.h"
#include "platform/dialogs/UserFolders.h"
#include "platform/storage/Settings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace dialogs {
namespace fs = std::filesystem;
namespace {

constexpr const char* kTag = "DIALOGS";

// The error_code overload makes a path that cannot be examined count as no folder instead of
// throwing.
bool isFolder(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

bool exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

// ".mp3" for "mp3" or ".mp3".
std::vector<std::string> dotted(std::vector<std::string> extensions) {
    // An empty extension stays empty; the check also keeps front() off an empty string, which
    // would be undefined behaviour.
    for (std::string& e : extensions)
        if (!e.empty() && e.front() != '.') e.insert(e.begin(), '.');
    return extensions;
}

// Both spellings count because dotted() turns "*" into ".*" for filters, while the default filter
// keeps the wildcard as it was given.
bool isAll(const std::string& extension) { return extension == ".*" || extension == "*"; }

}  // namespace

void FileBrowser::bind(core::Bindings& b) {
    b.add("confirm", &FileBrowser::confirm);
    b.add("cancel", &FileBrowser::cancel);
    b.add("goUp", &FileBrowser::goUp);
}

// Members not named here start from their defaults in the class, so the copy does not share the
// original's open request. A setting added to the class later must be added to this list too, or
// copies lose it silently.
FileBrowser::FileBrowser(const FileBrowser& other)
    : core::ScriptOf<FileBrowser>(other),
      allowAllFiles_(other.allowAllFiles_),
      filters_(other.filters_),
      defaultFilter_(other.defaultFilter_),
      excluded_(other.excluded_),
      links_(other.links_),
      driveRoots_(other.driveRoots_),
      driveRootsSet_(other.driveRootsSet_),
      lastFolder_(other.lastFolder_),
      lastFolders_(other.lastFolders_) {}

FileBrowser& FileBrowser::of(core::Engine& engine) {
    // A browser that is found but already destroyed is not handed out; a new object is made in its
    // place.
    if (FileBrowser* found = engine.service<FileBrowser>(); found && !found->isDestroyed()) return *found;
    core::GameObject& object = engine.createObject("File Browser");
    engine.keepAcrossLoads(object);
    auto& browser = object.addComponent<FileBrowser>();
    browser.provision_.provide(engine, browser);
    return browser;
}

void FileBrowser::setFilters(bool allowAllFiles, std::vector<Filter> filters) {
    allowAllFiles_ = allowAllFiles;
    for (Filter& f : filters) f.extensions = dotted(std::move(f.extensions));
    filters_ = std::move(filters);
}

// An empty extension stays empty, which showInGame takes to mean that there is no default.
void FileBrowser::setDefaultFilter(std::string extension) {
    defaultFilter_ = isAll(extension) ? extension : dotted({std::move(extension)}).at(0);
}

void FileBrowser::setExcludedExtensions(std::vector<std::string> extensions) {
    excluded_ = dotted(std::move(extensions));
}

// The link is stored even when the folder is missing, since showInGame tests it again at each
// opening. Replacing a link of the same name also moves it to the end of the list.
bool FileBrowser::addQuickLink(std::string name, std::string path, std::shared_ptr<ui::Sprite> icon) {
    const bool there = isFolder(path);
    std::erase_if(links_, [&](const QuickLink& l) { return l.name == name; });
    links_.push_back(QuickLink{std::move(name), std::move(path), std::move(icon)});
    return there;
}

void FileBrowser::clearQuickLinks() { links_.clear(); }

void FileBrowser::setDriveRoots(std::vector<std::string> roots) {
    driveRoots_ = std::move(roots);
    // The flag is separate from the list so that an empty list can mean "no drives" instead of
    // falling back to the default roots.
    driveRootsSet_ = true;
}

// The folder from this run wins over the stored one; the result is empty when neither exists.
std::string FileBrowser::lastFolder(bool folderMode) const {
    const std::string& thisRun = lastFolders_.at(folderMode ? 1 : 0);
    if (!thisRun.empty()) return thisRun;
    const storage::Settings* settings = storage::Settings::of(engine());
    return settings ? settings->getString(folderMode ? kLastFolderFolderKey : kLastFileFolderKey) : std::string();
}

// filter_ is an index into this list, so its order matters. With all files allowed and one filter,
// index 0 is "All Files (.*)" and index 1 is "Music (.mp3, .wav)". Without filters the all-files
// choice is added regardless, so the list is never empty, and the clamp in takes() relies on that.
std::vector<FileBrowser::Choice> FileBrowser::choices() const {
    std::vector<Choice> out;
    if (allowAllFiles_ || filters_.empty()) out.push_back(Choice{"All Files (.*)", {}});
    for (const Filter& f : filters_) {
        std::string label = f.name + " (";
        for (std::size_t i = 0; i < f.extensions.size(); ++i) label += (i ? ", " : "") + f.extensions[i];
        out.push_back(Choice{label + ")", f.extensions});
    }
    return out;
}

// Wildcards are left out and repeats dropped, in the order first seen. The comparison is exact, so
// ".mp3" and ".MP3" would both stay.
std::vector<std::string> FileBrowser::pickableExtensions() const {
    std::vector<std::string> out;
    for (const Filter& f : filters_)
        for (const std::string& e : f.extensions)
            if (!isAll(e) && std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
    return out;
}

std::vector<std::string> FileBrowser::filterLabels() const {
    std::vector<std::string> out;
    for (const Choice& c : choices()) out.push_back(c.label);
    return out;
}

// The mode and the filter are set before the folder is opened, because startFolder reads
// folderMode_ and the listing is filtered by filter_.
std::shared_ptr<FileBrowserRequest> FileBrowser::showInGame(bool folderMode, bool allowMultiSelection,
                                                            std::string initialPath, std::string title,
                                                            std::string loadButtonText) {
    auto request = std::make_shared<FileBrowserRequest>();
    if (open_) {
        core::Log::warning(kTag, "a file dialog ('" + title_ + "') is already open; the request for '" + title +
                                     "' is answered as cancelled");
        request->finish(false, {});
        return request;
    }
    open_ = true;
    request_ = request;
    folderMode_ = folderMode;
    multi_ = allowMultiSelection && !folderMode;
    title_ = std::move(title);
    loadText_ = std::move(loadButtonText);

    const std::vector<Choice> all = choices();
    // Starts on the first named filter: index 1 when all files takes index 0, else index 0. The
    // loop then lets the default filter override it: with All Files, Images (.png) and Music
    // (.mp3), a default of ".mp3" gives 2.
    filter_ = allowAllFiles_ && all.size() > 1 ? 1 : 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& ext = all[i].extensions;
        const bool match =
            isAll(defaultFilter_) ? ext.empty() : std::any_of(ext.begin(), ext.end(), [&](const std::string& e) {
                return FileListing::sameExtension(e, defaultFilter_);
            });
        if (!defaultFilter_.empty() && match) {
            filter_ = static_cast<int>(i);
            break;
        }
    }

    places_.clear();
    places_.push_back(QuickLink{"Home", UserFolders::home(), nullptr});
    const std::pair<const char*, std::string> named[] = {
        {"Music", UserFolders::music()}, {"Downloads", UserFolders::downloads()}, {"Desktop", UserFolders::desktop()}};
    for (const auto& [name, path] : named)
        if (!path.empty()) places_.push_back(QuickLink{name, path, nullptr});
    for (const UserFolders::Drive& drive :
         UserFolders::drives(driveRootsSet_ ? driveRoots_ : UserFolders::driveRoots()))
        places_.push_back(QuickLink{drive.name, drive.path, nullptr});
    // Tested at opening time, so a folder removed since the link was added is left out, as is a
    // link that points to a file.
    for (const QuickLink& l : links_)
        if (isFolder(l.path)) places_.push_back(QuickLink{l.name, FileListing::normalise(l.path), l.icon});

    // A key held as the dialog opens (the Enter that asked for it) does nothing.
    const core::Input& input = engine().input();
    keys_ = {input.isDown(core::Key::Escape), input.isDown(core::Key::Enter), input.isDown(core::Key::Up),
             input.isDown(core::Key::Down)};

    std::string selectFile;
    // The file is selected after this call and not before, because opening a folder clears the
    // selection and the cursor. A file that the filter hides is not found below and stays
    // unselected.
    openFolder(startFolder(initialPath, &selectFile));
    if (!selectFile.empty() && !folderMode_) {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].path != selectFile) continue;
            cursor_ = static_cast<int>(i);
            selected_ = {selectFile};
            page_ = cursor_ / kRowsPerPage;
            break;
        }
        refresh();
    }
    return request;
}

// Writes `selectFile` only when the initial path is a file, and the pointer must not be null. A
// path that does not exist is passed over without an error.
std::string FileBrowser::startFolder(const std::string& initialPath, std::string* selectFile) const {
    if (!initialPath.empty() && exists(initialPath)) {
        const std::string path = FileListing::normalise(initialPath);
        if (isFolder(path)) return path;
        *selectFile = path;
        return FileListing::parentOf(path);
    }
    // The dialog's own mode is tried first, then the other one; a remembered folder that has since
    // gone is skipped.
    for (const bool mode : {folderMode_, !folderMode_})
        if (const std::string last = lastFolder(mode); isFolder(last)) return FileListing::normalise(last);
    return UserFolders::startFolder();
}

// Folders are never excluded, even one named like "old.mp3".
bool FileBrowser::excluded(const Entry& entry) const {
    return !entry.isDirectory && std::any_of(excluded_.begin(), excluded_.end(), [&](const std::string& e) {
        return FileListing::sameExtension(e, entry.extension);
    });
}

// The order sets the priority: folders pass under every filter, and an excluded extension is
// refused even under all files.
bool FileBrowser::takes(const Entry& entry) const {
    if (entry.isDirectory) return true;
    if (excluded(entry)) return false;
    const std::vector<Choice> all = choices();
    // The clamp covers filters replaced by a shorter list while filter_ still holds the old index:
    // index 3 with two choices uses the last one, 1.
    const auto& ext =
        all.at(static_cast<std::size_t>(std::clamp(filter_, 0, static_cast<int>(all.size()) - 1))).extensions;
    if (ext.empty()) return true;
    return std::any_of(ext.begin(), ext.end(), [&](const std::string& e) {
        return isAll(e) || FileListing::sameExtension(e, entry.extension);
    });
}

// Works from listed_, so a change of filter needs no new disk read. Selected paths that are no
// longer shown are dropped: going from all files to Music keeps a chosen song.mp3 but not
// cover.png.
void FileBrowser::refilter() {
    entries_.clear();
    for (const Entry& e : listed_)
        if (takes(e)) entries_.push_back(e);
    std::erase_if(selected_, [&](const std::string& path) {
        return std::none_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.path == path; });
    });
    cursor_ = -1;
    page_ = 0;
}

// folder_ changes even if the read fails, so going up still works from an unreadable folder;
// folderError_ then stops choice() from offering that folder.
void FileBrowser::openFolder(const std::string& folder) {
    if (!open_) return;
    folder_ = FileListing::normalise(folder);
    std::string error;
    listed_ = FileListing::read(folder_, &error);
    folderError_ = error;
    if (!error.empty()) core::Log::warning(kTag, "cannot open folder " + folder_ + ": " + error);
    selected_.clear();
    refilter();
    refresh();
}

void FileBrowser::goUp() {
    if (!open_) return;
    // Copied because openFolder overwrites folder_, and the old path is needed to find the row to
    // return to.
    const std::string child = folder_;
    const std::string parent = FileListing::parentOf(folder_);
    // A folder that is its own parent, as at the root, leaves nothing to open.
    if (parent == folder_) return;
    openFolder(parent);
    // Back where it came from, for the keyboard; in folder mode that would change what the
    // load button confirms, so the cursor stays off.
    if (folderMode_) return;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].path != child) continue;
        cursor_ = static_cast<int>(i);
        page_ = cursor_ / kRowsPerPage;
        break;
    }
    refresh();
}

bool FileBrowser::isSelected(const Entry& entry) const {
    return std::find(selected_.begin(), selected_.end(), entry.path) != selected_.end();
}

void FileBrowser::activate(int index) {
    if (!open_ || index < 0 || index >= static_cast<int>(entries_.size())) return;
    // A copy, because openFolder rebuilds entries_ and a reference into it would dangle.
    const Entry entry = entries_.at(static_cast<std::size_t>(index));
    if (entry.isDirectory) {
        openFolder(entry.path);
        return;
    }
    if (folderMode_) return;
    cursor_ = index;
    if (multi_) {
        // With multiple selection a click toggles the file; in single mode the second click on the
        // same file confirms instead.
        if (isSelected(entry)) std::erase(selected_, entry.path);
        else selected_.push_back(entry.path);
    } else if (isSelected(entry)) {
        confirm();
        return;
    } else {
        selected_ = {entry.path};
    }
    refresh();
}

void FileBrowser::moveCursor(int delta) {
    if (!open_ || entries_.empty() || delta == 0) return;
    const int last = static_cast<int>(entries_.size()) - 1;
    // Without a cursor, moving down starts at the first row and moving up at the last. After that
    // it stops at the ends without wrapping: from row 4 of 6, a delta of 10 lands on row 5.
    cursor_ = cursor_ < 0 ? (delta > 0 ? 0 : last) : std::clamp(cursor_ + delta, 0, last);
    const Entry& entry = entries_.at(static_cast<std::size_t>(cursor_));
    // In single file mode the cursor is the choice, so Enter loads what it points at.
    if (!folderMode_ && !multi_) {
        if (entry.isDirectory) selected_.clear();
        else selected_ = {entry.path};
    }
    // The page follows the cursor: with 9 rows a page, moving from row 8 to row 9 turns from page
    // 0 to page 1.
    page_ = cursor_ / kRowsPerPage;
    refresh();
}

void FileBrowser::selectFilter(int index) {
    if (!open_ || index < 0 || index >= static_cast<int>(choices().size())) return;
    filter_ = index;
    refilter();
    refresh();
}

int FileBrowser::pageCount() const {
    // Rounds up: 19 entries give (19 + 8) / 9 = 3 pages. An empty folder still counts as one page,
    // which keeps the range in showPage's clamp valid.
    return std::max(1, (static_cast<int>(entries_.size()) + kRowsPerPage - 1) / kRowsPerPage);
}

// Leaves the cursor where it is, so it may be on another page; the next moveCursor brings its page
// back.
void FileBrowser::showPage(int page) {
    if (!open_) return;
    page_ = std::clamp(page, 0, pageCount() - 1);
    refresh();
}

// In folder mode a folder under the cursor comes before the current one. In file mode the walk
// goes over entries_ rather than selected_, so files clicked as c, then a are answered as a, c.
std::vector<std::string> FileBrowser::choice() const {
    if (!open_) return {};
    if (folderMode_) {
        if (cursor_ >= 0 && cursor_ < static_cast<int>(entries_.size()) &&
            entries_.at(static_cast<std::size_t>(cursor_)).isDirectory)
            return {entries_.at(static_cast<std::size_t>(cursor_)).path};
        if (!folderError_.empty()) return {};
        return {folder_};
    }
    std::vector<std::string> out;
    for (const Entry& e : entries_)
        if (isSelected(e)) out.push_back(e.path);
    return out;
}

void FileBrowser::confirm() {
    std::vector<std::string> paths = choice();
    // Covers both a closed dialog and one with nothing chosen; the latter stays open.
    if (paths.empty()) return;
    // The folder being listed is remembered, not the one chosen: confirming "rock" under the
    // cursor while in "music" stores "music".
    lastFolder_ = folder_;
    lastFolders_.at(folderMode_ ? 1 : 0) = folder_;
    if (storage::Settings* settings = storage::Settings::of(engine()))
        settings->setString(folderMode_ ? kLastFolderFolderKey : kLastFileFolderKey, folder_);
    close(true, std::move(paths));
}

void FileBrowser::cancel() {
    if (open_) close(false, {});
}

// The request is taken out and the state reset before finish() is called last, so code that
// finish() sets off finds the dialog closed and can open another without its new request being
// overwritten here.
void FileBrowser::close(bool success, std::vector<std::string> paths) {
    open_ = false;
    std::shared_ptr<FileBrowserRequest> request = std::move(request_);
    listed_.clear();
    entries_.clear();
    selected_.clear();
    refresh();
    if (request) request->finish(success, std::move(paths));
}

// Checks that need only the path come first, so those refusals leave the dialog where it was. Once
// openFolder has run, a later refusal leaves the dialog open in the new folder.
std::string FileBrowser::pick(const std::string& path) {
    if (!open_) return "no file dialog is open";
    if (!exists(path)) return "'" + path + "' does not exist";
    const std::string p = FileListing::normalise(path);
    if (folderMode_) {
        if (!isFolder(p)) return "'" + p + "' is a file; the dialog asks for a folder";
        // Opening the folder also clears the cursor, so confirm() answers with this folder and not
        // with one inside it.
        openFolder(p);
        if (!folderError_.empty()) return "'" + p + "' cannot be opened: " + folderError_;
        confirm();
        return {};
    }
    if (isFolder(p)) return "'" + p + "' is a folder; the dialog asks for a file";
    Entry probe;
    probe.path = p;
    probe.name = fs::path(p).filename().string();
    probe.extension = FileListing::extensionOf(probe.name);
    if (probe.name.front() == '.') return "'" + p + "' is hidden; the dialog does not list it";
    const std::string kind = probe.extension.empty() ? "files without an extension" : probe.extension + " files";
    if (excluded(probe)) return "the dialog never lists " + kind;
    openFolder(FileListing::parentOf(p));
    if (!takes(probe)) {
        // The player would switch to a filter that lists it.
        const int before = filter_;
        int found = -1;
        const int count = static_cast<int>(choices().size());
        for (int i = 0; i < count && found < 0; ++i) {
            // takes() reads filter_, so each choice is tried by setting it for a moment. The old
            // value is put back, and the real change goes through selectFilter, which also
            // rebuilds the list. The first choice that fits wins, so all files is taken when it is
            // offered.
            filter_ = i;
            if (takes(probe)) found = i;
        }
        filter_ = before;
        if (found < 0) {
            std::string offered;
            for (const std::string& l : filterLabels()) offered += (offered.empty() ? "" : ", ") + l;
            return "none of the dialog's filters (" + offered + ") takes " + kind;
        }
        selectFilter(found);
    }
    // choice() returns only paths present in entries_, so selecting an unlisted file would leave
    // confirm() with nothing to answer.
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.path == p; });
    if (it == entries_.end()) return "'" + p + "' is not listed in its folder";
    selected_ = {p};
    confirm();
    return {};
}

// The view is built at the first opening and then reused. It is also called after closing, so that
// it can show the closed state.
void FileBrowser::refresh() {
    if (!view_) {
        if (!open_) return;
        view_ = FileBrowserView::build(engine(), gameObject(), *this);
    }
    view_->show(*this);
}

void FileBrowser::onUpdate() {
    if (open_) pollKeys();
}

// A key acts in the frame it goes down: held for three frames, it gives pressed, then nothing
// twice. At most one action runs per frame, with Escape ahead of Enter, Up and Down.
void FileBrowser::pollKeys() {
    const core::Input& input = engine().input();
    // The order must match the snapshot in showInGame, since the two arrays are compared by index.
    const std::array<bool, 4> now{input.isDown(core::Key::Escape), input.isDown(core::Key::Enter),
                                  input.isDown(core::Key::Up), input.isDown(core::Key::Down)};
    std::array<bool, 4> pressed{};
    for (std::size_t i = 0; i < now.size(); ++i) pressed.at(i) = now.at(i) && !keys_.at(i);
    // Stored before acting, because an action can close the dialog, and a dialog opened in
    // response takes its own snapshot that must not be overwritten.
    keys_ = now;
    if (pressed.at(0)) {
        cancel();
    } else if (pressed.at(1)) {
        const bool onFolder = cursor_ >= 0 && cursor_ < static_cast<int>(entries_.size()) &&
                              entries_.at(static_cast<std::size_t>(cursor_)).isDirectory;
        // Enter opens a folder in file mode but confirms it in folder mode. With multiple
        // selection it confirms the files already toggled, not the one under the cursor.
        if (onFolder && !folderMode_) activate(cursor_);
        else confirm();
    } else if (pressed.at(2)) {
        moveCursor(-1);
    } else if (pressed.at(3)) {
        moveCursor(1);
    }
}

// Answers the request directly rather than through close(), which would also call on the view
// during destruction.
void FileBrowser::onDestroy() {
    // Whoever waits on it must not wait for ever.
    if (open_ && request_) request_->finish(false, {});
    open_ = false;
}

std::vector<std::uint8_t> FileBrowser::readBytesFromFile(const std::string& path, std::string* error) {
    // Checked first because on some platforms a folder can be opened as a stream and fails only
    // when read.
    if (isFolder(path)) {
        if (error) *error = path + " is a folder";
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
        return {};
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        if (error) *error = "cannot read " + path + ": " + std::strerror(errno);
        return {};
    }
    // Clearing the text lets a caller tell an empty file from a failure, as both return no bytes.
    if (error) error->clear();
    return bytes;
}

std::vector<FileBrowser::Entry> FileBrowser::entriesInDirectory(const std::string& folder, std::string* error) {
    return FileListing::read(folder, error);
}

}  // namespace dialogs
