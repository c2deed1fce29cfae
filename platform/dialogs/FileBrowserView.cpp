/*
 * Builds the browser dialog's object tree once, then repaints it from the browser's state. build()
 * makes a fixed pool of rows, places and filter chips and wires the buttons to the browser; show()
 * turns the dialog on or off and refills the pool, hiding the slots it does not need. The view
 * holds no listing, page or selection of its own: a tap goes to the browser, and a new call to
 * show() brings the result onto the screen.
 */
#include "platform/dialogs/FileBrowserView.h"

#include "platform/core/Engine.h"
#include "platform/dialogs/DialogStyle.h"
#include "platform/dialogs/FileBrowser.h"
#include "platform/dialogs/TextFit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasFit.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

namespace dialogs {
namespace {

using S = DialogStyle;
using B = ui::UiBuild;
using Align = ui::Text::Align;

// Reference units of a 1920 x 1080 canvas.
constexpr glm::vec2 kCard{1560, 940};
constexpr float kMargin = 40.0f;
// The bands of the card follow on from each other: the path bar ends at 116 + 64 = 180, the body
// runs from 204 to 804 and the button row starts at 940 - 40 - 72 = 828, so each gap is 24.
// Changing one height means moving the others.
constexpr float kBarTop = 116.0f;
constexpr float kBarHeight = 64.0f;
constexpr float kBodyTop = 204.0f;
constexpr float kBodyHeight = 600.0f;
constexpr float kSideWidth = 320.0f;
constexpr float kGap = 24.0f;
constexpr float kListWidth = kCard.x - 2 * kMargin - kSideWidth - kGap;
// With the nine rows of one page the last ends at 12 + 8 * 58 + 54 = 530, just above the footer,
// which starts at 600 - 8 - 44 = 548. Taller rows, or more of them, would run into it.
constexpr float kRowHeight = 54.0f;
constexpr float kRowGap = 4.0f;
constexpr float kListPad = 12.0f;
constexpr float kNameSize = 27.0f;
// The list is 1136 wide and a row 1136 - 24 = 1112; the name spans 76 to 776 and the detail 788 to
// 1088, so only 12 units are left between the two columns.
constexpr float kNameWidth = 700.0f;
constexpr float kDetailWidth = 300.0f;
constexpr float kPlaceHeight = 56.0f;
constexpr float kPlaceLabelSize = 26.0f;
constexpr float kButtonHeight = 72.0f;
constexpr float kChipHeight = 60.0f;
constexpr float kChipLabelSize = 24.0f;
constexpr float kPathSize = 26.0f;

ui::Text& label(core::Engine& e, const std::string& name, core::GameObject& parent, glm::vec2 anchor,
                glm::vec2 position, glm::vec2 size, const std::string& s, float fontSize, glm::vec4 colour, Align align,
                const char* font = S::kRegular) {
    return B::text(B::element(e, name, parent, anchor, position, size), s, fontSize, colour, align, font);
}

// A rounded button with a centred label; the button tints its own image.
ui::Button& button(core::Engine& e, const std::string& name, core::GameObject& parent, glm::vec2 anchor,
                   glm::vec2 position, glm::vec2 size, glm::vec4 colour, const std::string& caption, float captionSize,
                   ui::Text** captionText = nullptr) {
    core::GameObject& o = B::element(e, name, parent, anchor, position, size);
    B::image(o, colour, std::min(size.x, size.y) * 0.3f, true);
    auto& b = o.addComponent<ui::Button>();
    ui::Text& t = B::text(B::fill(e, "Label", o), caption, captionSize, S::kWhite, Align::Center, S::kBold);
    if (captionText) *captionText = &t;
    return b;
}

// A folder drawn flat: a tab and a body, `side` reference units wide.
core::GameObject& folderIcon(core::Engine& e, core::GameObject& parent, glm::vec2 centreLeft, float side) {
    // For a side of 100 the icon is 100 x 80: the tab is 45 x 30 in the top left corner, the body
    // 66 high along the bottom. The body starts at 14, so the tab shows 14 above it and overlaps
    // it by 16, leaving no gap.
    core::GameObject& icon = B::element(e, "Folder Icon", parent, {0, 0.5f}, centreLeft, {side, side * 0.8f});
    B::image(B::element(e, "Tab", icon, {0, 0}, {0, 0}, {side * 0.45f, side * 0.3f}), S::kFolder, side * 0.1f);
    B::image(B::element(e, "Body", icon, {0, 1}, {0, 0}, {side, side * 0.66f}), S::kFolder, side * 0.12f);
    return icon;
}

// "3.2 MB"
std::string sizeText(std::uintmax_t bytes) {
    // Steps are of 1000, not 1024, and stop at TB, the last unit in the table; larger sizes just
    // give a longer number.
    const char* units[] = {"B", "KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes);
    int unit = 0;
    while (value >= 1000.0 && unit < 4) value /= 1000.0, ++unit;
    char buffer[32];
    // Plain bytes and values from 100 up take no decimal: 999 gives "999 B", 150000 gives "150 KB"
    // and 3200000 gives "3.2 MB".
    if (unit == 0 || value >= 100.0) std::snprintf(buffer, sizeof buffer, "%.0f %s", value, units[unit]);
    else std::snprintf(buffer, sizeof buffer, "%.1f %s", value, units[unit]);
    return buffer;
}

std::string upper(std::string s) {
    // The cast matters: std::toupper is undefined for a negative char, which a byte of a UTF-8
    // name can be.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// The layout is done here, with empty texts where show() writes later. Each listener captures a
// Ref to the browser instead of a pointer and asks it again at the tap, so a Ref that comes back
// null turns the tap into nothing.
FileBrowserView& FileBrowserView::build(core::Engine& e, core::GameObject& parent, FileBrowser& browser) {
    const core::Ref<FileBrowser> owner(browser);
    core::GameObject& root = e.createObject("File Dialog", &parent);
    root.addComponent<ui::RectTransform>().stretch();
    auto& canvas = root.addComponent<ui::Canvas>();
    canvas.renderMode = ui::Canvas::RenderMode::Overlay;
    canvas.sortingOrder = FileBrowser::kSortingOrder;
    canvas.referenceResolution = {1920, 1080};
    canvas.matchWidthOrHeight = 0.5f;
    auto& view = root.addComponent<FileBrowserView>();
    view.canvas_ = root;

    // Modal: the backdrop takes the taps meant for the game behind.
    B::image(B::fill(e, "Backdrop", root), S::kBackdrop, 0, true);
    core::GameObject& card = B::element(e, "Card", root, {0.5f, 0.5f}, {0, 0}, kCard);
    B::image(card, S::kCard, 48, true);
    // However small or tall the window, the card and its buttons stay inside it.
    root.addComponent<ui::CanvasFit>().content = *card.getComponent<ui::RectTransform>();

    view.title_ = label(e, "Title", card, {0, 0}, {kMargin, 30}, {kCard.x - 2 * kMargin, 64}, "", 44, S::kWhite,
                        Align::Left, S::kBold);

    // The path bar, with the way up beside it.
    view.up_ =
        button(e, "Up", card, {0, 0}, {kMargin, kBarTop}, {kBarHeight, kBarHeight}, S::kSoft, "\xE2\x86\x91", 34);
    view.up_->onClick.addListener([owner] {
        if (FileBrowser* b = owner.get()) b->goUp();
    });
    core::GameObject& pathBar = B::element(e, "Path", card, {0, 0}, {kMargin + kBarHeight + 16, kBarTop},
                                           {kCard.x - 2 * kMargin - kBarHeight - 16, kBarHeight});
    B::image(pathBar, S::kPane, 20);
    view.path_ = B::text(B::fill(e, "Text", pathBar, {24, 0}), "", kPathSize, S::kMuted, Align::Left);

    // The side bar of places.
    core::GameObject& side = B::element(e, "Places", card, {0, 0}, {kMargin, kBodyTop}, {kSideWidth, kBodyHeight});
    B::image(side, S::kPane, 32);
    label(e, "Header", side, {0, 0}, {24, 18}, {kSideWidth - 48, 36}, "PLACES", 22, S::kMuted, Align::Left, S::kBold);
    // The slots are fixed at build time: a link past the eighth has none and is not shown.
    for (int i = 0; i < kPlaces; ++i) {
        core::GameObject& o =
            B::element(e, "Place" + std::to_string(i), side, {0, 0},
                       {12, 66 + static_cast<float>(i) * (kPlaceHeight + 6)}, {kSideWidth - 24, kPlaceHeight});
        Place p;
        p.object = o;
        p.back = B::image(o, S::kClear, 18, true);
        auto& b = o.addComponent<ui::Button>();
        // Reads the browser's list at the tap, not at build time, so the slot follows a list that
        // has changed; the bound check covers a slot beyond its end.
        b.onClick.addListener([owner, i] {
            FileBrowser* fb = owner.get();
            if (fb && i < static_cast<int>(fb->places().size()))
                fb->openFolder(fb->places().at(static_cast<std::size_t>(i)).path);
        });
        // Both icons share one spot; showPlaces() turns on the one that applies.
        p.folderIcon = folderIcon(e, o, {16, 0}, 32);
        core::GameObject& iconObject = B::element(e, "Icon", o, {0, 0.5f}, {16, 0}, {32, 32});
        p.icon = B::image(iconObject, S::kWhite, 0);
        p.label = label(e, "Label", o, {0, 0.5f}, {64, 0}, {kSideWidth - 24 - 76, 40}, "", kPlaceLabelSize, S::kWhite,
                        Align::Left);
        view.places_.push_back(p);
    }

    // The list: one page of rows, a message when there is nothing to list, the pager.
    core::GameObject& list = B::element(e, "List", card, {1, 0}, {-kMargin, kBodyTop}, {kListWidth, kBodyHeight});
    B::image(list, S::kPane, 32);
    const float rowWidth = kListWidth - 2 * kListPad;
    for (int i = 0; i < FileBrowser::kRowsPerPage; ++i) {
        core::GameObject& o =
            B::element(e, "Row" + std::to_string(i), list, {0, 0},
                       {kListPad, kListPad + static_cast<float>(i) * (kRowHeight + kRowGap)}, {rowWidth, kRowHeight});
        Row r;
        r.object = o;
        B::image(o, S::kRow, 16, true);
        r.button = o.addComponent<ui::Button>();
        // The slot becomes an index into the whole listing: on page 2 with nine rows a page, row 3
        // is entry 2 * 9 + 3 = 21, all counted from 0.
        r.button->onClick.addListener([owner, i] {
            if (FileBrowser* b = owner.get()) b->activate(b->page() * FileBrowser::kRowsPerPage + i);
        });
        core::GameObject& highlight = B::fill(e, "Highlight", o);
        B::image(highlight, S::kSelected, 16);
        r.highlight = highlight;
        r.folderIcon = folderIcon(e, o, {20, 0}, 38);
        // Centred on the same line as the folder icons of other rows: 25 + 28 / 2 and 20 + 38 / 2
        // are both 39.
        core::GameObject& file = B::element(e, "File Icon", o, {0, 0.5f}, {25, 0}, {28, 36});
        r.filePage = B::image(file, S::kFile, 6);
        // The folded corner.
        B::image(B::element(e, "Corner", file, {1, 0}, {0, 0}, {10, 10}), glm::vec4(1, 1, 1, 0.35f), 3);
        r.fileIcon = file;
        r.name = label(e, "Name", o, {0, 0.5f}, {76, 0}, {kNameWidth, 44}, "", kNameSize, S::kWhite, Align::Left);
        r.name->overflow = ui::Text::Overflow::Ellipsis;
        r.detail = label(e, "Detail", o, {1, 0.5f}, {-24, 0}, {kDetailWidth, 40}, "", 22, S::kMuted, Align::Right);
        view.rows_.push_back(r);
    }
    core::GameObject& message = B::element(e, "Message", list, {0.5f, 0}, {0, 160}, {kListWidth - 120, 200});
    ui::Text& messageText = B::text(message, "", 28, S::kMuted, Align::Center);
    messageText.wrap = true;
    view.message_ = messageText;

    core::GameObject& footer = B::element(e, "Footer", list, {0, 1}, {0, -8}, {kListWidth, 44});
    view.count_ = label(e, "Count", footer, {0, 0.5f}, {28, 0}, {600, 36}, "", 22, S::kMuted, Align::Left);
    view.next_ = button(e, "Next", footer, {1, 0.5f}, {-kListPad - 4, 0}, {64, 40}, S::kSoft, "\xE2\x96\xB6", 20);
    view.next_->onClick.addListener([owner] {
        if (FileBrowser* b = owner.get()) b->showPage(b->page() + 1);
    });
    view.page_ = label(e, "Page", footer, {1, 0.5f}, {-kListPad - 80, 0}, {220, 36}, "", 22, S::kMuted, Align::Center);
    view.previous_ =
        button(e, "Previous", footer, {1, 0.5f}, {-kListPad - 312, 0}, {64, 40}, S::kSoft, "\xE2\x97\x80", 20);
    view.previous_->onClick.addListener([owner] {
        if (FileBrowser* b = owner.get()) b->showPage(b->page() - 1);
    });

    // The filter selector: one chip per filter.
    const float bottom = kCard.y - kMargin - kButtonHeight;
    // Chips 60 high beside buttons 72 high: shifting by half the difference, 6, centres them. The
    // row is 960 wide and ends at 1000, 40 short of Cancel, whose left edge is at 1560 - 520 =
    // 1040.
    core::GameObject& filters =
        B::element(e, "Filters", card, {0, 0}, {kMargin, bottom + (kButtonHeight - kChipHeight) * 0.5f},
                   {kCard.x - 2 * kMargin - 520, kChipHeight});
    for (int i = 0; i < kFilters; ++i) {
        core::GameObject& o = B::element(e, "Filter" + std::to_string(i), filters, {0, 0}, {0, 0}, {200, kChipHeight});
        Chip c;
        c.object = o;
        c.back = B::image(o, S::kSoft, kChipHeight * 0.5f, true);
        auto& b = o.addComponent<ui::Button>();
        b.onClick.addListener([owner, i] {
            if (FileBrowser* fb = owner.get()) fb->selectFilter(i);
        });
        c.label = B::text(B::fill(e, "Label", o), "", kChipLabelSize, S::kWhite, Align::Center);
        view.chips_.push_back(c);
    }

    button(e, "Cancel", card, {1, 0}, {-kMargin - 260, bottom}, {220, kButtonHeight}, S::kSoft, "Cancel", 30)
        .onClick.addListener([owner] {
            if (FileBrowser* b = owner.get()) b->cancel();
        });
    // button() sets this pointer before it returns, so it can be dereferenced below.
    ui::Text* loadLabel = nullptr;
    view.load_ =
        button(e, "Load", card, {1, 0}, {-kMargin, bottom}, {240, kButtonHeight}, S::kAccent, "", 30, &loadLabel);
    view.loadLabel_ = *loadLabel;
    view.load_->onClick.addListener([owner] {
        if (FileBrowser* b = owner.get()) b->confirm();
    });

    root.setActive(false);
    return view;
}

// Rewrites the contents from the browser's current state, so the caller need not say what changed.
// A closed browser only hides the root and leaves the old contents, which the next opening
// overwrites.
void FileBrowserView::show(const FileBrowser& browser) {
    // The other Refs point to objects below this root and are used without a check of their own,
    // so this test has to come first.
    core::GameObject* root = canvas_.get();
    if (!root) return;
    root->setActive(browser.isOpen());
    if (!browser.isOpen()) return;

    title_->text = browser.title().empty() ? std::string(browser.folderMode() ? "Choose a Folder" : "Choose a File")
                                           : browser.title();
    path_->text = TextFit::start(browser.currentFolder(), kPathSize, kCard.x - 2 * kMargin - kBarHeight - 16 - 48);
    up_->interactable = browser.currentFolder() != "/";
    loadLabel_->text = browser.loadButtonText().empty() ? std::string("Load") : browser.loadButtonText();
    load_->interactable = !browser.choice().empty();
    showRows(browser);
    showPlaces(browser);
    showFilters(browser);
}

// Fills the rows with one page of the listing. With nine rows and 12 entries, page 1 starts at
// entry 9: rows 0 to 2 show entries 9 to 11 and rows 3 to 8 are hidden.
void FileBrowserView::showRows(const FileBrowser& browser) {
    const std::vector<FileBrowser::Entry>& entries = browser.entries();
    const int first = browser.page() * FileBrowser::kRowsPerPage;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        Row& r = rows_.at(static_cast<std::size_t>(i));
        const int index = first + i;
        const bool used = index < static_cast<int>(entries.size());
        r.object->setActive(used);
        if (!used) continue;
        const FileBrowser::Entry& entry = entries.at(static_cast<std::size_t>(index));
        // In folder mode files are there to look at, not to pick.
        const bool dimmed = browser.folderMode() && !entry.isDirectory;
        r.button->interactable = !dimmed;
        r.name->text = TextFit::end(entry.name, kNameSize, kNameWidth);
        r.name->color = dimmed ? S::kFaint : S::kWhite;
        // The stored extension starts with its dot, which substr(1) drops: ".mp3" with 3200000
        // bytes reads "MP3 · 3.2 MB". An empty extension is handled first because substr(1) on it
        // would throw.
        r.detail->text = entry.isDirectory ? std::string("Folder")
                         : entry.extension.empty()
                             ? sizeText(entry.size)
                             : upper(entry.extension.substr(1)) + "  \xC2\xB7  " + sizeText(entry.size);
        r.detail->color = dimmed ? S::kFaint : S::kMuted;
        r.folderIcon->setActive(entry.isDirectory);
        r.fileIcon->setActive(!entry.isDirectory);
        r.filePage->color = dimmed ? S::kFaint : S::kFile;
        // The cursor is an index into the whole listing, as `index` is, so its mark appears only
        // on the page that holds it.
        r.highlight->setActive(browser.isSelected(entry) || index == browser.cursor());
    }

    int folders = 0;
    for (const FileBrowser::Entry& e : entries) folders += e.isDirectory ? 1 : 0;
    const int files = static_cast<int>(entries.size()) - folders;
    auto plural = [](int n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    // An unreadable folder has an empty listing, and "0 folders" would claim it was read; the
    // message below explains instead.
    count_->text = browser.folderError().empty()
                       ? plural(folders, "folder", "folders") + "  \xC2\xB7  " + plural(files, "file", "files")
                       : std::string();
    const int pages = browser.pageCount();
    // Pages count from 0 inside and from 1 on screen: with three pages, page() == 2 reads "Page 3
    // of 3" and disables Next. A single page hides the pager.
    page_->text = "Page " + std::to_string(browser.page() + 1) + " of " + std::to_string(pages);
    page_->gameObject().setActive(pages > 1);
    previous_->gameObject().setActive(pages > 1);
    next_->gameObject().setActive(pages > 1);
    previous_->interactable = browser.page() > 0;
    next_->interactable = browser.page() + 1 < pages;

    // The error is tested first: a folder that failed to read also has no entries, and would
    // otherwise be reported as having no match.
    if (!browser.folderError().empty()) {
        message_->text = "This folder cannot be opened.\n" + browser.folderError();
        message_->color = S::kWarning;
    } else if (entries.empty()) {
        message_->text = browser.folderMode() ? "No folders in here.\nLoad chooses this folder."
                                              : "Nothing here matches the filter.";
        message_->color = S::kMuted;
    } else {
        message_->text.clear();
    }
    message_->gameObject().setActive(!message_->text.empty());
}

void FileBrowserView::showPlaces(const FileBrowser& browser) {
    const auto& places = browser.places();
    for (int i = 0; i < static_cast<int>(places_.size()); ++i) {
        Place& p = places_.at(static_cast<std::size_t>(i));
        const bool used = i < static_cast<int>(places.size());
        p.object->setActive(used);
        if (!used) continue;
        const FileBrowser::QuickLink& link = places.at(static_cast<std::size_t>(i));
        p.label->text = TextFit::end(link.name, kPlaceLabelSize, kSideWidth - 24 - 76);
        p.icon->sprite = link.icon;
        // A link without a picture shows the drawn folder instead, so exactly one of the two icons
        // is on.
        p.icon->gameObject().setActive(link.icon != nullptr);
        p.folderIcon->setActive(link.icon == nullptr);
        // Compares plain strings, so a link is marked only if its path is spelled exactly like the
        // current folder; a trailing slash would be enough to miss.
        p.back->color = link.path == browser.currentFolder() ? S::kSelected : S::kClear;
    }
}

// Lays the chips out from left to right, each as wide as its label needs, so the positions are
// worked out again on every refresh.
void FileBrowserView::showFilters(const FileBrowser& browser) {
    const std::vector<std::string> labels = browser.filterLabels();
    // One choice is no choice: the selector shows only when there are two or more.
    const bool shown = labels.size() > 1;
    // Left edge of the next chip. A label 100 wide makes a chip of 100 * 1.1 + 48 = 158, and the
    // next one starts at 158 + 12 = 170.
    float x = 0.0f;
    for (int i = 0; i < static_cast<int>(chips_.size()); ++i) {
        Chip& c = chips_.at(static_cast<std::size_t>(i));
        const bool used = shown && i < static_cast<int>(labels.size());
        c.object->setActive(used);
        if (!used) continue;
        const std::string& l = labels.at(static_cast<std::size_t>(i));
        // Room for the bold face the selected chip uses.
        const float width = TextFit::width(l, kChipLabelSize) * 1.1f + 48.0f;
        auto* rt = c.object->getComponent<ui::RectTransform>();
        rt->anchoredPosition = {x, 0};
        rt->sizeDelta = {width, kChipHeight};
        x += width + 12.0f;
        c.label->text = l;
        const bool selected = i == browser.selectedFilter();
        c.back->color = selected ? S::kAccent : S::kSoft;
        c.label->font = selected ? S::kBold : S::kRegular;
    }
}

}  // namespace dialogs
