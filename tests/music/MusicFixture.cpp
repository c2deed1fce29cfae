/*
 * Builds the music panel out of plain objects and gives tests the means to fill it and run it. The
 * constructor registers the mixer and the data folder first, then makes the tagged controls, the
 * info panel, the row template and last the player that refers to them. `track` and `stream` make
 * entries, `load` puts them into the player and the list together, and `playToEnd` steps frames
 * until playback leaves the current track. The parts the player looks up for itself are there only
 * after the first frame.
 */
#include "MusicFixture.h"

#include "AudioTestFiles.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "visual/Rotate.h"

#include <sndfile.h>
#include <unistd.h>

#include <cmath>

namespace music_test {
namespace {

// Each call makes a new sprite, so tests tell icons apart by pointer; they all look the same.
std::shared_ptr<ui::Sprite> icon(const std::string& name) { return ui::Sprite::solid(name, 2, 2, glm::vec4(1.0f)); }

ui::Text& label(core::Engine& engine, const char* name, core::GameObject* parent) {
    return engine.createObject(name, parent).addComponent<ui::Text>();
}

}  // namespace

MusicFixture::MusicFixture() {
    engine.addSystem(mixer);
    // The process id and the test name keep tests that run at the same time in separate folders.
    dataDir = std::filesystem::path(audio_test::AudioTestFiles::scratchPath("")) /
              ("music-data-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir);
    // A parameterised test's name holds a slash, as in "Name/0", so more than one level may have
    // to be made.
    std::filesystem::create_directories(dataDir);
    dataFolder = std::make_unique<storage::DataFolder>(dataDir);
    engine.provide<storage::DataFolder>(*dataFolder);
    // Both are static and outlive a fixture, so a value left by an earlier test would reach this
    // one.
    MusicPlayer::prevURL = -1;
    PlayListItem::www.reset();

    playIcon = icon("play");
    pauseIcon = icon("pause");
    loadingIcon = icon("loading");
    emptyArt = icon("empty art");

    auto& volume = make("Volume");
    // The sliders and the time label are not handed to the player below; it finds them by these
    // tags when it starts.
    volume.setTag("SoundLevelSlider");
    volume.addComponent<ui::Slider>().setValue(1.0f);
    auto& position = make("Position");
    position.setTag("MusicSlider");
    position.addComponent<ui::Slider>();
    auto& time = make("Time");
    time.setTag("MusicTime");
    timeLabel = &time.addComponent<ui::Text>();
    time.addComponent<MusicTime>();

    // The player is not given this animator either, so the object's name matters: one test renames
    // it to take the panel away.
    auto& infoObject = make("Music Info");
    auto& animator = infoObject.addComponent<ui::Animator>();
    animator.addClip({"Idle", 1.0f, true, {}, {}});
    // The title changes halfway, at 0.15 s of 0.3 s. The event at the end leads back to Idle,
    // because the one transition added goes from Idle to Swap.
    animator.addClip({"Swap",
                      0.3f,
                      false,
                      {{0.15f, "MusicInfoManager.SetMusicInfo", {}, {}},
                       {0.3f, "Animator.Play", core::BindArg(std::string("Idle")), {}}},
                      {}});
    animator.addTransition({"Idle", "Toggle", "Swap"});
    info = &infoObject.addComponent<MusicInfoManager>();
    info->musicName = label(engine, "Title", &infoObject);
    info->musicIcon = make("Art", &infoObject).addComponent<ui::Image>();
    info->emptyArt = emptyArt;

    auto& list = make("Playlist");
    playList = &list.addComponent<PlayList>();
    auto& recorder = list.addComponent<SaveRecorder>();
    // Saves land in the fixture's own vector, where a test can read them; ManagerFixture later
    // points the list at its manager instead.
    recorder.saved = &saved;
    playList->storeChangesIn(recorder);
    auto& content = make("Content", &list);
    auto& templ = make("Row Template", &list);
    auto& item = templ.addComponent<PlayListItem>();
    item.itemNumber = label(engine, "Number", &templ);
    item.itemName = label(engine, "Name", &templ);
    item.itemLength = label(engine, "Length", &templ);
    item.itemLength->text = "00:00";
    auto& coverObject = make("Cover", &templ);
    item.cover = coverObject.addComponent<ui::Image>();
    // The cover marks the selected row, so a new row starts with it hidden.
    coverObject.setActive(false);
    auto& playButton = make("Play", &templ);
    item.playButtonImage = playButton.addComponent<ui::Image>();
    playButton.addComponent<ui::Button>().onClick.addBinding(templ, "PlayListItem.PlayButtonClickEvent");
    playButton.addComponent<Rotate>().interactable = false;
    item.removeBtn = make("Remove", &templ).addComponent<ui::Button>();
    templ.setActive(false);
    playList->playListItemTemplate = templ;
    playList->playListItemParent = content;

    musicObject = &make("Music");
    source = &musicObject->addComponent<audio::AudioSource>();
    player = &musicObject->addComponent<MusicPlayer>();
    events = &musicObject->addComponent<UIEvents>();
    playList->streamLoader = musicObject->addComponent<StreamLoader>();
    player->playList = *playList;
    player->musicClipNumber = label(engine, "Track Number", nullptr);
    number = player->musicClipNumber.get();
    player->playIcon = playIcon;
    player->pauseIcon = pauseIcon;
    player->loadingIcon = loadingIcon;
    // The order carries meaning: index 0 is for the loudest range and index 3 for silence or mute.
    for (std::size_t i = 0; i < 4; ++i) player->soundVolumeIcons.at(i) = icon("volume " + std::to_string(i));
    // Index 0 is the icon for off and index 1 the one for on.
    player->loopIcons = {icon("loop off"), icon("loop on")};
    player->shuffleIcons = {icon("shuffle off"), icon("shuffle on")};
    player->playButtonImage = make("Play Face").addComponent<ui::Image>();
    player->loopButtonImage = make("Loop Face").addComponent<ui::Image>();
    player->shuffleButtonImage = make("Shuffle Face").addComponent<ui::Image>();
    player->soundButtonImage = make("Sound Face").addComponent<ui::Image>();
    auto& bar = make("Download Bar").addComponent<ui::Image>();
    bar.type = ui::Image::Type::Filled;
    bar.setFillAmount(0.0f);
    player->downloadProgressImage = bar;
}

// Undoes the set-up in reverse. The mixer and the folder are members and go before the engine in
// the base class, so the engine has to let go of them here.
MusicFixture::~MusicFixture() {
    PlayListItem::www.reset();
    engine.withdraw<storage::DataFolder>(*dataFolder);
    engine.removeSystem(mixer);
    // With an error code a failed clean-up is ignored; an exception leaving a destructor would end
    // the program.
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

std::shared_ptr<MusicFixture::Clip> MusicFixture::track(const std::string& name, double seconds) {
    const auto path = dataDir / (name + ".wav");
    // Rounding keeps a product that falls just below a whole number from losing a frame; 0.5 s
    // gives 24000.
    const auto frames = static_cast<std::size_t>(std::llround(seconds * 48000));
    EXPECT_TRUE(audio_test::AudioTestFiles::write(path.string(), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000,
                                                  audio_test::AudioTestFiles::sine(2, 48000, frames, 440.0, 0.3)));
    auto clip = std::make_shared<Clip>();
    clip->name = name + ".wav";
    clip->url = "file://" + path.string();
    clip->audioType = 20;
    clip->audioClip = audio::AudioClip::fromFile(path.string());
    // A failed load is reported but does not stop the test here: the entry is still returned,
    // without audio.
    EXPECT_TRUE(clip->audioClip) << path;
    return clip;
}

// The name is used as given, while `track` adds ".wav" to it.
std::shared_ptr<MusicFixture::Clip> MusicFixture::stream(const std::string& name, const std::string& url,
                                                         int audioType) {
    auto clip = std::make_shared<Clip>();
    clip->name = name;
    clip->url = url;
    clip->audioType = audioType;
    clip->type = MusicPlayer::Type::URL;
    return clip;
}

// The clip is appended first, so the size minus one is its own index: the first entry of an empty
// player gets row 0. A second call goes on from there.
void MusicFixture::load(const std::vector<std::shared_ptr<Clip>>& clips) {
    for (const auto& clip : clips) {
        player->musicClips.push_back(clip);
        playList->AddNewItem(clip, static_cast<std::int32_t>(player->musicClips.size()) - 1);
    }
}

// A bad index throws, so the test fails with the number in the message and not by following a null
// pointer.
PlayListItem& MusicFixture::row(int index) const {
    PlayListItem* item = playList->GetItem(index);
    if (!item) throw std::out_of_range("no row " + std::to_string(index));
    return *item;
}

// Gives the object name and the number label of each row, as in "Item0=1. Item1=2.", so a row
// whose number does not fit its place shows up.
std::string MusicFixture::rowNames() const {
    std::string out;
    for (const auto& ref : playList->playListItems) {
        const PlayListItem& item = *ref;
        if (!out.empty()) out += " ";
        out += item.gameObject().name() + "=" + item.itemNumber->text;
    }
    return out;
}

// The track must be set up and playing before the call. Its end shows in one of three ways:
// another index, a silent source, or a time that went back, which is how a single looped track
// shows its restart. The limit of 6000 frames is 100 s at 60 frames a second; reaching it raises
// no failure, so the caller's checks have to notice.
void MusicFixture::playToEnd() {
    const std::int32_t index = player->currentClipIndex;
    double last = source->time();
    for (int i = 0; i < 6000; ++i) {
        stepFrames(1);
        if (player->currentClipIndex != index || !source->isPlaying() || source->time() < last) break;
        last = source->time();
    }
    // Labels and rows get two frames to catch up before the test reads them.
    stepFrames(2);
}

}  // namespace music_test
