/*
 * Fills the world choice and the level lists inside panels that already exist in MenuPanels. Both
 * walk the look index from 0 to kCount - 1, and that one index picks the world's table row, its
 * colours, its level panel and the script's container, so these must keep the same order. Cards
 * and back buttons move between panels, while a level button calls the GUIManager operation of its
 * world with the level number. ProgressLabel and LevelLook get the world's progress key here and
 * are left to keep the display up to date.
 */
#include "scenes/LevelPanels.h"

#include "game/GUIManager.h"
#include "game/WorldTable.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/LevelLook.h"
#include "scenes/LookTable.h"
#include "scenes/MenuArt.h"
#include "scenes/MenuKit.h"
#include "scenes/MenuPanels.h"
#include "scenes/ProgressLabel.h"
#include "scenes/ResponsiveGrid.h"
#include "scenes/ShrinkToFit.h"
#include "scenes/UiKit.h"

#include <array>
#include <string>

namespace {

using Icon = IconPainter::Icon;

constexpr float kCardWidth = 440.0f;
constexpr float kCardHeight = 630.0f;
constexpr float kCardGap = 56.0f;
constexpr float kTile = 214.0f;
constexpr float kTileGap = 38.0f;

// What the menu builds from each world's row, and the line its card shows under the name.
struct WorldText {
    std::string title;
    std::string progressKey;
    std::string operation;
    // Points at a string literal, so it stays valid after the struct is copied or gone.
    const char* line;
};

// Gathers a world's texts by look index; at() throws on an index outside the table. The card lines
// are kept apart from WorldTable and must follow its order. The operation gets the "GUIManager."
// prefix that the button binding uses.
WorldText worldAt(int look) {
    static constexpr std::array<const char*, WorldTable::kCount> lines{
        {"Icy bends under the pines", "Red dirt between the palms", "Hot tarmac past the mesas"}};
    const WorldTable::Row& r = WorldTable::kRows.at(static_cast<std::size_t>(look));
    return {std::string(r.title), std::string(r.progressKey), "GUIManager." + std::string(r.selection),
            lines.at(static_cast<std::size_t>(look))};
}

// Each world's colour for its tiles and its progress: snow's sky, jungle's leaves, desert's
// rock, deep enough to carry white text.
glm::vec4 accentOf(int look) {
    if (look == LookTable::kSnow) return {0.3f, 0.56f, 0.95f, 1.0f};
    if (look == LookTable::kJungle) return {0.24f, 0.66f, 0.32f, 1.0f};
    // Any index other than snow or jungle ends here. The desert colour follows its rock: {0.82,
    // 0.53, 0.36} * 0.95 gives about {0.78, 0.50, 0.34}.
    return {glm::vec3(LookTable::get(LookTable::kDesert).rock) * 0.95f, 1.0f};
}

// Bottom-independent corner button that leaves `panel` for `to`; the lists go back to the world
// choice and that goes back to the main menu.
void backButton(core::Engine& e, core::GameObject& panel, core::GameObject* to) {
    ui::Button& back = MenuKit::roundButton(e, "BackButton", panel, {0.0f, 0.0f}, {MenuKit::kMargin, MenuKit::kMargin},
                                            110, MenuKit::kGlass, Icon::ArrowLeft, "");
    MenuKit::switches(back, {&panel}, {to});
}

// The whole card is one button, and its images are not raycast targets, so a tap on the art or the
// bar still counts for the card.
void worldCard(core::Engine& e, core::GameObject& row, int look, const MenuPanels& panels) {
    const WorldText w = worldAt(look);
    const glm::vec4 accent = accentOf(look);
    ui::Button& card = UiKit::button(e, std::string(w.title) + "Card", row, {0.0f, 0.0f}, {0, 0},
                                     {kCardWidth, kCardHeight}, MenuKit::kWhite, nullptr, "");
    card.gameObject().getComponent<ui::Image>()->cornerRadius = 44.0f;
    core::GameObject& o = card.gameObject();
    // The art keeps an 8 to 7 shape: 440 - 36 = 404 wide and 353.5 high. Starting at 18 it ends at
    // 371.5, just above the name at 386.
    core::GameObject& art =
        UiKit::element(e, "Art", o, {0.5f, 0.0f}, {0, 18}, {kCardWidth - 36.0f, (kCardWidth - 36.0f) * 7.0f / 8.0f});
    UiKit::image(art, MenuKit::kWhite, 30, MenuArt::world(look)).raycastTarget = false;
    core::GameObject& title = UiKit::element(e, "Name", o, {0.5f, 0.0f}, {0, 386}, {kCardWidth - 40.0f, 70});
    UiKit::text(title, w.title, 56, MenuKit::kInk).wrap = false;
    core::GameObject& line = UiKit::element(e, "Line", o, {0.5f, 0.0f}, {0, 456}, {kCardWidth - 40.0f, 40});
    UiKit::text(line, w.line, 26, MenuKit::kSoftInk, ui::Text::Align::Center, UiKit::kRegular).wrap = false;

    core::GameObject& track = UiKit::element(e, "Bar", o, {0.5f, 1.0f}, {0, -92}, {kCardWidth - 80.0f, 18});
    UiKit::image(track, glm::vec4(0.88f, 0.89f, 0.95f, 1.0f), 9).raycastTarget = false;
    // Spans the whole track and shows progress through its fill amount, not its width, so it needs
    // no resizing. It begins empty.
    core::GameObject& fill = UiKit::fill(e, "Fill", track);
    ui::Image& bar = UiKit::image(fill, accent, 9);
    bar.raycastTarget = false;
    bar.type = ui::Image::Type::Filled;
    bar.fillMethod = ui::Image::FillMethod::Horizontal;
    bar.setFillAmount(0.0f);
    core::GameObject& count = UiKit::element(e, "Progress", o, {0.5f, 1.0f}, {0, -30}, {kCardWidth - 80.0f, 44});
    // A starting text for the ProgressLabel below, which is handed this text, the bar, the key and
    // the level count.
    ui::Text& progress = UiKit::text(count, "0 / 10 levels", 28, accent);
    progress.wrap = false;
    auto& label = o.addComponent<ProgressLabel>();
    label.label = progress;
    label.bar = bar;
    label.key = w.progressKey;
    label.of = GUIManager::kLevelCount;
    label.suffix = " levels";

    // Leaves the world choice for this world's own list; at() throws if the panels hold fewer
    // lists than there are looks.
    MenuKit::switches(card, {panels.worlds}, {panels.levels.at(static_cast<std::size_t>(look))});
}

// One entry: a slot holding the level's button, which carries the number, the lock and the
// completed star.
void levelEntry(core::Engine& e, core::GameObject& grid, int look, int level, core::GameObject& gui,
                core::GameObject& list) {
    const WorldText w = worldAt(look);
    core::GameObject& slot =
        UiKit::element(e, "Level" + std::to_string(level), grid, {0.0f, 0.0f}, {0, 0}, {kTile, kTile});
    // The slot is what the grid lays out, and the button fills it. Keep this the slot's first
    // child: the level containers are described to the menu script in that shape.
    core::GameObject& holder = UiKit::fill(e, "Button", slot);
    UiKit::image(holder, accentOf(look), 46);
    auto& button = holder.addComponent<ui::Button>();
    // Closed until the menu script opens it, and LevelLook reads this same flag to choose between
    // lock and number.
    button.interactable = false;
    // Locked levels fade into the backdrop; the lock says why.
    button.colors.disabled = {0.34f, 0.38f, 0.55f, 0.68f};
    // The level travels as the binding's argument, so one operation per world serves its whole
    // list.
    button.onClick.addBinding(gui, w.operation, level);
    MenuKit::switches(button, {&list}, {});

    core::GameObject& number = UiKit::element(e, "Number", holder, {0.5f, 0.5f}, {0, -8}, {kTile, 120});
    UiKit::text(number, std::to_string(level), 104, MenuKit::kWhite).wrap = false;
    // A child of the number, so it disappears together with it while the level is locked.
    core::GameObject& caption = UiKit::element(e, "Caption", number, {0.5f, 1.0f}, {0, 34}, {kTile, 34});
    UiKit::text(caption, "LEVEL", 24, glm::vec4(1.0f, 1.0f, 1.0f, 0.85f)).wrap = false;
    core::GameObject& lock = UiKit::element(e, "Lock", holder, {0.5f, 0.5f}, {0, 0}, {92, 92});
    UiKit::image(lock, MenuKit::kWhite, 0, IconPainter::get(Icon::Lock)).raycastTarget = false;
    // Hangs 14 beyond the button's top right corner. The radius of 34 is half of 68, which makes
    // the badge round, and its star is a child that shows and hides with it.
    core::GameObject& done = UiKit::element(e, "Done", holder, {1.0f, 0.0f}, {14, -14}, {68, 68});
    UiKit::image(done, MenuKit::kGold, 34).raycastTarget = false;
    core::GameObject& star = UiKit::element(e, "Star", done, {0.5f, 0.5f}, {0, 0}, {42, 42});
    UiKit::image(star, MenuKit::kWhite, 0, IconPainter::get(Icon::Star)).raycastTarget = false;

    // Connects the state to the objects made above: lock while closed, number while open, badge
    // once progress reaches this level. For level 3, a stored 3 or more brings up the badge,
    // provided the button is open.
    auto& look_ = holder.addComponent<LevelLook>();
    look_.button = button;
    look_.locked = lock;
    look_.open = number;
    look_.completed = done;
    look_.progressKey = w.progressKey;
    look_.level = level;
}

}  // namespace

