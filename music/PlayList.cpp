/*
 * Builds the playlist's rows and keeps them in step with the player's track list, position by
 * position. Adding makes only the row and leaves the track list to the caller; removing and
 * clearing change files, rows, tracks and the current index together and store the result last.
 * Row i and track i must stay the same music, because a row finds its track by index alone.
 * Selection and icon calls go through GetItem, so an index without a row does nothing.
 */
#include "music/PlayList.h"

#include "common/CommonUtil.h"
#include "music/MusicInfoManager.h"
#include "music/PlayListItem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "music/StoreGuard.h"
#include "platform/storage/DataFileUrl.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/ScrollView.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = "MUSIC";

std::string numberText(std::size_t position) { return std::to_string(position + 1) + "."; }
std::string rowName(std::size_t position) { return "Item" + std::to_string(position); }

}  // namespace

void PlayList::onCreate() {
    if (!instance) instance = this;
}

// Throws instead of returning null, so RemoveItem and ClearPLayList stop before they have changed
// anything.
MusicPlayer& PlayList::player() const {
    if (MusicPlayer* p = MusicPlayer::instance.get()) return *p;
    throw std::runtime_error("there is no MusicPlayer");
}

void PlayList::AddNewItem(std::shared_ptr<MusicPlayer::MusicClip> musicClip, std::int32_t index) {
    core::GameObject* original = playListItemTemplate.get();
    core::GameObject* parent = playListItemParent.get();
    // Tested before cloning, so this throw leaves no half-made row under the parent.
    if (!original || !parent || !musicClip) {
        throw std::runtime_error(std::string("cannot add a row: ") +
                                 (!original ? "playListItemTemplate"
                                  : !parent ? "playListItemParent"
                                            : "the track") +
                                 " is missing");
    }
    // Made at the world origin and put under the parent where it stands, at scale 1.
    core::GameObject& row = engine().clone(*original, parent);
    row.transform().setPosition(glm::vec3(0.0f));
    row.transform().setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    row.transform().setLocalScale(glm::vec3(1.0f));
    // The template sits hidden in the scene; its rows are shown.
    row.setActive(true);
    // RemoveItem finds the row object again by this name, so it has to match the position: index 0
    // gives "Item0" and the label "1.".
    row.setName(rowName(static_cast<std::size_t>(index)));
    PlayListItem* item = row.getComponent<PlayListItem>();
    if (!item) throw std::runtime_error("the row template has no PlayListItem");
    item->SetName(musicClip->name);
    item->SetNumber(std::to_string(index + 1) + ".");
    // A stream without audio takes neither branch and keeps the length text of the template.
    if (musicClip->audioClip) {
        item->SetLength(CommonUtil::TimeToString(static_cast<float>(musicClip->audioClip->lengthSeconds())));
    } else if (musicClip->type == MusicPlayer::Type::BUILT_IN) {
        // Its file is gone, unreadable or refused: the row stays, saying so.
        item->ShowCannotPlay();
    }
    item->index = index;
    item->streamLoader = streamLoader;
    if (ui::Button* remove = item->removeBtn.get()) {
        // The record, not the position: renumbering does not change what the button removes.
        core::Ref<PlayList> self(this);
        // The listener shares ownership of the record, which therefore lives as long as the
        // listener does. The view is only referenced and is tested on each click.
        remove->onClick.addListener([self, musicClip] {
            if (PlayList* view = self.get()) view->RemoveItem(musicClip);
        });
    }
    // The row goes to the end, so index must equal the number of rows before the call; otherwise
    // rows and tracks no longer line up.
    playListItems.emplace_back(item);
}

