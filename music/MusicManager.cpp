#include "music/MusicManager.h"

#include "music/MusicInfoManager.h"
#include "music/PlayList.h"
#include "music/PlayListJson.h"
#include "music/StoreGuard.h"
#include "music/StoredPlayList.h"
#include "platform/audio/AudioLoadRequest.h"
#include "platform/audio/PlayableFormat.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/core/Wait.h"
#include "platform/dialogs/FileBrowser.h"
#include "platform/storage/BoolPrefs.h"
#include "platform/storage/DataFileUrl.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/ImportCopy.h"
#include "platform/storage/PrefsStore.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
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
    std::transform(kind.begin(), kind.end(), kind.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return kind;
}

std::string fileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Holds an import's name for as long as its task lives, however the task ends.
class NameHold {
public:
    NameHold(std::set<std::string, std::less<>>& names, std::string name) : names_(names), name_(std::move(name)) {
        names_.insert(name_);
    }
    ~NameHold() { names_.erase(name_); }
    NameHold(const NameHold&) = delete;
    NameHold& operator=(const NameHold&) = delete;

private:
    std::set<std::string, std::less<>>& names_;
    std::string name_;
};

// Counts an import task for as long as it lives.
class Counted {
public:
    explicit Counted(std::size_t& count) : count_(count) { ++count_; }
    ~Counted() { --count_; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

private:
    std::size_t& count_;
};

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
    // A run killed in the middle of an import leaves its unfinished copy; nothing else will remove it.
    storage::ImportCopy::removeLeftovers(storage::DataFolder::of(engine()));
    core::Ref<MusicManager> self(this);
    engine().input().setDropListener([self](const std::string& path) {
        if (MusicManager* manager = self.get()) manager->importFile(path);
    });
    // What the browser's pickers and drops copied in stays until the imports have read it.
    dialogs::FileBrowser::keepPickedWhile([] { return importsUnderWay() > 0; });
}

void MusicManager::onStart() { invoke("InitializeMusicPlayer", kStartDelay); }

void MusicManager::onDestroy() {
    if (Instance.get() != this && Instance) return;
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
    const std::string text = storage::PrefsStore::of(engine()).getString(kPlaylistKey, "[]");
    return StoredPlayList::start(engine().mainThread(), text, storage::DataFolder::of(engine()));
}

core::Task MusicManager::InitializeMusicPlayerTask() {
    // Automation that waits for background work waits for this too.
    const Counted counted(importsUnderWay_);
    StoredPlayList stored = LoadPlayList();
    // The paths are checked and the tracks load side by side in the background; the game
    // keeps running meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kLoadWaitSeconds);
    // A named predicate: GCC 12 destroys the captures of a lambda temporary written inside a
    // co_await expression twice.
    const StoredPlayList* load = &stored;
    std::function<bool()> ready = [load, deadline] {
        return load->done() || std::chrono::steady_clock::now() >= deadline;
    };
    co_await core::Wait::until(ready);
    MusicPlayer* p = player();
    if (!p) {
        core::Log::warning(kTag,
                           "there is no MusicPlayer to show the stored playlist <i>" + gameObject().name() + "</i>");
        storedListShown_ = true;
        co_return;
    }
    std::shared_ptr<ui::Sprite> emptyArt;
    if (ui::Animator* animator = p->musicInfoAnimator.get()) {
        if (auto* info = animator->gameObject().getComponent<MusicInfoManager>()) emptyArt = info->emptyArt;
    }
    MusicPlayer::MusicClips loaded = stored.finish(emptyArt);
    const auto dropStream = [](MusicPlayer::MusicClip& entry) {
        if (entry.type == MusicPlayer::Type::URL) entry.audioClip.reset();
    };
    // Entries go into the player with their rows, a batch a frame, so that every frame ends
    // with one row per entry however long the list. Rows already there (a second start-up)
    // keep their places.
    std::size_t next = 0;
    if (!loaded.empty()) {
        const PlayList* list = view();
        const std::size_t rowsThere = list ? std::min(list->playListItems.size(), loaded.size()) : loaded.size();
        p->musicClips.assign(loaded.begin(), loaded.begin() + static_cast<std::ptrdiff_t>(rowsThere));
        for (const auto& entry : p->musicClips) dropStream(*entry);
        next = rowsThere;
    }
    for (;;) {
        PlayList* list = view();
        std::size_t budget = kRowsPerFrame;
        // The scene's own entries that have no row yet.
        while (list && budget > 0 && list->playListItems.size() < p->musicClips.size()) {
            const std::size_t i = list->playListItems.size();
            dropStream(*p->musicClips[i]);
            list->AddNewItem(p->musicClips[i], static_cast<std::int32_t>(i));
            --budget;
        }
        for (; budget > 0 && next < loaded.size(); ++next, --budget) {
            dropStream(*loaded[next]);
            p->musicClips.push_back(loaded[next]);
            if (list) list->AddNewItem(loaded[next], static_cast<std::int32_t>(p->musicClips.size() - 1));
        }
        const bool rowsDone = !list || list->playListItems.size() >= p->musicClips.size();
        if (next >= loaded.size() && rowsDone) break;
        co_await core::Wait::nextFrame();
        p = player();
        if (!p) {
            storedListShown_ = true;
            co_return;
        }
    }
    storedListShown_ = true;
    p->SetUpMusicAudioClip(0, true);
}

