#pragma once

#include <string_view>

namespace storage {

class PrefsStore;

// Booleans as the game's scripts keep them: an integer 1 for true and 0 for false. Only an
// integer exactly 1 reads as true, so 2, -1 or a string never turn a setting on.
class BoolPrefs {
public:
    static void SetBool(PrefsStore& store, std::string_view key, bool value);
    // False when the key is absent.
    static bool GetBool(PrefsStore& store, std::string_view key);
    // defaultValue is what an absent (or non-integer) key reads as.
    static bool GetBool(PrefsStore& store, std::string_view key, bool defaultValue);
};

}  // namespace storage