// Moves playback on while the old positions still hold, then drops file, row and track, renumbers,
// and finds the current index again by audio or by record. With tracks A, B, C and B playing,
// removing A finds B's audio at position 0, and currentClipIndex goes from 1 to 0. A clip that is
// not in the list removes nothing, though the renumbering and the store still run.
void PlayList::RemoveItem(const std::shared_ptr<MusicPlayer::MusicClip>& clip) {
    // A refusal comes before any change, so files, rows and tracks stay as they were.
    if (StoreGuard::refuses(engine(), "Removing a track")) return;
    MusicPlayer& p = player();
    // The entry set up once playback has moved on, for when no entry holds the source's audio
    // (a stream still downloading, a track without audio).
    std::shared_ptr<MusicPlayer::MusicClip> setUp;
    for (std::size_t pos = 0; pos < p.musicClips.size(); ++pos) {
        if (p.musicClips[pos] != clip) continue;
        PlayListItem* row = pos < playListItems.size() ? playListItems[pos].get() : nullptr;
        if (row && p.currentClipIndex == row->index) p.NextMusicClip();
        // A negative index becomes a huge unsigned value and fails the range test below. If the
        // index still points at the track being removed, setUp stays empty.
        const auto now = static_cast<std::size_t>(p.currentClipIndex);
        if (now < p.musicClips.size() && p.musicClips[now] != clip) setUp = p.musicClips[now];
        deleteImportedCopy(clip->url);
        if (pos < playListItems.size()) playListItems.erase(playListItems.begin() + static_cast<std::ptrdiff_t>(pos));
        if (core::GameObject* parent = playListItemParent.get()) {
            // Has to run before the renaming below. With pos 1, "Item1" is the removed row here,
            // but afterwards the former "Item2" carries that name too.
            if (core::GameObject* object = parent->findChild(rowName(pos))) engine().destroy(*object);
        }
        p.musicClips.erase(p.musicClips.begin() + static_cast<std::ptrdiff_t>(pos));
        break;
    }
    // Comes before the search for the playing track, which copies row->index and so needs the new
    // numbers.
    for (std::size_t i = 0; i < playListItems.size(); ++i) {
        PlayListItem* row = playListItems[i].get();
        if (!row) continue;
        row->index = static_cast<std::int32_t>(i);
        row->SetNumber(numberText(i));
        row->gameObject().setName(rowName(i));
    }
    const audio::AudioSource* source = p.audioSource.get();
    const audio::AudioClip* playing = source ? source->clip().get() : nullptr;
    bool found = false;
    // Tracks without audio hold null as well, so searching with a null clip would match the first
    // of them.
    if (playing) {
        for (std::size_t i = 0; i < p.musicClips.size(); ++i) {
            if (p.musicClips[i]->audioClip.get() == playing) {
                PlayListItem* row = i < playListItems.size() ? playListItems[i].get() : nullptr;
                p.currentClipIndex = row ? row->index : static_cast<std::int32_t>(i);
                found = true;
                break;
            }
        }
    }
    for (std::size_t i = 0; !found && setUp && i < p.musicClips.size(); ++i) {
        // Compares the records themselves, so two entries with the same url or name are not mixed
        // up.
        if (p.musicClips[i] != setUp) continue;
        p.currentClipIndex = static_cast<std::int32_t>(i);
        found = true;
    }
    // Removing the playing last track with nothing to follow it stops playback and would leave
    // the index past the end, where the player cannot index its list: set up the new last
    // track instead, without playing it.
    const auto count = static_cast<std::int32_t>(p.musicClips.size());
    // With two tracks and the index still at 1 after the second goes, count is 1 and track 0 is
    // set up. An emptied list has nothing to set up and skips this.
    if (!found && count > 0 && p.currentClipIndex >= count) {
        p.currentClipIndex = count - 1;
        p.SetUpMusicAudioClip(count - 1, false);
    }
    store(p.musicClips);
}

void PlayList::deleteImportedCopy(const std::string& url) const {
    // Streams and scene entries have no copy of ours.
    if (!storage::DataFileUrl::isFileUrl(url)) return;
    std::string why;
    bool missing = false;
    const auto path = storage::DataFileUrl::check(storage::DataFolder::of(engine()), url,
                                                  storage::DataFileUrl::Use::Delete, &why, &missing);
    if (!path) {
        // A copy already gone is nothing to report; anything else the stored text names is left alone.
        if (!missing) core::Log::warning(kTag, "not deleting '" + url + "': " + why);
        return;
    }
    std::error_code ec;
    // remove returns false without an error when the file does not exist, so only a real failure
    // is logged.
    if (!fs::remove(*path, ec) && ec) {
        core::Log::warning(kTag, "could not delete '" + path->string() + "': " + ec.message());
    }
}

