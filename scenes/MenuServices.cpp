/*
 * Adds the online services to panels that other builders have already filled: a sign-in object,
 * two buttons and an ad card on the main panel, and a reward button in the garage. Button presses
 * travel by named bindings to playServicesScript or GUIManager, while the video itself is started
 * through a callback stored on GUIManager.
 */
#include "scenes/MenuServices.h"

#include "game/GUIManager.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "scenes/MenuKit.h"
#include "scenes/MenuPanels.h"
#include "scenes/NativeAdPanel.h"
#include "scenes/UiKit.h"
#include "services/AdsManager.h"
#include "services/playServicesScript.h"

namespace {

using Icon = IconPainter::Icon;

void buildServiceButtons(core::Engine& e, core::GameObject& main, core::GameObject& services) {
    const float m = MenuKit::kMargin;
    // Over the privacy and quit buttons, in the same column.
    core::GameObject& bar = UiKit::element(e, "ServicesBar", main, {1.0f, 1.0f}, {-m, -m - 190.0f}, {232, 140});
    bar.getComponent<ui::RectTransform>()->pivot = {1.0f, 1.0f};
    ui::Button& achievements = MenuKit::roundButton(e, "AchievementsButton", bar, {0.0f, 1.0f}, {0, -30}, 100,
                                                    MenuKit::kGold, Icon::Trophy, "AWARDS");
    achievements.onClick.addBinding(services, "playServicesScript.showAchievement");
    ui::Button& leaderboard = MenuKit::roundButton(e, "LeaderboardButton", bar, {1.0f, 1.0f}, {0, -30}, 100,
                                                   MenuKit::kBlue, Icon::Podium, "RANKS");
    leaderboard.onClick.addBinding(services, "playServicesScript.showLeaderboard");
}

}  // namespace

void buildMenuServices(core::Engine& e, const MenuPanels& panels, GUIManager& gui) {
    core::GameObject& services = e.createObject("PlayServices");
    services.addComponent<playServicesScript>();
    buildServiceButtons(e, *panels.main, services);
    NativeAdPanel::build(e, *panels.main);

    if (core::GameObject* spot = panels.garage->findChild("GarageCanvas/RewardButtonSpot")) {
        ui::Button& reward = MenuKit::wideButton(e, "RewardButton", *spot, {0.0f, 0.0f}, {0, 0}, {290, 84},
                                                 MenuKit::kGold, Icon::Play, "+300 COINS");
        reward.onClick.addBinding(gui.gameObject(), "GUIManager.RewardedVideo");
        // The callback keeps a reference to the engine, so the engine must outlive it. It is set
        // only along with the button; without the spot, gui.showRewardedVideo is left untouched.
        gui.showRewardedVideo = [&e] { AdsManager::ShowFor(e); };
    }
}
