/*
 * Settles a request once, turning a success that names no paths into a failure.
 */
#include "platform/dialogs/FileBrowserRequest.h"

#include <utility>

namespace dialogs {

void FileBrowserRequest::finish(bool success, std::vector<std::string> paths) {
    if (done_) return;
    done_ = true;
    success_ = success && !paths.empty();
    if (success_) paths_ = std::move(paths);
}

}  // namespace dialogs
