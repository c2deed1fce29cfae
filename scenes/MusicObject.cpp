/*
 * Provides one music object with its player panel and the buttons that open and close it. ensure
 * returns an existing manager's object or builds a new one, hidden panel included; panelButton
 * then makes an opening button at a given spot and registers it with that panel. Call ensure
 * first, because panelButton does not create a manager and skips the registration when it finds
 * none. Buttons inside the panel go into named spots, and a spot that is absent just leaves its
 * button out.
 */
#include "scenes/MusicObject.h"

#include "music/MusicManager.h"
#include "music/MusicPlayerCanvas.h"
#include "music/PlayList.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasFit.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TapThrough.h"
#include "scenes/IconPainter.h"
#include "scenes/MusicPanel.h"
#include "scenes/UiKit.h"

#include <string>

namespace {

using Icon = IconPainter::Icon;

const glm::vec4 kButton{0.24f, 0.26f, 0.40f, 1.0f};
const glm::vec4 kAccent{0.55f, 0.36f, 0.96f, 1.0f};

core::GameObject* descendant(core::GameObject& root, const std::string& name) {
    // Depth first: a child is compared before its own children, and its whole branch before the
    // next sibling. The root's own name is not compared, and with duplicates the first match wins.
    for (const auto& child : root.children()) {
        if (child->name() == name) return child.get();
        if (core::GameObject* found = descendant(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace

core::GameObject& MusicObject::ensure(core::Engine& engine) {
    // Both lookups come before any creation, so repeated calls share one player instead of
    // stacking up several.
    if (MusicManager* manager = MusicManager::Instance.get()) return manager->gameObject();
    if (auto* manager = engine.findObjectOfType<MusicManager>(true)) return manager->gameObject();

    core::GameObject& music = engine.createObject("Music");
    MusicManager& manager = music.addComponent<MusicManager>();
    core::GameObject& panel = MusicPanel::build(engine, music);
    // The playlist view stores its changes through the manager.
    if (PlayList* view = music.getComponent<MusicPlayer>()->playList.get()) view->storeChangesIn(manager);
    panel.setActive(false);

    // Closing from the panel hides it and lets a paused level run on.
    if (core::GameObject* spot = descendant(panel, "CloseButtonSpot")) {
        ui::Button& close = UiKit::button(engine, "CloseButton", *spot, {0.5f, 0.5f}, {0, 0}, {84, 84}, kButton,
                                          IconPainter::get(Icon::Remove), "");
        // The listener keeps a Ref and asks it again on each press, so a panel that no longer
        // exists is simply skipped.
        core::Ref<core::GameObject> panelRef(panel);
        close.onClick.addListener([panelRef] {
            if (core::GameObject* p = panelRef.get()) p->setActive(false);
        });
        close.onClick.addBinding(music, "MusicManager.TimeScle");
    }
    if (core::GameObject* spot = descendant(panel, "ImportButtonSpot")) {
        ui::Button& file = UiKit::button(engine, "ImportFileButton", *spot, {0, 0}, {0, 0}, {64, 64}, kAccent,
                                         IconPainter::get(Icon::Plus), "");
        file.onClick.addBinding(music, "MusicManager.InitializeFileBrowserFile");
        // Placed 76 to the left of the file button: its own width of 64 plus a gap of 12.
        ui::Button& folder = UiKit::button(engine, "ImportFolderButton", *spot, {0, 0}, {-76, 0}, {64, 64}, kButton,
                                           IconPainter::get(Icon::Folder), "");
        folder.onClick.addBinding(music, "MusicManager.InitializeFileBrowserFolder");
    }
    return music;
}

ui::Button& MusicObject::panelButton(core::Engine& engine, core::GameObject& spot) {
    ui::Button& button = UiKit::button(engine, "MusicButton", spot, {0.5f, 0.5f}, {0, 0}, {84, 84}, kAccent,
                                       IconPainter::get(Icon::Music), "");
    button.gameObject().addComponent<MusicPlayerCanvas>();
    // The open panel lets this button's taps through, so it closes the panel as it opened
    // it, and keeps its card clear of it.
    if (MusicManager* manager = engine.findObjectOfType<MusicManager>(true);
        manager && manager->gameObject().childCount() > 0) {
        // The panel is taken to be the manager's first child, as ensure builds it there. Anything
        // inserted ahead of it would be wired up in its place.
        core::GameObject& panel = manager->gameObject().child(0);
        if (auto* through = panel.getComponent<ui::TapThrough>()) through->open(button.gameObject());
        if (auto* fit = panel.getComponent<ui::CanvasFit>()) {
            // The panel can outlast the buttons registered with it. Entries whose button is gone
            // are dropped before the new one goes in, or the list would grow with every button
            // made.
            std::erase_if(fit->keepClear, [](const core::Ref<ui::RectTransform>& r) { return !r.get(); });
            fit->keepClear.emplace_back(*button.gameObject().getComponent<ui::RectTransform>());
        }
    }
    return button;
}
