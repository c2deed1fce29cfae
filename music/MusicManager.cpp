#include "music/MusicManager.h"

#include "music/MusicInfoManager.h"
#include "music/PlayList.h"
#include "music/PlayListJson.h"
#include "music/StoredPlayList.h"
#include "platform/audio/AudioLoadRequest.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Wait.h"
#include "platform/dialogs/FileBrowser.h"
#include "platform/storage/BoolPrefs.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PrefsStore.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = "MUSIC";
constexpr const char* kPlaylistKey = "Playlist";
constexpr const char* kSongLoadedKey = "SongLoaded";

// The text after the last "." of the path, lower-cased (the whole path when it has none).
std::string kindOf(const std::string& path) {
    const auto dot = path.find_last_of('.');
    std::string kind = dot == std::string::npos ? path : path.substr(dot + 1);
    std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return kind;
}

std::string fileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

MusicManager::Bytes readAll(const std::string& path) {
    std::string error;
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(dialogs::FileBrowser::readBytesFromFile(path, &error));
    if (!error.empty()) {
        core::Log::error(kTag, "cannot read '" + path + "': " + error);
        return nullptr;
    }
    return bytes;
}

}  // namespace

void MusicManager::bind(core::Bindings& b) {
    b.add("InitializeMusicPlayer", &MusicManager::InitializeMusicPlayer);
    b.add("InitializeFileBrowserFile", &MusicManager::InitializeFileBrowserFile);
    b.add("InitializeFileBrowserFolder", &MusicManager::InitializeFileBrowserFolder);
    b.add("TimeScle", &MusicManager::TimeScle);
}

void MusicManager::onCreate() {
    if (Instance) return;
    Instance = this;
    engine().keepAcrossLoads(gameObject());
    core::Ref<MusicManager> self(this);
    PlayList::savePlayList = [self](const MusicPlayer::MusicClips& clips) {
        if (MusicManager* manager = self.get()) manager->SavePlayList(clips);
    };
    engine().input().setDropListener([self](const std::string& path) {
        if (MusicManager* manager = self.get()) manager->importFile(path);
    });
}

void MusicManager::onStart() { invoke("InitializeMusicPlayer", kStartDelay); }

void MusicManager::onDestroy() {
    if (Instance.get() != this && Instance) return;
    PlayList::savePlayList = nullptr;
    engine().input().setDropListener(nullptr);
}

MusicPlayer* MusicManager::player() const { return MusicPlayer::instance.get(); }

PlayList* MusicManager::view() const {
    if (PlayList* list = PlayList::instance.get()) return list;
    // The view registers itself when its panel is first shown; until then the player knows it.
    MusicPlayer* p = player();
    return p ? p->playList.get() : nullptr;
}

void MusicManager::TimeScle() { time().setTimeScale(1.0); }

void MusicManager::InitializeMusicPlayer() { startTask(InitializeMusicPlayerTask()); }

StoredPlayList MusicManager::LoadPlayList() {
    const std::string text = storage::PrefsStore::current().getString(kPlaylistKey, "[]");
    return StoredPlayList::start(engine().mainThread(), text);
}

core::Task MusicManager::InitializeMusicPlayerTask() {
    StoredPlayList stored = LoadPlayList();
    // The tracks load side by side in the background; the game keeps running meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kLoadWaitSeconds);
    // A named predicate: GCC 12 destroys the captures of a lambda temporary written inside a
    // co_await expression twice.
    const StoredPlayList* load = &stored;
    std::function<bool()> ready = [load, deadline] { return load->done() || std::chrono::steady_clock::now() >= deadline; };
    co_await core::Wait::until(ready);
    MusicPlayer* p = player();
    if (!p) {
        core::Log::warning(kTag, "there is no MusicPlayer to show the stored playlist <i>" + gameObject().name() + "</i>");
        co_return;
    }
    std::shared_ptr<ui::Sprite> emptyArt;
    if (ui::Animator* animator = p->musicInfoAnimator.get()) {
        if (auto* info = animator->gameObject().getComponent<MusicInfoManager>()) emptyArt = info->emptyArt;
    }
    MusicPlayer::MusicClips loaded = stored.finish(emptyArt);
    if (!loaded.empty()) p->musicClips = std::move(loaded);
    PlayList* list = view();
    for (std::size_t i = 0; i < p->musicClips.size(); ++i) {
        MusicPlayer::MusicClip& entry = *p->musicClips[i];
        if (entry.type == MusicPlayer::Type::URL) entry.audioClip.reset();
        // An import that finished before this ran has its row already; one row per entry.
        if (list && i >= list->playListItems.size()) list->AddNewItem(p->musicClips[i], static_cast<std::int32_t>(i));
    }
    p->SetUpMusicAudioClip(0, true);
}

void MusicManager::SavePlayList(const MusicPlayer::MusicClips& playList) {
    if (!storage::PrefsStore::current().setString(kPlaylistKey, PlayListJson::write(playList))) {
        core::Log::error(kTag, "the playlist could not be stored; it is kept in memory until the next change");
    }
}

