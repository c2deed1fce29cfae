#pragma once

#include "music/MusicPlayer.h"
#include "platform/audio/AudioLoadRequest.h"
#include "platform/core/Ref.h"
#include "platform/core/Bindings.h"
#include "platform/core/ScriptOf.h"
#include "platform/core/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// One row of the playlist: number, name and length of its track, a play button that plays,
// pauses or selects it, and a remove button. A row of a streamed track downloads its audio
// when selected, with "Streaming..." and a spinning loading icon meanwhile.
class PlayListItem : public core::ScriptOf<PlayListItem> {
public:
    static constexpr std::string_view kClassName = "PlayListItem";
    // What the length label says for a track whose audio cannot be had.
    static constexpr const char* kCannotPlay = "can't play";
    static void bind(core::Bindings& b) { b.add("PlayButtonClickEvent", &PlayListItem::PlayButtonClickEvent); }

    core::Ref<ui::Text> itemNumber;
    core::Ref<ui::Text> itemName;
    core::Ref<ui::Text> itemLength;
    core::Ref<ui::Image> cover;
    // Its object also carries the play button and the spinner (a Rotate).
    core::Ref<ui::Image> playButtonImage;
    std::int32_t index = -1;
    core::Ref<ui::Button> removeBtn;

    // The most recent stream, shared by every row; empty until the first one starts.
    static inline std::shared_ptr<audio::AudioLoadRequest> www;

    void SetNumber(const std::string& value);
    void SetName(const std::string& value);
    void SetLength(const std::string& value);
    void SetSelected(bool isPlayable);
    void SetUnSelected();
    void SetPlayIcon();
    void SetPauseIcon();
    void PlayButtonClickEvent();
    void LoadAudioClipFromURL(bool isPlayable);
    void ResetAttributes();
    void Reset();
    // The row of a track whose audio cannot be had: says so, and its play button rests.
    void ShowCannotPlay();

    static bool AudioClipDownloaded();
    static float GetAudioClipDownloadProgress();

    const std::string& learnedLength() const { return initalLength; }

private:
    core::Task LoadAudioClipFromURLTask(std::string url, std::int32_t audioType, bool isPlayable);
    // The entry this row shows, or null when the player or the entry is gone.
    MusicPlayer::MusicClip* entry() const;
    void setIcon(const std::shared_ptr<ui::Sprite>& sprite);
    void setSpinning(bool spinning);
    void setPlayButtonInteractable(bool interactable);

    std::string initalLength;
    float progressLimit = 1.0f;
    // This row's own download, cancelled when the row is reset or starts another.
    std::shared_ptr<audio::AudioLoadRequest> download_;
};
