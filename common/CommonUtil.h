#pragma once

#include <string>

// Small helpers shared by the game's scripts.
class CommonUtil {
public:
    // Minutes and seconds, "mm:ss", each truncated toward zero and padded with one "0" below
    // 10; minutes grow past 99 ("100:00") and there is no hour field. Not-a-number reads as
    // 0 and times beyond the integer range are clamped, so a bad clip length cannot crash.
    static std::string TimeToString(float time);
};
