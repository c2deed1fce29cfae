#pragma once

// What the menu hands to the level scene: the chosen car, environment and level. Process-wide,
// never saved; everything starts at 0 or false with each run of the app.
class GUIManager {
public:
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
};
