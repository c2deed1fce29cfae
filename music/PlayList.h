#pragma once

#include "music/MusicPlayer.h"
#include "music/PlayListStore.h"
#include "music/StreamLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Bindings.h"
#include "platform/core/ScriptOf.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class PlayListItem;

// The playlist inside the music panel: one row per track of the player, in the same order.
// Row i has index i, reads "i+1." and is named "Item<i>"; removal renumbers the rest.
class PlayList : public core::ScriptOf<PlayList> {
public:
    static constexpr std::string_view kClassName = "PlayList";
    static void bind(core::Bindings& b) { b.add("ClearPLayList", &PlayList::ClearPLayList); }

    core::Ref<core::GameObject> playListItemTemplate;
    core::Ref<core::GameObject> playListItemParent;
    std::vector<core::Ref<PlayListItem>> playListItems;
    // The music object's stream loader, handed to every row the view makes.
    core::Ref<StreamLoader> streamLoader;

    // The first view created; a later one does not replace it.
    static inline core::Ref<PlayList> instance;

    void AddNewItem(std::shared_ptr<MusicPlayer::MusicClip> musicClip, std::int32_t index);
    void RemoveItem(const std::shared_ptr<MusicPlayer::MusicClip>& clip);
    void ClearPLayList();
    void SelectItem(std::int32_t index, bool isPlayable);
    void UnSelectItem(std::int32_t index);
    void SetPlayIcon(std::int32_t index);
    void SetPauseIcon(std::int32_t index);
    PlayListItem* GetItem(std::int32_t index) const;

    // Where removal and clearing store the changed list: the music object hands itself over
    // when it builds the view. Without one, or once it is destroyed, nothing is stored.
    template <class Store>
    requires std::derived_from<Store, core::Component> && std::derived_from<Store, PlayListStore>
    void storeChangesIn(Store& store) {
        storeOwner_ = static_cast<core::Component&>(store);
        store_ = &store;
    }

protected:
    void onCreate() override;

private:
    MusicPlayer& player() const;
    void deleteImportedCopy(const std::string& url) const;
    void store(const MusicPlayer::MusicClips& clips) const;

    core::Ref<core::Component> storeOwner_;
    PlayListStore* store_ = nullptr;
};
