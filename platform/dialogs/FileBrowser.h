#pragma once

#include "platform/core/Provision.h"
#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"
#include "platform/dialogs/FileBrowserRequest.h"
#include "platform/dialogs/FileListing.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace core {
class Bindings;
class Engine;
}  // namespace core
namespace ui {
class Sprite;
}

namespace dialogs {

class FileBrowserView;

// The in-game file browser: a modal dialog over everything that lets the player choose a file
// or a folder on the disk. One per engine, on an object of its own that survives scene loads:
//
//   dialogs::FileBrowser& fb = dialogs::FileBrowser::of(engine());
//   fb.setFilters(true, {{"Music", {".mp3", ".wav"}}});
//   fb.setDefaultFilter(".mp3");
//   auto request = fb.showLoadDialog(false, false, "", "Load Track", "Load");
//   co_await core::Wait::request(request);
//   if (request->success()) use(request->result().at(0));
//
// The dialog lists the current folder, folders first and then files, each by name as people
// read them (NameOrder: case and accents folded, numbers in number order); hidden (dot) names
// are never listed, nor files with an excluded extension, nor files that the selected filter
// does not take. Clicking a folder opens it. In file mode clicking a
// file selects it and the load button, or a second click on it, confirms; with multiple
// selection clicks toggle files and the load button confirms them all, in list order. In
// folder mode files show dimmed, and the load button confirms the folder under the keyboard
// cursor, else the current one. Escape cancels, Enter confirms, the up and down arrows move
// the cursor. Long folders show a page of kRowsPerPage rows at a time.
//
// Settings (filters, links) stay until changed, and apply from the next showLoadDialog. The
// last folder of each kind of dialog (file, folder) is kept in storage::Settings::of(engine)
// when there is one, so it lasts across restarts; else for this run.
class FileBrowser : public core::ScriptOf<FileBrowser> {
public:
    static constexpr std::string_view kClassName = "FileBrowser";
    // "FileBrowser.confirm", "FileBrowser.cancel", "FileBrowser.goUp".
    static void bind(core::Bindings& b);

    // Above the game's own canvases (the music panel draws at 100).
    static constexpr int kSortingOrder = 1000;
    static constexpr int kRowsPerPage = 9;

    using Entry = FileListing::Entry;
    // A named group of extensions, written with their dot: {"Music", {".mp3", ".wav"}}.
    struct Filter {
        std::string name;
        std::vector<std::string> extensions;
    };
    struct QuickLink {
        std::string name;
        std::string path;
        std::shared_ptr<ui::Sprite> icon;
    };

    // The engine's browser, made (on an object named "File Browser", kept across loads) the
    // first time it is asked for.
    static FileBrowser& of(core::Engine& engine);

    // The filter selector offers "All Files (.*)" first when allowAllFiles, then each filter
    // as "Music (.mp3, .wav)". With no filters at all every file is listed.
    void setFilters(bool allowAllFiles, std::vector<Filter> filters);
    // Preselects the first filter that holds this extension (".*": all files); otherwise the
    // first named filter is preselected.
    void setDefaultFilter(std::string extension);
    // Never listed, whatever the filter.
    void setExcludedExtensions(std::vector<std::string> extensions);
    // A link on the side bar under the player's folders and drives (see places()). A link
    // whose path does not exist when the dialog opens is left out; a second link of the same
    // name replaces the first. Returns whether the path exists now. `icon` may be null.
    bool addQuickLink(std::string name, std::string path, std::shared_ptr<ui::Sprite> icon);
    void clearQuickLinks();
    // Where drives are looked for (UserFolders::driveRoots() unless set): each folder directly
    // inside one is a place on the side bar.
    void setDriveRoots(std::vector<std::string> roots);

    // The keys in storage::Settings of the last folder of a file dialog and a folder dialog.
    static constexpr const char* kLastFileFolderKey = "fileBrowser.lastFolder.file";
    static constexpr const char* kLastFolderFolderKey = "fileBrowser.lastFolder.folder";

    // Opens the dialog, in folder mode (choose a folder) or file mode. It starts in
    // initialPath when that exists (a file: its folder, with the file selected), else in the
    // last folder a dialog of the same mode was confirmed in, else the other mode's, else the
    // player's music folder, else downloads, else home. The request is done
    // when the dialog closes. Only one dialog is open at a time: while one is open, a new
    // call gets a request that is already done with success() false, and the open dialog
    // carries on untouched.
    //
    // In the browser build the page has no disk to list: the browser's own file or folder
    // picker opens instead (no multiple selection), the chosen files are copied into a staging
    // folder of the in-memory file system, and the request answers with that copy's path (a
    // folder: a staging folder holding the chosen folder's own files, not its subfolders).
    std::shared_ptr<FileBrowserRequest> showLoadDialog(bool folderMode, bool allowMultiSelection,
                                                       std::string initialPath, std::string title,
                                                       std::string loadButtonText);
    // The browser build's staged copies of picked and dropped files are removed once no
    // answer naming them is held and this says nothing still reads them (the imports are
    // done). The desktop stages nothing.
    static void keepPickedWhile(std::function<bool()> busy);

