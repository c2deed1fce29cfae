#pragma once

#include "game/CarBehavior.h"
#include "platform/core/ScriptOf.h"
#include "scenes/ShownComponent.h"

#include <string_view>

// Keeps the shown car's counters as they stood in the last frame the driving interface
// showed. Put on that interface: the run's end hides it, so what it keeps is the run as it
// ended at the line or the wall (give or take that last frame), not the points the car went
// on scoring in the seconds before the end panel showed.
class RunRecord : public core::ScriptOf<RunRecord> {
public:
    static constexpr std::string_view kClassName = "RunRecord";

    struct Counters {
        int drift = 0;
        int driftTarget = 0;
        int flags = 0;
        int flagTarget = 0;
        int checkpoints = 0;
        int checkpointTarget = 0;
        // Health ran out.
        bool wrecked = false;
    };

    // The car's counters now.
    static Counters read(const CarBehavior& car);

    // Whether a frame has been kept yet, and what it held.
    bool kept() const { return kept_; }
    const Counters& counters() const { return counters_; }

protected:
    void onUpdate() override;

private:
    Counters counters_;
    bool kept_ = false;
    ShownComponent<CarBehavior> car_;
};
