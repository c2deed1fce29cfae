#pragma once

// The run-time state that one scene hands to the next (GUIManager's choices, the level's
// outcome flags, next_level, the drift counters) as plain values. The game itself reads and
// writes the process-wide statics; this copies them out and puts values back. A default one
// is the state at the start of the app.
struct SharedState {
    int carindex = 0;
    int lvl_num_snow = 0;
    int lvl_num_jungle = 0;
    int lvl_num_desert = 0;
    bool enviro_snow = false;
    bool enviro_jungle = false;
    bool enviro_desert = false;
    bool reward = false;
    bool next_level = false;
    bool lcom = false;
    bool lfail = false;
    bool lfail_Target = false;
    bool car_destroyed = false;
    int Drift = 0;
    int Drift_Col = 0;

    // The statics as they are now.
    static SharedState current();
    // Every static set to these values.
    void apply() const;

    bool operator==(const SharedState&) const = default;
};
