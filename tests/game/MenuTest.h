#pragma once

#include "tests/game/RecordingAnalytics.h"
#include "tests/game/RecordingBrowser.h"
#include "tests/game/RecordingShare.h"
#include "tests/support/EngineFixture.h"

#include "game/GUIManager.h"
#include "game/SharedStateSnapshot.h"
#include "platform/sdk/ServiceSettings.h"
#include "platform/storage/PrefsStore.h"

#include <memory>
#include <string>
#include <string_view>

// The menu scene (build index 1) built in code with the structure GUIManager expects: a main
// panel of ten children (buttons 0..8, the tutorial hint 9), a second panel, three level
// containers of ten entries whose first child holds a locked button, three cars, five
// buy/owned pairs, two coin labels, the privacy notice and a hidden tutorial panel with a 2 s
// clip. A stub gameplay scene sits at index 2. Preferences are in memory; analytics, browser
// and share record what they get.
class MenuTest : public testing_support::EngineFixture {
public:
    static constexpr int kMenuScene = 1;
    static constexpr int kGameplayScene = 2;
    static constexpr float kTutorialSeconds = 2.0f;
    static constexpr const char* kStoreLink = "https://store.example/kestrova";

protected:
    std::unique_ptr<storage::PrefsStore> prefs = storage::PrefsStore::openInMemory();
    RecordingAnalytics analytics;
    RecordingBrowser browser;
    RecordingShare share;
    sdk::ServiceSettings settings;

    // Every test starts from the app's first state and leaves the one it found.
    SharedStateSnapshot shared{SharedState{}};

    void SetUp() override;
    void TearDown() override;

    // Loads the menu and runs its first frame (start, then one frame step).
    void openMenu();

    // "**/name" in the loaded scenes; a missing object fails the test.
    core::GameObject& object(std::string_view name) const;
    bool shown(std::string_view name) const { return object(name).activeSelf(); }
    GUIManager& menu() const;
    void press(std::string_view operation, const core::BindArg& arg = {});

    // One character per entry of the container: '1' its button is interactable, '0' not.
    std::string openLevels(std::string_view container) const;
    // '1' per main-panel child 0..8 whose button is interactable.
    std::string mainButtons() const;
    // Per pair 1..5: 'B' buy control alone, 'O' owned control alone, '?' anything else.
    std::string pairs() const;
    // Index of the one car shown, or -1 when not exactly one is.
    int carShown() const;
    std::string label(std::string_view name) const;
};
