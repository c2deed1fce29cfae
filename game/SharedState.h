#pragma once

// The run-time state that one scene hands to the next (GUIManager's choices, the level's
// outcome flags, next_level, the drift counters), in one place.
class SharedState {
public:
    // Everything back to 0 and false, as at the start of the app; tests start from here.
    static void resetForTests();
};