// Stops playback first and stores the empty list last. Files are picked from the folder's listing,
// not from the tracks' urls, so a copy that no track names can go too.
void PlayList::ClearPLayList() {
    if (StoreGuard::refuses(engine(), "Clearing the playlist")) return;
    MusicPlayer& p = player();
    p.StopMusicAudioClip();
    const fs::path& folder = storage::DataFolder::of(engine());
    std::error_code ec;
    // Without a data folder the file step is skipped, but rows and tracks are still cleared.
    if (!folder.empty()) {
        // Opening and advancing both report through ec, so a failed listing ends the loop and is
        // logged once below instead of throwing.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path& path = it->path();
            const std::string ext = path.extension().string();
            if (ext != ".mp3" && ext != ".wav") continue;
            // Separate from ec, which ends the loop: one file that cannot be deleted must not stop
            // the others.
            std::error_code fileEc;
            if (!storage::DataFileUrl::checkPath(folder, path, storage::DataFileUrl::Use::Delete)) continue;
            if (!fs::remove(path, fileEc) && fileEc) {
                core::Log::warning(kTag, "could not delete '" + path.string() + "': " + fileEc.message());
            }
        }
        if (ec) core::Log::warning(kTag, "could not list '" + folder.string() + "': " + ec.message());
    }
    playListItems.clear();
    if (core::GameObject* parent = playListItemParent.get()) {
        // A copy of the list, since destroying a child may change the parent's own. The shared
        // pointers keep each child valid for the isDestroyed test.
        const std::vector<std::shared_ptr<core::GameObject>> children = parent->children();
        for (const auto& child : children) {
            if (!child->isDestroyed()) engine().destroy(*child);
        }
    }
    p.musicClips.clear();
    p.currentClipIndex = 0;
    // The info display sits on the animator's object; without this step it would go on showing the
    // last track's picture and name.
    if (ui::Animator* animator = p.musicInfoAnimator.get()) {
        if (MusicInfoManager* info = animator->gameObject().getComponent<MusicInfoManager>()) {
            // The empty-art picture rather than no picture: a bare image draws as a blank square.
            if (ui::Image* icon = info->musicIcon.get()) icon->sprite = info->emptyArt;
            if (ui::Text* name = info->musicName.get()) name->text.clear();
        }
    }
    store(p.musicClips);
}

void PlayList::store(const MusicPlayer::MusicClips& clips) const {
    // store_ is a plain pointer and would dangle once its object is destroyed. storeOwner_ refers
    // to the same object and turns empty then, so it is the one to test.
    if (storeOwner_) store_->SavePlayList(clips);
}

void PlayList::SelectItem(std::int32_t index, bool isPlayable) {
    PlayListItem* row = GetItem(index);
    if (!row) return;
    row->SetSelected(isPlayable);
    // The track that is set up comes into view in a scrolled list.
    if (core::GameObject* parent = playListItemParent.get()) {
        ui::ScrollView* view = parent->getComponent<ui::ScrollView>();
        // The scroll view may be on the row parent itself or one level above it.
        if (!view && parent->parent()) view = parent->parent()->getComponent<ui::ScrollView>();
        // GetItem has already ruled out a negative index, so the cast keeps the value.
        if (view) view->scrollToRow(static_cast<std::size_t>(index));
    }
}

void PlayList::UnSelectItem(std::int32_t index) {
    if (PlayListItem* row = GetItem(index)) row->SetUnSelected();
}

void PlayList::SetPlayIcon(std::int32_t index) {
    if (PlayListItem* row = GetItem(index)) row->SetPlayIcon();
}

void PlayList::SetPauseIcon(std::int32_t index) {
    if (PlayListItem* row = GetItem(index)) row->SetPauseIcon();
}

PlayListItem* PlayList::GetItem(std::int32_t index) const {
    // A row in range can still come back null once it is destroyed, so callers test the result in
    // either case.
    if (index < 0 || index >= static_cast<std::int32_t>(playListItems.size())) return nullptr;
    return playListItems[static_cast<std::size_t>(index)].get();
}
