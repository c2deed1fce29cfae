#include "platform/dialogs/FileBrowser.h"

#include "platform/core/Log.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <string>
#include <utility>

// The page has no disk to list: the browser's own pickers choose, and web/picker.js copies the
// choice into the in-memory file system and answers through kestrova_picked.
EM_JS(int, kestrova_picker_open, (int id, int folderMode, const char* accept), {
    if (!Module.kestrovaPicker) return 0;
    Module.kestrovaPicker.open(id, !!folderMode, UTF8ToString(accept));
    return 1;
});

namespace dialogs {
namespace {

constexpr const char* kTag = "DIALOGS";

// One picker at a time for the whole page, as the browser shows one.
struct Picking {
    int lastId = 0;
    std::shared_ptr<FileBrowserRequest> open;
    std::string title;
    // Answers that named a staged copy, while whoever asked still holds them.
    std::vector<std::weak_ptr<FileBrowserRequest>> answered;
    std::function<bool()> busy;
};

Picking& picking() {
    static Picking state;
    return state;
}

// The picker's accept list: each extension and the type browsers report for it.
std::string acceptFor(const std::vector<std::string>& extensions) {
    std::string accept;
    const auto add = [&accept](const std::string& item) { accept += (accept.empty() ? "" : ",") + item; };
    for (const std::string& e : extensions) add(e);
    for (const std::string& e : extensions) {
        if (e == ".mp3") add("audio/mpeg");
        else if (e == ".wav") add("audio/wav");
    }
    return accept;
}

}  // namespace

std::shared_ptr<FileBrowserRequest> FileBrowser::showLoadDialog(bool folderMode, bool /*allowMultiSelection*/,
                                                                std::string /*initialPath*/, std::string title,
                                                                std::string /*loadButtonText*/) {
    auto request = std::make_shared<FileBrowserRequest>();
    Picking& picking = dialogs::picking();
    if (picking.open) {
        core::Log::warning(kTag, "the browser's picker ('" + picking.title + "') is already open; the request for '" +
                                     title + "' is answered as cancelled");
        request->finish(false, {});
        return request;
    }
    const int id = ++picking.lastId;
    picking.open = request;
    picking.title = title;
    if (!kestrova_picker_open(id, folderMode ? 1 : 0, acceptFor(pickableExtensions()).c_str())) {
        core::Log::warning(kTag, "the page has no picker for '" + title + "'");
        picking.open.reset();
        request->finish(false, {});
    }
    return request;
}

void FileBrowser::keepPickedWhile(std::function<bool()> busy) { picking().busy = std::move(busy); }

}  // namespace dialogs

// The page's answer to picker `id`: the staged path, or "" when it closed without a choice.
extern "C" EMSCRIPTEN_KEEPALIVE void kestrova_picked(int id, const char* path) {
    dialogs::Picking& picking = dialogs::picking();
    if (!picking.open || id != picking.lastId) return;
    const std::shared_ptr<dialogs::FileBrowserRequest> request = std::move(picking.open);
    picking.open.reset();
    const std::string chosen = path ? path : "";
    if (chosen.empty()) {
        core::Log::info(dialogs::kTag, "'" + picking.title + "' was closed without a choice");
        request->finish(false, {});
        return;
    }
    core::Log::info(dialogs::kTag, "'" + picking.title + "' chose " + chosen);
    picking.answered.push_back(request);
    request->finish(true, {chosen});
}

// Whether a staged copy may still be read: a picker is open, an answer is still held, or the
// game says its imports are under way.
extern "C" EMSCRIPTEN_KEEPALIVE int kestrova_picked_in_use() {
    dialogs::Picking& picking = dialogs::picking();
    std::erase_if(picking.answered, [](const auto& answer) { return answer.expired(); });
    return picking.open || !picking.answered.empty() || (picking.busy && picking.busy()) ? 1 : 0;
}

// A file dropped onto the page (already staged) goes the way of a drop on the desktop's window.
extern "C" EMSCRIPTEN_KEEPALIVE void kestrova_page_drop(const char* path) {
    if (!path || !*path) return;
    core::Log::info(dialogs::kTag, std::string("dropped onto the page: ") + path);
    SDL_Event event{};
    event.type = SDL_DROPFILE;
    event.drop.file = SDL_strdup(path);
    if (SDL_PushEvent(&event) <= 0) {
        core::Log::warning(dialogs::kTag, std::string("a dropped file was lost: ") + SDL_GetError());
        SDL_free(event.drop.file);
    }
}
