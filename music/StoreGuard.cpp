/*
 * Turns the state of the preferences store into a yes or no for code about to change the playlist.
 */
#include "music/StoreGuard.h"

#include "platform/core/Log.h"
#include "platform/sdk/Toast.h"
#include "platform/storage/PrefsStore.h"

bool StoreGuard::refuses(core::Engine& engine, const std::string& what) {
    const storage::PrefsStore& store = storage::PrefsStore::of(engine);
    if (store.writable() && !store.fellBack()) return false;
    // A store that fell back is refused even when it is writable, and gets this fixed text.
    const std::string reason = store.fellBack()
                                   ? std::string("The saved progress cannot be opened: changes cannot be saved.")
                                   : store.readOnlyReason();
    core::Log::warning("MUSIC", what + " is not possible: " + reason);
    sdk::Toast::of(engine).show(reason);
    return true;
}
