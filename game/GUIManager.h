#pragma once

#include "game/PrefKeys.h"
#include "platform/core/SceneRefCheck.h"
#include "platform/core/Bindings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

enum class World;

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The menu scene's script: opens the levels the player has earned, records the level choice
// for the gameplay scene, runs the garage (browse and buy cars), the first-run tutorial, the
// privacy notice and the link buttons.
//
// At start, in this order: reward off, time scale 1, carindex 0, the return-from-`next` panel
// switch, the tutorial gate, the earned level buttons (jungle, desert, snow), the privacy
// notice. Every frame: the tutorial release check, then both coin labels.
class GUIManager : public core::ScriptOf<GUIManager> {
public:
    static constexpr std::string_view kClassName = "GUIManager";
    static void bind(core::Bindings& b) {
        b.add("levelSelection_Snow", &GUIManager::levelSelection_Snow);
        b.add("levelSelection_Jungle", &GUIManager::levelSelection_Jungle);
        b.add("levelSelection_desert", &GUIManager::levelSelection_desert);
        b.add("playbutton", &GUIManager::playbutton);
        b.add("loadlevel", &GUIManager::loadlevel);
        b.add("backbutton", &GUIManager::backbutton);
        b.add("ShowNext", &GUIManager::ShowNext);
        b.add("ShowPrevious", &GUIManager::ShowPrevious);
        b.add("checklevelid", &GUIManager::checklevelid);
        b.add("unlockcar", &GUIManager::unlockcar);
        b.add("Tutorial", &GUIManager::Tutorial);
        b.add("privacy", &GUIManager::privacy);
        b.add("share_more", &GUIManager::share_more);
        b.add("openads", &GUIManager::openads);
        b.add("Quitgame", &GUIManager::Quitgame);
        b.add("RewardedVideo", &GUIManager::RewardedVideo);
    }

    static constexpr int kGameplayScene = 2;
    static constexpr double kLoadDelay = 3.0;
    static constexpr int kLevelCount = 10;
    // Main panel children locked while the tutorial is unseen, and the hint shown meanwhile.
    static constexpr int kFirstLockedButton = 2;
    static constexpr int kLastLockedButton = 8;
    static constexpr int kTutorialHint = 9;
    static constexpr int kPrivacyAccepted = 2;
    static constexpr int kOwned = 2;

    struct CarForSale {
        std::string_view key;
        int price;
        const char* event;
    };
    // Car number k is element k-1; its buy/owned pair is unlockbtn[k-1].
    static constexpr std::array<CarForSale, 5> kCarsForSale{{
        {PrefKeys::kCar1, 3000, "UnlockCar1"},
        {PrefKeys::kCar2, 5000, "UnlockCar2"},
        {PrefKeys::kCar3, 8000, "UnlockCar3"},
        {PrefKeys::kCar4, 10000, "UnlockCar4"},
        {PrefKeys::kCar5, 15000, "UnlockCar5"},
    }};
    static constexpr std::string_view kShareTitle = "Kestrova";

    // Scene-set references.
    std::vector<core::Ref<core::GameObject>> guiPanels;
    std::vector<core::Ref<core::GameObject>> Cars;
    core::Ref<core::GameObject> vehicle;
    core::Ref<core::GameObject> level_snowbtn;
    core::Ref<core::GameObject> level_junglebtn;
    core::Ref<core::GameObject> level_desertbtn;
    std::vector<core::Ref<core::GameObject>> unlockbtn;
    core::Ref<ui::Text> scoreText;
    core::Ref<ui::Text> scoreText1;
    core::Ref<core::GameObject> privacypolicy;
    // Carries a ui::Animator; layer 0's play position ends the tutorial.
    core::Ref<core::GameObject> TutorialPanel;
    core::Ref<ui::Canvas> MainCanvas;
    core::Ref<render::Camera> maincam;

    // What the menu hands to the level scene: the chosen car, environment and level. Process-wide,
    // never saved; everything starts at 0 or false with each run of the app.
    static inline int carindex = 0;
    static inline int lvl_num_snow = 0;
    static inline int lvl_num_jungle = 0;
    static inline int lvl_num_desert = 0;
    static inline bool enviro_snow = false;
    static inline bool enviro_jungle = false;
    static inline bool enviro_desert = false;
    static inline bool reward = false;

    // The level number of the environment whose flag is set (snow, then jungle, then desert,
    // should more than one ever be set), or 0 when none is.
    static int currentLevel();

    void levelSelection_Snow(int num);
    void levelSelection_Jungle(int num);
    void levelSelection_desert(int num);
    void playbutton();
    void loadlevel();
    void backbutton();

    void ShowNext();
    void ShowPrevious();
    void checklevelid();
    void unlockcar(int i);

    void Tutorial();
    void privacy();
    void share_more(int i);
    void openads(const std::string& i);
    void Quitgame();
    // The rewarded-video button: 300 coins once a video has been watched to the end. The
    // menu's builder says how a video is shown (the ad networks live above the game).
    void RewardedVideo();
    std::function<void()> showRewardedVideo;

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void lockMainButtons(bool locked);
    void openEarnedLevels(const core::Ref<core::GameObject>& container, std::string_view field, World world);
    void chooseLevel(World world, int num);
    void showCar();
    void drawThroughCamera();
    void releaseTutorialWhenPlayed();
    void showCoins(const core::Ref<ui::Text>& label, std::string_view field, const std::string& coins);

    SceneRefCheck refs_{std::string(kClassName)};
};
