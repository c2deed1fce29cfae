/*
 * Forwards each request for a dialog to the in-game browser, handing its strings on by move.
 */
#include "platform/dialogs/FileBrowser.h"

#include <utility>

// The desktop lists the disk in the game's own dialog.
namespace dialogs {

std::shared_ptr<FileBrowserRequest> FileBrowser::showLoadDialog(bool folderMode, bool allowMultiSelection,
                                                                std::string initialPath, std::string title,
                                                                std::string loadButtonText) {
    return showInGame(folderMode, allowMultiSelection, std::move(initialPath), std::move(title),
                      std::move(loadButtonText));
}

// The web version polls this to keep staged copies; here it is dropped without being called.
void FileBrowser::keepPickedWhile(std::function<bool()>) {}

}  // namespace dialogs
