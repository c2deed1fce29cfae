#pragma once

#include "music/MusicPlayer.h"
#include "music/PlayListStore.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Bindings.h"
#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"
#include "platform/core/Task.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class PlayList;
class StoredPlayList;

// The long-lived music object: survives scene loads, shows the stored playlist shortly after
// it starts, stores the playlist after every change, and imports the player's own MP3 and WAV
// files (one file or a whole folder, through the file browser or dropped on the window) by
// copying them into the data folder and playing them.
class MusicManager : public core::ScriptOf<MusicManager>, public PlayListStore {
public:
    static constexpr std::string_view kClassName = "MusicManager";
    static void bind(core::Bindings& b);

    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;
    static constexpr double kStartDelay = 0.5;
    // How long start-up waits for the stored tracks before showing what has loaded.
    static constexpr double kLoadWaitSeconds = 10.0;
    // How many stored entries start-up adds, with their rows, in one frame.
    static constexpr std::size_t kRowsPerFrame = 40;

    // The first music object created; a later one does not replace it.
    static inline core::Ref<MusicManager> Instance;

    void InitializeMusicPlayer();
    void InitializeFileBrowserFile();
    void InitializeFileBrowserFolder();
    void TimeScle();

    // Import tasks for one file's bytes; the caller runs them (on Instance).
    core::Task GetWAVAudioClip(Bytes rawData, std::string name);
    core::Task GetMP3AudioClip(Bytes rawData, std::string name);
    // Run the import here and answer the audio of the previous import: this one ends later.
    std::shared_ptr<audio::AudioClip> LoadWAVAudioClip(Bytes rawData, std::string name);
    std::shared_ptr<audio::AudioClip> LoadMP3AudioClip(Bytes rawData, std::string name);

    void SavePlayList(const MusicPlayer::MusicClips& playList) override;
    // Reads the stored text and starts loading the audio of its tracks.
    StoredPlayList LoadPlayList();

    // What a file chosen by hand goes through: its kind decides WAV, MP3 or nothing.
    void importFile(const std::string& path);
    // Imports started and not yet ended, waiting ones included, and the start-up's showing of
    // the stored playlist while it runs (for automation that waits).
    static std::size_t importsUnderWay() { return importsUnderWay_; }

protected:
    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

private:
    core::Task InitializeMusicPlayerTask();
    core::Task ShowLoadDialogFileTask();
    core::Task ShowLoadDialogFolderTask();
    // What an import copies: a file the player chose, or bytes already read.
    struct Source {
        std::string path;
        Bytes bytes;
    };
    core::Task importTask(Source source, std::string name, std::int32_t audioType);
    void startImport(Source source, const std::string& name, std::int32_t audioType);
    // Whether a playlist entry stands for the copy at `address`.
    bool namedByEntry(const std::string& address) const;
    void configureDialog();
    MusicPlayer* player() const;
    PlayList* view() const;

    std::shared_ptr<audio::AudioClip> clip;
    // Set once the stored playlist is in the player: imports wait for it, so that an early
    // drop is appended to the stored list instead of being replaced by it.
    bool storedListShown_ = false;
    // Names of the imports under way (main thread): two imports of one name never both run.
    static inline std::set<std::string, std::less<>> importing_;
    static inline std::size_t importsUnderWay_ = 0;
};
