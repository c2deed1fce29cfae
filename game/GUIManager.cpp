/*
 * Drives the menu from two kinds of state: saved preferences, which decide what is open, owned or
 * already seen, and static values, which outlive the scene and carry the choice into gameplay.
 * onStart brings the panels and buttons in line with both, and the button handlers then change one
 * or the other and refresh what they touched. A level is chosen first, which switches the canvas
 * to overlay; playbutton then returns it to the camera and loads the gameplay scene after a delay.
 * The tutorial spans several calls: its handler shows the panel, and the frame update closes it
 * and unlocks the buttons.
 */
#include "game/GUIManager.h"

#include "game/GameManager.h"
#include "game/PrefKeys.h"
#include "game/SavedProgress.h"
#include "game/SocialNetworks.h"
#include "game/WorldTable.h"
#include "platform/core/Engine.h"
#include "platform/core/GameTime.h"
#include "platform/core/Log.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/Browser.h"
#include "platform/sdk/ServiceSettings.h"
#include "platform/storage/BoolPrefs.h"
#include "platform/storage/PrefsStore.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"

#include <algorithm>
#include <cstddef>

namespace {

// share_more tests for this index before its range check, so 4 shares the store link and is never
// looked up as a configured link.
constexpr int kShareLink = 4;

storage::PrefsStore& prefs(core::Engine& engine) { return storage::PrefsStore::of(engine); }

}  // namespace

int GUIManager::currentLevel() { return WorldTable::chosenLevel(); }

void GUIManager::onStart() {
    reward = false;
    // The level run may have left the game paused.
    time().setTimeScale(1.0);
    // carindex is static and would otherwise keep the last visit's car.
    carindex = 0;

    if (GameManager::next_level) {
        // Used up here, so a later ordinary return to the menu opens on its usual panel.
        GameManager::next_level = false;
        if (core::GameObject* main = refs_.at(guiPanels, 0, "guiPanels", gameObject())) main->setActive(false);
        if (core::GameObject* second = refs_.at(guiPanels, 1, "guiPanels", gameObject())) second->setActive(true);
    }

    // This only locks. Once the tutorial is stored as seen, the buttons keep the state the scene
    // gave them.
    if (!storage::BoolPrefs::GetBool(prefs(engine()), PrefKeys::kTutorial)) {
        lockMainButtons(true);
    }

    openEarnedLevels(level_junglebtn, "level_junglebtn", World::Jungle);
    openEarnedLevels(level_desertbtn, "level_desertbtn", World::Desert);
    openEarnedLevels(level_snowbtn, "level_snowbtn", World::Snow);

    refs_.setActive(privacypolicy, "privacypolicy", gameObject(),
                    prefs(engine()).getInt(PrefKeys::kPrivacy) < kPrivacyAccepted);
}

void GUIManager::onUpdate() {
    releaseTutorialWhenPlayed();
    // Read again each frame, so a purchase shows in both labels without having to notify them.
    const std::string coins = std::to_string(SavedProgress(prefs(engine())).coins());
    showCoins(scoreText, "scoreText", coins);
    showCoins(scoreText1, "scoreText1", coins);
}

void GUIManager::showCoins(const core::Ref<ui::Text>& label, std::string_view field, const std::string& coins) {
    if (ui::Text* text = refs_.get(label, field, gameObject())) text->text = coins;
}

// Works on children 2 to 8 of the first panel, and shows the hint, child 9, exactly while they are
// locked. A child without a Button is reported and the rest are still handled.
void GUIManager::lockMainButtons(bool locked) {
    core::GameObject* main = refs_.at(guiPanels, 0, "guiPanels", gameObject());
    if (!main) return;
    for (int i = kFirstLockedButton; i <= kLastLockedButton; ++i) {
        core::GameObject* child = refs_.child(*main, static_cast<std::size_t>(i), gameObject());
        if (!child) continue;
        if (auto* button = child->getComponent<ui::Button>()) {
            button->interactable = !locked;
        } else {
            refs_.report("guiPanels[0] child " + std::to_string(i) + " has no Button", gameObject());
        }
    }
    if (core::GameObject* hint = refs_.child(*main, kTutorialHint, gameObject())) hint->setActive(locked);
}