void buildWorldChoice(core::Engine& e, const MenuPanels& panels) {
    core::GameObject& panel = *panels.worlds;
    core::GameObject& art = UiKit::fill(e, "Art", panel);
    MenuKit::backdrop(e, panel, art, MenuKit::kDuskTop, MenuKit::kDuskBottom, {0.62f, 0.42f, 0.74f},
                      {0.42f, 0.28f, 0.62f}, {0.24f, 0.17f, 0.42f});
    MenuKit::header(e, panel, "CHOOSE A WORLD", "Three worlds, ten tracks each");
    backButton(e, panel, panels.main);
    // Side by side on a wide window, one above the other on a phone held upright.
    core::GameObject& row = UiKit::element(e, "Worlds", panel, {0.5f, 0.5f}, {0, 80}, {kCardWidth, kCardHeight});
    auto& grid = row.addComponent<ResponsiveGrid>();
    grid.cell = {kCardWidth, kCardHeight};
    grid.gap = glm::vec2(kCardGap, 40.0f);
    // All worlds in one row need 3 * 440 + 2 * 56 = 1432 across; in one column they need 3 * 630 +
    // 2 * 40 = 1970 down. ShrinkToFit is there for windows smaller than that.
    grid.wideColumns = LookTable::kCount;
    grid.tallColumns = 1;
    row.addComponent<ShrinkToFit>().margin = {40.0f, 215.0f};
    for (int look = 0; look < LookTable::kCount; ++look) worldCard(e, row, look, panels);
}

