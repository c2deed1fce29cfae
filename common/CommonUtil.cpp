/*
 * Formats a number of seconds as minutes and seconds, taking a quotient and a remainder by 60 and
 * truncating each separately.
 */
#include "common/CommonUtil.h"

#include <cmath>
#include <limits>

namespace {

int truncateToInt(float value) {
    if (std::isnan(value)) return 0;
    constexpr float lo = static_cast<float>(std::numeric_limits<int>::min());
    constexpr float hi = 2147483520.0f;  // the largest float below 2^31
    if (value <= lo) return std::numeric_limits<int>::min();
    // Converting a float outside int's range is undefined behaviour, so both ends are caught
    // before the cast.
    if (value >= hi) return static_cast<int>(hi);
    return static_cast<int>(value);  // truncates toward zero
}

std::string padded(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

}  // namespace

std::string CommonUtil::TimeToString(float time) {
    const int minutes = truncateToInt(time / 60.0f);
    const int seconds = truncateToInt(std::fmod(time, 60.0f));
    return padded(minutes) + ":" + padded(seconds);
}