void MusicManager::configureDialog() {
    dialogs::FileBrowser& browser = dialogs::FileBrowser::of(engine());
    browser.setFilters(true, {dialogs::FileBrowser::Filter{"Music", {".mp3", ".wav"}}});
    browser.setDefaultFilter(".mp3");
    browser.setExcludedExtensions({".lnk", ".tmp", ".zip", ".rar", ".exe"});
    browser.addQuickLink("Users", "C:\\Users", nullptr);
}

void MusicManager::InitializeFileBrowserFile() {
    configureDialog();
    startTask(ShowLoadDialogFileTask());
}

void MusicManager::InitializeFileBrowserFolder() {
    configureDialog();
    startTask(ShowLoadDialogFolderTask());
}

core::Task MusicManager::ShowLoadDialogFileTask() {
    auto request = dialogs::FileBrowser::of(engine()).showLoadDialog(false, false, "", "Load Track", "Load");
    co_await core::Wait::request(request);
    if (!request->success() || request->result().empty()) co_return;
    importFile(request->result().front());
}

void MusicManager::importFile(const std::string& path) {
    Bytes bytes = readAll(path);
    if (!bytes) return;
    const std::string kind = kindOf(path);
    MusicManager* target = Instance.get();
    if (!target) return;
    if (kind.find("wav") != std::string::npos) {
        target->startTask(GetWAVAudioClip(std::move(bytes), fileNameOf(path)));
    } else if (kind.find("mp3") != std::string::npos) {
        target->startTask(GetMP3AudioClip(std::move(bytes), fileNameOf(path)));
    }
}

core::Task MusicManager::ShowLoadDialogFolderTask() {
    auto request = dialogs::FileBrowser::of(engine()).showLoadDialog(true, false, "", "Load Folder", "Load");
    co_await core::Wait::request(request);
    if (!request->success() || request->result().empty()) co_return;
    std::vector<dialogs::FileBrowser::Entry> chosen;
    for (const auto& entry : dialogs::FileBrowser::entriesInDirectory(request->result().front())) {
        if (!entry.isDirectory && (entry.extension == ".mp3" || entry.extension == ".wav")) chosen.push_back(entry);
    }
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        // One file a frame: reading and copying a hundred tracks at once would freeze the game.
        if (i > 0) co_await core::Wait::nextFrame();
        importFile(chosen[i].path);
    }
}

core::Task MusicManager::GetWAVAudioClip(Bytes rawData, std::string name) {
    return importTask(std::move(rawData), std::move(name), audio::AudioLoadRequest::kWav);
}

core::Task MusicManager::GetMP3AudioClip(Bytes rawData, std::string name) {
    return importTask(std::move(rawData), std::move(name), audio::AudioLoadRequest::kMpegAudio);
}

std::shared_ptr<audio::AudioClip> MusicManager::LoadWAVAudioClip(Bytes rawData, std::string name) {
    startTask(GetWAVAudioClip(std::move(rawData), std::move(name)));
    return clip;
}

std::shared_ptr<audio::AudioClip> MusicManager::LoadMP3AudioClip(Bytes rawData, std::string name) {
    startTask(GetMP3AudioClip(std::move(rawData), std::move(name)));
    return clip;
}

core::Task MusicManager::importTask(Bytes rawData, std::string name, std::int32_t audioType) {
    const fs::path& folder = storage::DataFolder::current();
    // The copy is named by the file name alone, so no chosen name can write outside the folder.
    const std::string fileName = fs::path(name).filename().string();
    if (folder.empty() || !rawData || fileName.empty() || fileName == "." || fileName == "..") {
        core::Log::error(kTag, "cannot import '" + name + "': " + (folder.empty() ? "there is no data folder" : "no file"));
        co_return;
    }
    const fs::path path = folder / fileName;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(path, ec))) co_return;
    storage::PrefsStore& prefs = storage::PrefsStore::current();
    if (!storage::BoolPrefs::GetBool(prefs, kSongLoadedKey)) {
        if (PlayList* list = view()) list->ClearPLayList();
        storage::BoolPrefs::SetBool(prefs, kSongLoadedKey, true);
    }
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(rawData->data()), static_cast<std::streamsize>(rawData->size()));
        out.close();
        if (!out) {
            core::Log::error(kTag, "cannot write the copy of '" + fileName + "' into " + folder.string() +
                                       " (is the disk full or read-only?)");
            fs::remove(path, ec);
            co_return;
        }
    }
    rawData.reset();
    const std::string address = fs::exists(path, ec) ? "file://" + path.string() : path.string();
    auto request = audio::AudioLoadRequest::start(engine().mainThread(), address, audioType);
    co_await core::Wait::request(request);
    if (!request->error().empty()) {
        core::Log::error(kTag, "cannot import '" + fileName + "': " + request->error());
        co_return;
    }
    MusicPlayer* p = player();
    if (!p) co_return;
    clip = request->clip();
    auto entry = std::make_shared<MusicPlayer::MusicClip>();
    entry->name = fileName;
    entry->type = MusicPlayer::Type::BUILT_IN;
    entry->audioType = audioType;
    entry->audioClip = clip;
    entry->url = address;
    p->musicClips.push_back(entry);
    const auto last = static_cast<std::int32_t>(p->musicClips.size()) - 1;
    if (PlayList* list = view()) list->AddNewItem(entry, last);
    p->SetUpMusicAudioClip(last, true);
    SavePlayList(p->musicClips);
}
