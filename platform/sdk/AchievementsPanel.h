#pragma once

#include "platform/core/Provision.h"
#include "platform/core/ComponentOf.h"
#include "platform/core/Ref.h"

#include <string>
#include <string_view>
#include <vector>

namespace core {
class Engine;
class GameObject;
}  // namespace core
namespace ui {
class Text;
}

namespace sdk {

// The game services' achievements screen, drawn by the game: an overlay canvas "Achievements"
// (kept across scene loads, above the menu and the share panel, below the notices and a
// video) with a dimmed backdrop that takes every tap, a card ("Achievements/Card") holding the
// title, the signed-in player ("Card/Player"), how many are unlocked ("Card/Summary") and one
// row per achievement ("Card/Rows/Row <n>", n from 0: a badge drawn in code, "Name",
// "Description", "Status" and a progress bar), and the button "Achievements/Close" that hides
// it. Buttons work in real time, so a paused game can open and close it.
class AchievementsPanel : public core::ComponentOf<AchievementsPanel> {
public:
    static constexpr std::string_view kTypeName = "AchievementsPanel";
    static constexpr int kSortingOrder = 910;

    struct Entry {
        std::string name;
        std::string description;
        // 0 to 100; 100 is unlocked.
        double percent = 0;
    };

    // The engine's panel, built hidden the first time.
    static AchievementsPanel& of(core::Engine& engine);

    // Shows the rows of `entries`, in order, replacing those shown before.
    void show(const std::string& playerName, const std::vector<Entry>& entries);
    // What the Close button does.
    void close();
    bool isShown() const;
    const std::vector<Entry>& entries() const { return entries_; }
    // "Unlocked", "<n> %" or "Locked".
    static std::string statusOf(const Entry& entry);

private:
    core::GameObject& row(std::size_t index);

    std::vector<Entry> entries_;
    core::Ref<core::GameObject> rows_;
    core::Ref<ui::Text> player_;
    core::Ref<ui::Text> summary_;
    core::Provision<AchievementsPanel> provision_;
};

}  // namespace sdk
