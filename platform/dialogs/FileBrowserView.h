#pragma once

#include "platform/core/ComponentOf.h"
#include "platform/core/Ref.h"

#include <string_view>
#include <vector>

namespace core {
class Engine;
class GameObject;
}  // namespace core
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui

namespace dialogs {

class FileBrowser;

// The file browser's picture: an overlay canvas ("File Dialog") with a dimmed backdrop that
// takes every tap, and a card holding the title, an up button and the path bar ("Card/Up",
// "Card/Path"), the side bar of places ("Card/Places/Place0".."7"), the list of one page of
// rows ("Card/List/Row0".."8", with "Card/List/Message" for an empty or unreadable folder and
// "Card/List/Footer/Previous", "Next" and "Page"), the filter selector ("Card/Filters/Filter0"..)
// and the cancel and load buttons ("Card/Cancel", "Card/Load"). Built once, refreshed by the
// browser whenever its state changes; the buttons call the browser.
class FileBrowserView : public core::ComponentOf<FileBrowserView> {
public:
    static constexpr std::string_view kTypeName = "FileBrowserView";
    static constexpr int kPlaces = 8;
    static constexpr int kFilters = 4;

    // A hidden dialog under `parent`.
    static FileBrowserView& build(core::Engine& engine, core::GameObject& parent, FileBrowser& browser);

    // Shows what the browser holds, or hides the dialog while the browser is closed.
    void show(const FileBrowser& browser);

private:
    struct Row {
        core::Ref<core::GameObject> object;
        core::Ref<ui::Button> button;
        core::Ref<ui::Text> name;
        core::Ref<ui::Text> detail;
        core::Ref<core::GameObject> highlight;
        core::Ref<core::GameObject> folderIcon;
        core::Ref<core::GameObject> fileIcon;
        core::Ref<ui::Image> filePage;
    };
    struct Place {
        core::Ref<core::GameObject> object;
        core::Ref<ui::Image> back;
        core::Ref<ui::Text> label;
        core::Ref<ui::Image> icon;
        core::Ref<core::GameObject> folderIcon;
    };
    struct Chip {
        core::Ref<core::GameObject> object;
        core::Ref<ui::Image> back;
        core::Ref<ui::Text> label;
    };

    void showRows(const FileBrowser& browser);
    void showPlaces(const FileBrowser& browser);
    void showFilters(const FileBrowser& browser);

    core::Ref<core::GameObject> canvas_;
    core::Ref<ui::Text> title_;
    core::Ref<ui::Text> path_;
    core::Ref<ui::Button> up_;
    std::vector<Row> rows_;
    core::Ref<ui::Text> message_;
    core::Ref<ui::Text> count_;
    core::Ref<ui::Text> page_;
    core::Ref<ui::Button> previous_;
    core::Ref<ui::Button> next_;
    std::vector<Place> places_;
    std::vector<Chip> chips_;
    core::Ref<ui::Button> load_;
    core::Ref<ui::Text> loadLabel_;
};

}  // namespace dialogs
