/*
 * Maps booleans onto stored integers: writes give 1 or 0, and reads compare with 1, so a stored 2
 * is false even when the default is true.
 */
#include "platform/storage/BoolPrefs.h"

#include "platform/storage/PrefsStore.h"

namespace storage {

void BoolPrefs::SetBool(PrefsStore& store, std::string_view key, bool value) { store.setInt(key, value ? 1 : 0); }

bool BoolPrefs::GetBool(PrefsStore& store, std::string_view key) { return store.getInt(key, 0) == 1; }

bool BoolPrefs::GetBool(PrefsStore& store, std::string_view key, bool defaultValue) {
    return store.getInt(key, defaultValue ? 1 : 0) == 1;
}

}  // namespace storage
