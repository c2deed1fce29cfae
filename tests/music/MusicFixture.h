#pragma once

#include "music/MusicInfoManager.h"
#include "music/MusicPlayer.h"
#include "music/MusicTime.h"
#include "music/PlayList.h"
#include "music/PlayListItem.h"
#include "music/PlayListStore.h"
#include "music/UIEvents.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/ComponentOf.h"
#include "platform/storage/DataFolder.h"
#include "tests/support/EngineFixture.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace music_test {

// Stands in for the music object as the view's store: keeps what it is given.
class SaveRecorder : public core::ComponentOf<SaveRecorder>, public PlayListStore {
public:
    static constexpr std::string_view kTypeName = "SaveRecorder";
    std::vector<MusicPlayer::MusicClips>* saved = nullptr;
    void SavePlayList(const MusicPlayer::MusicClips& playList) override { saved->push_back(playList); }
};

// A music player wired the way the panel wires it, with plain objects: sliders, labels,
// the now-playing panel with its "Toggle" animation, a playlist with a hidden row template,
// real WAV tracks and the null audio device. Stored playlists are recorded, not written.
class MusicFixture : public testing_support::EngineFixture {
protected:
    using Clip = MusicPlayer::MusicClip;

    audio::NullAudioDevice device{48000, 2};
    audio::Mixer mixer{device};
    std::filesystem::path dataDir;
    std::unique_ptr<storage::DataFolder> dataFolder;

    core::GameObject* musicObject = nullptr;
    MusicPlayer* player = nullptr;
    audio::AudioSource* source = nullptr;
    UIEvents* events = nullptr;
    PlayList* playList = nullptr;
    MusicInfoManager* info = nullptr;
    ui::Text* timeLabel = nullptr;
    ui::Text* number = nullptr;

    std::shared_ptr<ui::Sprite> playIcon, pauseIcon, loadingIcon, emptyArt;
    std::vector<MusicPlayer::MusicClips> saved;

    MusicFixture();
    ~MusicFixture() override;

    // A sine WAV of `seconds` in the data folder, as an imported track.
    std::shared_ptr<Clip> track(const std::string& name, double seconds);
    // A stream entry: no audio until its row fetches `url`.
    std::shared_ptr<Clip> stream(const std::string& name, const std::string& url, int audioType);
    // Appends the entries to the player and adds their rows, as the music object does.
    void load(const std::vector<std::shared_ptr<Clip>>& clips);
    // Runs the first frame so every script has started.
    void start() { stepFrames(1); }

    PlayListItem& row(int index) const;
    std::string rowNames() const;
    ui::Slider& musicSlider() const { return *player->musicSlider; }
    ui::Slider& volumeSlider() const { return *player->soundLevelSlider; }
    // Steps until the player leaves the set-up track (another track, a restart or a stop).
    void playToEnd();
};

}  // namespace music_test