    // The whole file, or nothing with the reason in `error`.
    static std::vector<std::uint8_t> readBytesFromFile(const std::string& path, std::string* error = nullptr);
    // The folder as the dialog lists it before filters: see FileListing::read.
    static std::vector<Entry> entriesInDirectory(const std::string& folder, std::string* error = nullptr);

    // --- The open dialog, as the player sees it.
    bool isOpen() const { return open_; }
    bool folderMode() const { return folderMode_; }
    bool allowsMultiSelection() const { return multi_; }
    const std::string& title() const { return title_; }
    const std::string& loadButtonText() const { return loadText_; }
    // Absolute, normalised.
    const std::string& currentFolder() const { return folder_; }
    // What the list holds after filters, in order (every page).
    const std::vector<Entry>& entries() const { return entries_; }
    // Why the current folder could not be read; empty when it could.
    const std::string& folderError() const { return folderError_; }
    // The side bar: Home, then Music, Downloads and Desktop where they exist, the drives, and
    // the added links that exist.
    const std::vector<QuickLink>& places() const { return places_; }
    // The labels of the filter selector, and which one is selected.
    std::vector<std::string> filterLabels() const;
    int selectedFilter() const { return filter_; }
    // Index into entries() of the keyboard cursor (the last row clicked or moved to), or -1.
    int cursor() const { return cursor_; }
    bool isSelected(const Entry& entry) const;
    // The paths the load button would answer with; empty when it has nothing to confirm.
    std::vector<std::string> choice() const;
    int page() const { return page_; }
    int pageCount() const;
    // The last folder a dialog was confirmed in during this run; empty before the first.
    const std::string& lastFolder() const { return lastFolder_; }
    // The last folder a dialog of that mode was confirmed in, in this run or one before.
    std::string lastFolder(bool folderMode) const;

    // --- What the player does. Each does nothing while the dialog is closed.
    // Opens a folder; one that cannot be read shows why and leaves up and the links working.
    void openFolder(const std::string& folder);
    void goUp();
    // A click on entries()[index].
    void activate(int index);
    void moveCursor(int delta);
    void selectFilter(int index);
    void showPage(int page);
    void confirm();
    void cancel();

    // Automation: as if the player went to `path` and confirmed it (a file in file mode, a
    // folder in folder mode). Empty when the dialog closed with it, else why not (and the
    // dialog stays open).
    std::string pick(const std::string& path);

    FileBrowser() = default;
    // A copy keeps the settings; it is closed and has no view yet.
    FileBrowser(const FileBrowser& other);

protected:
    void onUpdate() override;
    void onDestroy() override;

private:
    struct Choice {
        std::string label;
        // Empty: every file.
        std::vector<std::string> extensions;
    };
    std::vector<Choice> choices() const;
    bool takes(const Entry& entry) const;
    bool excluded(const Entry& entry) const;
    void refilter();
    void close(bool success, std::vector<std::string> paths);
    void refresh();
    void pollKeys();
    std::string startFolder(const std::string& initialPath, std::string* selectFile) const;
    // The in-game dialog behind showLoadDialog on the desktop.
    std::shared_ptr<FileBrowserRequest> showInGame(bool folderMode, bool allowMultiSelection, std::string initialPath,
                                                   std::string title, std::string loadButtonText);
    // The filters' extensions, for the browser's picker: ".mp3,.wav".
    std::vector<std::string> pickableExtensions() const;

    // Settings.
    bool allowAllFiles_ = true;
    std::vector<Filter> filters_;
    std::string defaultFilter_;
    std::vector<std::string> excluded_;
    std::vector<QuickLink> links_;
    std::vector<std::string> driveRoots_;
    bool driveRootsSet_ = false;
    std::string lastFolder_;
    // [0] file dialogs, [1] folder dialogs: this run's, over what the settings hold.
    std::array<std::string, 2> lastFolders_;

    // The open dialog.
    bool open_ = false;
    std::shared_ptr<FileBrowserRequest> request_;
    bool folderMode_ = false;
    bool multi_ = false;
    std::string title_;
    std::string loadText_;
    std::string folder_;
    std::vector<Entry> listed_;
    std::vector<Entry> entries_;
    std::string folderError_;
    std::vector<QuickLink> places_;
    int filter_ = 0;
    int cursor_ = -1;
    std::vector<std::string> selected_;
    int page_ = 0;
    // Escape, Enter, Up, Down as seen last frame: a key acts when it goes down.
    std::array<bool, 4> keys_{};

    core::Ref<FileBrowserView> view_;
    core::Provision<FileBrowser> provision_;
};

}  // namespace dialogs
