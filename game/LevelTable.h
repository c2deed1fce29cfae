#pragma once

#include <optional>

// The objectives of levels 1 to 10. A target of 0 means the level has no such objective, and
// exactly the objectives with a target are shown.
class LevelTable {
public:
    static constexpr int kFirstLevel = 1;
    static constexpr int kLastLevel = 10;

    struct Row {
        int healthval;   // health lost per wall hit
        int driftpoint;  // drift-point target
        int flag;        // flag target
        int checkpoint;  // checkpoint target

        bool showsDrift() const { return driftpoint > 0; }
        bool showsFlags() const { return flag > 0; }
        bool showsCheckpoints() const { return checkpoint > 0; }
    };

    // Nothing for a level outside 1..10 (0 when no level was chosen).
    static std::optional<Row> row(int level);
};
