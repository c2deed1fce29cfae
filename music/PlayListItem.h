#pragma once

#include "music/MusicPlayer.h"
#include "music/StreamLoader.h"
#include "platform/audio/AudioLoadRequest.h"
#include "platform/core/Ref.h"
#include "platform/core/Bindings.h"
#include "platform/core/ScriptOf.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// One row of the playlist: number, name and length of its track, a play button that plays,
// pauses or selects it, and a remove button. A row of a streamed track downloads its audio
// when selected, through the music object's stream loader, with "Streaming..." and a spinning
// loading icon meanwhile.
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
    // Downloads this row's stream; the view hands it over when it makes the row.
    core::Ref<StreamLoader> streamLoader;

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
    // The look while the stream downloads: "Streaming...", the spinning loading icon, the play
    // button resting.
    void ShowStreaming();
    // The entry this row shows, or null when the player or the entry is gone.
    MusicPlayer::MusicClip* entry() const;

    static bool AudioClipDownloaded();
    static float GetAudioClipDownloadProgress();

    const std::string& learnedLength() const { return initalLength; }
    // The length of the stream the first time it arrives; later arrivals keep the first.
    void learnLength(const std::string& text);

private:
    void setIcon(const std::shared_ptr<ui::Sprite>& sprite);
    void setSpinning(bool spinning);
    void setPlayButtonInteractable(bool interactable);

    std::string initalLength;
};