void GUIManager::openEarnedLevels(const core::Ref<core::GameObject>& container, std::string_view field, World world) {
    core::GameObject* levels = refs_.get(container, field, gameObject());
    if (!levels) return;
    // Completing level k stores k and opens level k+1; entries past the container's end do not
    // exist, and a negative value opens nothing.
    const int stored = SavedProgress(prefs(engine())).reached(world);
    // The empty check must come before childCount() - 1, which is unsigned and would wrap to a
    // huge index.
    if (stored < 0 || levels->childCount() == 0) return;
    // With 10 entries, a stored 3 opens entries 0 to 3, which are levels 1 to 4; a stored 12 is
    // cut to entry 9. Later entries are left as the scene set them.
    const std::size_t last = std::min(static_cast<std::size_t>(stored), levels->childCount() - 1);
    for (std::size_t i = 0; i <= last; ++i) {
        core::GameObject& entry = levels->child(i);
        // The Button sits on the entry's first child, not on the entry itself.
        core::GameObject* holder = refs_.child(entry, 0, gameObject());
        if (!holder) continue;
        if (auto* button = holder->getComponent<ui::Button>()) {
            button->interactable = true;
        } else {
            refs_.report(std::string(field) + " entry " + std::to_string(i) + " has no Button", gameObject());
        }
    }
}

// Watches the panel rather than the stored flag, because Tutorial stores the flag before the
// animation has played.
void GUIManager::releaseTutorialWhenPlayed() {
    core::GameObject* panel = TutorialPanel.get();
    if (!panel || !panel->activeSelf()) return;
    auto* animator = panel->getComponent<ui::Animator>();
    if (!animator) {
        refs_.report("TutorialPanel has no Animator", gameObject());
        return;
    }
    // The position must go past 1; at exactly 1, or with a NaN, the panel stays for another frame.
    if (!(animator->normalizedTime(0) > 1.0f)) return;
    panel->setActive(false);
    storage::BoolPrefs::SetBool(prefs(engine()), PrefKeys::kTutorial, true);
    lockMainButtons(false);
}

void GUIManager::chooseLevel(World world, int num) {
    WorldTable::choose(world, num);
    refs_.setActive(vehicle, "vehicle", gameObject(), true);
    if (ui::Canvas* canvas = refs_.get(MainCanvas, "MainCanvas", gameObject()))
        canvas->renderMode = ui::Canvas::RenderMode::Overlay;
    // The choice is already recorded by now; the range check limits just the analytics event to
    // levels 1 to 10.
    if (num >= 1 && num <= kLevelCount)
        sdk::Analytics::of(engine()).logEvent(std::string(WorldTable::row(world).eventPrefix) + std::to_string(num));
}

void GUIManager::levelSelection_Snow(int num) { chooseLevel(World::Snow, num); }

void GUIManager::levelSelection_Jungle(int num) { chooseLevel(World::Jungle, num); }

void GUIManager::levelSelection_desert(int num) { chooseLevel(World::Desert, num); }

void GUIManager::drawThroughCamera() {
    ui::Canvas* canvas = refs_.get(MainCanvas, "MainCanvas", gameObject());
    if (!canvas) return;
    canvas->renderMode = ui::Canvas::RenderMode::Camera;
    render::Camera* camera = refs_.get(maincam, "maincam", gameObject());
    // Without a camera the pointer is cleared, so the canvas does not keep an earlier one.
    canvas->cameraObject = camera ? &camera->gameObject() : nullptr;
}

void GUIManager::playbutton() {
    drawThroughCamera();
    // Called by name after 3 seconds, so the text must match the name registered in bind.
    invoke("loadlevel", kLoadDelay);
    sdk::Analytics::of(engine()).logEvent("GameStart");
}

void GUIManager::loadlevel() { engine().scenes().load(kGameplayScene); }

void GUIManager::backbutton() { drawThroughCamera(); }

void GUIManager::ShowNext() {
    ++carindex;
    // The size is cast before subtracting, so an empty list gives -1 and the index returns to 0.
    // With 6 cars, stepping on from 5 gives 6, which wraps to 0.
    if (carindex > static_cast<int>(Cars.size()) - 1) carindex = 0;
    showCar();
}

void GUIManager::ShowPrevious() {
    --carindex;
    // The max keeps the index at 0 when there are no cars; with 6 it wraps from 0 to 5.
    if (carindex < 0) carindex = std::max(static_cast<int>(Cars.size()) - 1, 0);
    showCar();
}