void MusicManager::SavePlayList(const MusicPlayer::MusicClips& playList) {
    if (!storage::PrefsStore::of(engine()).setString(kPlaylistKey, PlayListJson::write(playList))) {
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
    // The kind decides before anything is read: a file of another kind is never opened.
    const std::string kind = kindOf(path);
    if (kind.find("wav") != std::string::npos) {
        startImport(Source{path, nullptr}, fileNameOf(path), audio::AudioLoadRequest::kWav);
    } else if (kind.find("mp3") != std::string::npos) {
        startImport(Source{path, nullptr}, fileNameOf(path), audio::AudioLoadRequest::kMpegAudio);
    }
}

void MusicManager::startImport(Source source, const std::string& name, std::int32_t audioType) {
    MusicManager* target = Instance.get();
    if (!target) return;
    target->startTask(target->importTask(std::move(source), name, audioType));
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
        // One file a frame, so that a hundred tracks start their copies over a few frames.
        if (i > 0) co_await core::Wait::nextFrame();
        importFile(chosen[i].path);
    }
}

core::Task MusicManager::GetWAVAudioClip(Bytes rawData, std::string name) {
    return importTask(Source{{}, std::move(rawData)}, std::move(name), audio::AudioLoadRequest::kWav);
}

core::Task MusicManager::GetMP3AudioClip(Bytes rawData, std::string name) {
    return importTask(Source{{}, std::move(rawData)}, std::move(name), audio::AudioLoadRequest::kMpegAudio);
}

std::shared_ptr<audio::AudioClip> MusicManager::LoadWAVAudioClip(Bytes rawData, std::string name) {
    startTask(GetWAVAudioClip(std::move(rawData), std::move(name)));
    return clip;
}

std::shared_ptr<audio::AudioClip> MusicManager::LoadMP3AudioClip(Bytes rawData, std::string name) {
    startTask(GetMP3AudioClip(std::move(rawData), std::move(name)));
    return clip;
}

bool MusicManager::namedByEntry(const std::string& address) const {
    const MusicPlayer* p = player();
    if (!p) return false;
    return std::any_of(p->musicClips.begin(), p->musicClips.end(),
                       [&address](const auto& entry) { return entry && entry->url == address; });
}

core::Task MusicManager::importTask(Source source, std::string name, std::int32_t audioType) {
    const Counted counted(importsUnderWay_);
    if (!storedListShown_) {
        const MusicManager* self = this;
        std::function<bool()> shown = [self] { return self->storedListShown_; };
        co_await core::Wait::until(shown);
    }
    const fs::path folder = storage::DataFolder::of(engine());
    // The copy is named by the file name alone, so no chosen name can write outside the folder;
    // a name that is not valid UTF-8 is mended once, here, so the copy and the entry agree.
    const std::string fileName = core::Utf8::sanitized(fs::path(name).filename().string());
    if (folder.empty() || (!source.bytes && source.path.empty()) || fileName.empty() || fileName == "." ||
        fileName == "..") {
        core::Log::error(kTag,
                         "cannot import '" + name + "': " + (folder.empty() ? "there is no data folder" : "no file"));
        co_return;
    }
    if (storage::DataFileUrl::isReservedName(fileName)) {
        core::Log::error(kTag, "cannot import '" + fileName + "': the game keeps a file of its own under that name");
        co_return;
    }
    if (StoreGuard::refuses(engine(), "Importing '" + fileName + "'")) co_return;
    const fs::path path = storage::DataFileUrl::inFolder(folder, fileName);
    const std::string address = storage::DataFileUrl::of(path);
    // A copy the playlist names is never imported again, nor overwritten; one left behind with
    // no entry (an earlier run stopped half way) is replaced.
    if (importing_.count(fileName) != 0 || namedByEntry(address)) co_return;
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(path, ec))) {
        core::Log::error(kTag, "cannot import '" + fileName + "': the data folder holds a folder of that name");
        co_return;
    }
    const NameHold hold(importing_, fileName);
    storage::PrefsStore& prefs = storage::PrefsStore::of(engine());
    if (!storage::BoolPrefs::GetBool(prefs, kSongLoadedKey)) {
        if (PlayList* list = view()) list->ClearPLayList();
        storage::BoolPrefs::SetBool(prefs, kSongLoadedKey, true);
    }
    auto copy = source.bytes ? storage::ImportCopy::fromBytes(engine().mainThread(), std::move(source.bytes), folder)
                             : storage::ImportCopy::fromFile(engine().mainThread(), source.path, folder);
    co_await core::Wait::request(copy);
    if (!copy->error().empty() || !copy->commit(path)) {
        core::Log::error(kTag, "cannot import '" + fileName + "': " + copy->error());
        co_return;
    }
    // From here on a failure takes the copy away again, so the name stays free to import.
    const auto dropCopy = [&path] {
        std::error_code removeEc;
        fs::remove(path, removeEc);
    };
    auto request = audio::AudioLoadRequest::start(engine().mainThread(), address, audioType);
    co_await core::Wait::request(request);
    if (!request->error().empty()) {
        core::Log::error(kTag, "cannot import '" + fileName + "': " + request->error());
        dropCopy();
        co_return;
    }
    const std::shared_ptr<audio::AudioClip>& loaded = request->clip();
    if (const std::string problem = audio::PlayableFormat::problem(loaded->channels(), loaded->sampleRate());
        !problem.empty()) {
        core::Log::error(kTag, "cannot import '" + fileName + "': " + problem);
        dropCopy();
        co_return;
    }
    MusicPlayer* p = player();
    if (!p) {
        dropCopy();
        co_return;
    }
    // Cleared away while it loaded: nothing left to add.
    if (!storage::DataFileUrl::check(storage::DataFolder::of(engine()), address, storage::DataFileUrl::Use::Open))
        co_return;
    clip = loaded;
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
