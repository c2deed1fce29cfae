#pragma once

#include "platform/core/SceneRefCheck.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <string_view>

// The chosen car's objectives for the current level: drift points, flags and checkpoints,
// the read-outs, wall damage and healing with its smoke and fire stages, and the finish
// line's verdict, which it hands to the level run through the static outcome flags.
class CarBehavior : public core::ScriptOf<CarBehavior> {
public:
    static constexpr std::string_view kClassName = "CarBehavior";
    static void bind(core::Bindings& b) { b.add("l_com", &CarBehavior::l_com); }

    static constexpr int kMarkerLayer = 10;
    static constexpr float kFullHealth = 100.0f;
    static constexpr double kCompleteDelay = 4.0;
    // Fire's children: damage stages 0 (lightest) to 4, then the destruction effect.
    static constexpr int kStageCount = 5;
    static constexpr int kDestroyedChild = 5;

    int flag = 0;
    int flag_collect = 0;
    int checkpoint = 0;
    int checkpoint_collect = 0;
    int driftpoint = 0;
    static inline bool lcom = false;
    static inline bool lfail = false;
    static inline bool lfail_Target = false;
    core::Ref<ui::Text> driftText;
    core::Ref<core::GameObject> driftCount;
    core::Ref<ui::Text> flagText;
    core::Ref<ui::Text> checkpointtext;
    core::Ref<core::GameObject> Marker;
    int healthval = 0;
    core::Ref<ui::Slider> health;
    core::Ref<core::GameObject> Fire;
    static inline bool car_destroyed = false;
    core::Ref<core::GameObject> Drift_objective;
    core::Ref<core::GameObject> flag_objective;
    core::Ref<core::GameObject> Check_objective;

    // The level is complete: raises lcom and stops the game.
    void l_com();

    // The stage for health h: 0 for 80 < h < 100 up to 4 for 0 < h < 20; -1 at a bound
    // (100, 80, 60, 40, 20) or at 0 and below, where the display stays as it is.
    static int stageFor(float h);

protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onContact(core::GameObject& other) override;
    void onTriggerEnter(core::GameObject& other) override;

private:
    void showObjective(const core::Ref<ui::Text>& label, std::string_view labelField,
                       const core::Ref<core::GameObject>& panel, std::string_view panelField, int target);
    void showStage(float h);
    void showDestroyed();
    void heal(core::GameObject& pickup);
    void finish(core::GameObject& line);

    SceneRefCheck refs_{std::string(kClassName)};
    bool completionScheduled_ = false;
};