void GUIManager::showCar() {
    // All cars go off first, so whichever one was showing, just the one at carindex is left on.
    for (std::size_t i = 0; i < Cars.size(); ++i)
        if (core::GameObject* car = refs_.at(Cars, i, "Cars", gameObject())) car->setActive(false);
    if (core::GameObject* car = refs_.at(Cars, static_cast<std::size_t>(carindex), "Cars", gameObject()))
        car->setActive(true);
    checklevelid();
}

// Shows child 0 of each pair while the car is for sale and child 1 once the stored value reaches
// kOwned. It covers the whole sale list, whatever carindex is.
void GUIManager::checklevelid() {
    for (std::size_t k = 0; k < kCarsForSale.size(); ++k) {
        const bool owned = prefs(engine()).getInt(kCarsForSale.at(k).key) >= kOwned;
        core::GameObject* pair = refs_.at(unlockbtn, k, "unlockbtn", gameObject());
        if (!pair) continue;
        if (core::GameObject* buy = refs_.child(*pair, 0, gameObject())) buy->setActive(!owned);
        if (core::GameObject* have = refs_.child(*pair, 1, gameObject())) have->setActive(owned);
    }
}

void GUIManager::unlockcar(int i) {
    if (i < 1 || i > static_cast<int>(kCarsForSale.size())) return;
    // Buttons count cars from 1, the arrays from 0: button 3 buys element 2, priced at 8000.
    const auto k = static_cast<std::size_t>(i - 1);
    const CarForSale& car = kCarsForSale.at(k);
    // Together or not at all: a purchase cut short must neither take the coins nor give the car.
    // When it cannot be saved the car stays for sale.
    if (!SavedProgress(prefs(engine())).buy(car.key, car.price, kOwned)) return;
    // Reached only after buy succeeds, so a refused purchase leaves the pair unchanged and logs no
    // event.
    if (core::GameObject* pair = refs_.at(unlockbtn, k, "unlockbtn", gameObject())) {
        if (core::GameObject* buy = refs_.child(*pair, 0, gameObject())) buy->setActive(false);
        if (core::GameObject* have = refs_.child(*pair, 1, gameObject())) have->setActive(true);
    }
    sdk::Analytics::of(engine()).logEvent(car.event);
}

// Does nothing once the tutorial is stored as seen. On the first run the main buttons stay locked
// until releaseTutorialWhenPlayed sees the animation end.
void GUIManager::Tutorial() {
    if (storage::BoolPrefs::GetBool(prefs(engine()), PrefKeys::kTutorial)) return;
    refs_.setActive(TutorialPanel, "TutorialPanel", gameObject(), true);
    // Stored before the animation runs: leaving the menu now still counts as seen.
    storage::BoolPrefs::SetBool(prefs(engine()), PrefKeys::kTutorial, true);
}

void GUIManager::privacy() {
    // onStart compares against this same value, so the notice stays hidden on later visits.
    prefs(engine()).setInt(PrefKeys::kPrivacy, kPrivacyAccepted);
    refs_.setActive(privacypolicy, "privacypolicy", gameObject(), false);
}

void GUIManager::share_more(int i) {
    const sdk::ServiceSettings& settings = sdk::ServiceSettings::of(engine());
    if (i == kShareLink) {
        SocialNetworks::ShareURL(engine(), std::string(kShareTitle), settings.storeLink());
        return;
    }
    // Links are numbered from 1 to kLinks; other numbers are ignored without a warning, while a
    // valid number with an empty link logs one.
    if (i < 1 || i > sdk::ServiceSettings::kLinks) return;
    const std::string link = settings.link(i);
    if (link.empty()) {
        core::Log::warning(kClassName, "link " + std::to_string(i) + " is not configured");
        return;
    }
    sdk::Browser::of(engine()).open(link);
}

void GUIManager::openads(const std::string& i) { sdk::Browser::of(engine()).open(i); }

void GUIManager::Quitgame() { engine().requestQuit(); }

void GUIManager::RewardedVideo() {
    // Raised before the callback runs, so the callback already sees it set. With no callback, the
    // flag is all that changes.
    reward = true;
    if (showRewardedVideo) showRewardedVideo();
}