void buildLevelLists(core::Engine& e, const MenuPanels& panels, GUIManager& gui) {
    // Addresses of the script's own references, in look order. Swapping two would hand the script
    // another world's buttons to open.
    core::Ref<core::GameObject>* containers[LookTable::kCount] = {&gui.level_snowbtn, &gui.level_junglebtn,
                                                                  &gui.level_desertbtn};
    for (int look = 0; look < LookTable::kCount; ++look) {
        core::GameObject& panel = *panels.levels.at(static_cast<std::size_t>(look));
        const Look& l = LookTable::get(look);
        core::GameObject& art = UiKit::fill(e, "Art", panel);
        // The backdrop takes the world's daytime sky and scenery colours, so editing a Look also
        // recolours its menu. Snow's middle tone, for example, is halfway between far and ground,
        // times 0.9: about {0.80, 0.84, 0.90}.
        MenuKit::backdrop(e, panel, art, l.day.skyTop, l.day.skyHorizon, l.far, glm::mix(l.far, l.ground, 0.5f) * 0.9f,
                          l.groundPatch * 0.85f);
        MenuKit::header(e, panel, worldAt(look).title, "Finish a level to open the next one");
        backButton(e, panel, panels.worlds);

        core::GameObject& grid = UiKit::element(e, "Levels", panel, {0.5f, 0.5f}, {0, 70}, {kTile, kTile});
        auto& tiles = grid.addComponent<ResponsiveGrid>();
        tiles.cell = glm::vec2(kTile);
        tiles.gap = glm::vec2(kTileGap);
        // Five columns are 5 * 214 + 4 * 38 = 1222 wide, two are 466.
        tiles.wideColumns = 5;
        tiles.tallColumns = 2;
        grid.addComponent<ShrinkToFit>().margin = {40.0f, 250.0f};
        // Levels count from 1 while children count from 0, so entries must be added in rising
        // order with nothing else put into the grid.
        for (int level = 1; level <= GUIManager::kLevelCount; ++level)
            levelEntry(e, grid, look, level, *panels.gui, panel);
        *containers[look] = grid;
    }
}
