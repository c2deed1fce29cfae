/*
 * Runs the music panel with a real player, real sound files and a device that makes no sound, then
 * reads the results back from the player and the rows. A test first sets up the interface, with
 * useUi for taps alone or openWindow for drawing, and then calls buildAndPlay, which writes the
 * tracks, fills the player and its list together and starts the third. After that, taps go to
 * controls found by their path under the panel. The player's static state is cleared in
 * buildAndPlay, so one test does not carry over into the next.
 */
#include "tests/support/ArtifactDir.h"
#include "tests/render/GlFixture.h"

#include "AudioTestFiles.h"
#include "music/MusicInfoManager.h"
#include "music/MusicPlayer.h"
#include "music/MusicTime.h"
#include "music/PlayList.h"
#include "music/PlayListItem.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/MusicPanel.h"
#include "scenes/UiKit.h"

#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

namespace {

using testing_support::artifactDir;

using audio_test::AudioTestFiles;

struct TrackInfo {
    const char* name;
    double seconds;
};

// Song-length tracks, kept small: 4 kHz, 8-bit, mono.
constexpr TrackInfo kTracks[] = {{"Neon Highway", 204}, {"Glacier Run", 187}, {"Jungle Heat", 215},
                                 {"Dune Sprint", 176},  {"Afterglow", 243},   {"Final Lap", 198}};
// At one byte a sample, a track of 204 seconds takes 816,000 bytes, and the six together, 1223
// seconds, just under 5 MB.
constexpr int kRate = 4000;

// The panel on a music object holding six real tracks, with the third set up and playing.
class MusicPanelTest : public GlFixture {
protected:
    audio::NullAudioDevice device{48000, 2};
    // Declared after the device it plays into, so it is built later and destroyed earlier.
    audio::Mixer mixer{device};
    core::GameObject* music = nullptr;
    core::GameObject* panel = nullptr;
    MusicPlayer* player = nullptr;

    // Added here and removed in the destructor, so the mixer is in the engine before a test body
    // starts and stays until TearDown has finished.
    MusicPanelTest() { engine.addSystem(mixer); }
    ~MusicPanelTest() override {
        engine.removeSystem(mixer);
        // With an error code, remove_all reports trouble instead of throwing out of a destructor.
        // The result is ignored, so files that can't be removed don't fail a test.
        std::error_code ec;
        std::filesystem::remove_all(folder(), ec);
    }

    static std::filesystem::path folder() { return std::filesystem::path(AudioTestFiles::scratchPath("")); }

    // Taps without a GL context: layout and pointer events only.
    void useUi(int width, int height) {
        uiSystem = std::make_unique<ui::UiSystem>(engine);
        uiSystem->setScreenSize(width, height);
        engine.addSystem(*uiSystem);
    }

    void buildAndPlay() {
        // Both are static and would still hold what an earlier test in the same process left in
        // them.
        MusicPlayer::prevURL = -1;
        PlayListItem::www.reset();
        music = &make("Music");
        panel = &MusicPanel::build(engine, *music);
        player = music->getComponent<MusicPlayer>();
        ASSERT_NE(player, nullptr);
        // One frame passes between building the panel and filling its list.
        stepFrames(1);
        PlayList& view = *player->playList;
        for (const TrackInfo& t : kTracks) {
            const std::string path = AudioTestFiles::scratchPath(std::string(t.name) + ".wav");
            const auto frames = static_cast<std::size_t>(t.seconds * kRate);
            ASSERT_TRUE(AudioTestFiles::write(path, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, kRate,
                                              AudioTestFiles::sine(1, kRate, frames, 330.0, 0.2)));
            auto clip = std::make_shared<MusicPlayer::MusicClip>();
            clip->name = t.name;
            clip->url = "file://" + path;
            clip->audioType = 20;
            clip->audioClip = audio::AudioClip::fromFile(path);
            ASSERT_TRUE(clip->audioClip) << path;
            player->musicClips.push_back(clip);
            // The row gets its clip's index in musicClips, which is the new size less one: 0 for
            // the first track, 5 for the last. Clip and row are added in the same pass to keep the
            // two lists in step.
            view.AddNewItem(clip, static_cast<std::int32_t>(player->musicClips.size()) - 1);
        }
        // The index counts from 0, so 2 is "Jungle Heat", which the panel shows as 3/6.
        player->SetUpMusicAudioClip(2, true);
        // Past the title's swap animation.
        stepSeconds(1.25);
    }

    core::GameObject& control(const std::string& path) const {
        core::GameObject* o = panel->findChild(path);
        if (!o) throw std::runtime_error("no control " + path);
        return *o;
    }
    // The rows are named by their current position, so after a removal the same index can mean
    // another track.
    core::GameObject& row(int index) const { return control("Card/PlayList/Content/Item" + std::to_string(index)); }
    std::string number() const { return player->musicClipNumber->text; }
    double position() const { return player->audioSource->time() / player->currentAudioClip->lengthSeconds(); }

    void tap(core::GameObject& element) {
        ASSERT_TRUE(uiSystem->press(element)) << element.path();
        stepFrames(1);
    }

    // Each row as "Name=number[*]", * where its cover shows.
    std::string rows() const {
        std::string out;
        for (const auto& child : control("Card/PlayList/Content").children()) {
            // A removed row can still be among the children, marked as destroyed; counting it
            // would list a track that is gone.
            if (child->isDestroyed()) continue;
            const PlayListItem& item = *child->getComponent<PlayListItem>();
            // The number's text brings its own full stop, so the third row, when selected, reads
            // "Item2=3.*".
            out += (out.empty() ? "" : " ") + child->name() + "=" + item.itemNumber->text +
                   (item.cover->gameObject().activeSelf() ? "*" : "");
        }
        return out;
    }
};

// One control and its effect. read turns the part of the player's state that matters into text,
// and that text must equal before ahead of the tap and after behind it.
struct ControlCase {
    const char* name;
    const char* path;
    // What the control changes, read from the player.
    std::function<std::string(const MusicPlayer&)> read;
    std::string before;
    std::string after;
    // Left empty when the freshly started player is already in the right state for the tap.
    std::function<void(MusicPlayer&)> prepare = nullptr;
};

void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }

// Gives the position of the shown sprite in faces, so a case can name an icon by number. Sprites
// are compared by identity, and "?" means the image shows none of them.
std::string face(const core::Ref<ui::Image>& image, const std::vector<std::shared_ptr<ui::Sprite>>& faces) {
    for (std::size_t i = 0; i < faces.size(); ++i)
        if (image->sprite == faces[i]) return std::to_string(i);
    return "?";
}

// The button shows what a tap would do: face 0, the play icon, while stopped, and face 1, the
// pause icon, while playing. Joining both in one text catches a button whose icon doesn't follow
// the player.
std::string transport(const MusicPlayer& p) {
    return std::string(p.IsPlaying() ? "playing" : "stopped") + " face " +
           face(p.playButtonImage, {p.playIcon, p.pauseIcon});
}

class PanelControl : public MusicPanelTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(PanelControl, TapReachesThePlayerThroughItsBinding) {
    const ControlCase& c = GetParam();
    useUi(1280, 720);
    ASSERT_NO_FATAL_FAILURE(buildAndPlay());
    // The added frame lets the interface follow the prepared state before it is read.
    if (c.prepare) {
        c.prepare(*player);
        stepFrames(1);
    }
    // Without this check, a case whose state already matched after would pass though the tap did
    // nothing.
    EXPECT_EQ(c.read(*player), c.before);
    ASSERT_NO_FATAL_FAILURE(tap(control(c.path)));
    EXPECT_EQ(c.read(*player), c.after) << logText();
}

// The cases start from the state buildAndPlay leaves: third track playing, loop on, shuffle off,
// sound at full level. Stop differs from Play in that the track must also be back at exactly 0.
// For Next and Previous, shuffle being off is what makes 4/6 and 2/6 predictable.
INSTANTIATE_TEST_SUITE_P(
    Controls, PanelControl,
    ::testing::Values(
        ControlCase{"Play", "Card/NowPlaying/Transport/PlayButton", transport, "playing face 1", "stopped face 0"},
        ControlCase{"Next", "Card/NowPlaying/Transport/NextButton",
                    [](const MusicPlayer& p) { return p.musicClipNumber->text; }, "3/6", "4/6"},
        ControlCase{"Previous", "Card/NowPlaying/Transport/PreviousButton",
                    [](const MusicPlayer& p) { return p.musicClipNumber->text; }, "3/6", "2/6"},
        ControlCase{"Stop", "Card/NowPlaying/Volume/StopButton",
                    [](const MusicPlayer& p) { return transport(p) + (p.audioSource->time() == 0.0 ? " at 0" : ""); },
                    "playing face 1", "stopped face 0 at 0"},
        ControlCase{"Loop", "Card/NowPlaying/Transport/LoopButton",
                    [](const MusicPlayer& p) {
                        return std::to_string(p.isLoop()) + " face " +
                               face(p.loopButtonImage, {p.loopIcons[0], p.loopIcons[1]});
                    },
                    "1 face 1", "0 face 0"},
        ControlCase{"Shuffle", "Card/NowPlaying/Transport/ShuffleButton",
                    [](const MusicPlayer& p) {
                        return std::to_string(p.isShuffle()) + " face " +
                               face(p.shuffleButtonImage, {p.shuffleIcons[0], p.shuffleIcons[1]});
                    },
                    "0 face 0", "1 face 1"},
        ControlCase{"Mute", "Card/NowPlaying/Volume/SoundButton",
                    [](const MusicPlayer& p) {
                        // The face is an index into soundVolumeIcons: 0 while sounding at full
                        // level, 3 once muted.
                        return std::to_string(p.Muted()) + " face " +
                               face(p.soundButtonImage, {p.soundVolumeIcons.begin(), p.soundVolumeIcons.end()});
                    },
                    "0 face 0", "1 face 3"},
        // A tap in the middle of the volume bar unmutes and sets half volume.
        ControlCase{"Volume", "Card/NowPlaying/Volume/SoundLevelSlider",
                    [](const MusicPlayer& p) {
                        std::ostringstream s;
                        s << p.Muted() << " at " << p.soundLevelSlider->value();
                        return s.str();
                    },
                    "1 at 1", "0 at 0.5", [](MusicPlayer& p) { p.MuteAudioClip(); }},
        // A tap in the middle of the position bar seeks there and lets the player move the bar again.
        ControlCase{"Seek", "Card/NowPlaying/MusicSlider",
                    [](const MusicPlayer& p) {
                        std::ostringstream s;
                        // One decimal hides the time that passes in the meantime: about 1.25 of
                        // 215 seconds is 0.006 and prints as 0.0, and a frame after the seek still
                        // prints 0.5. The flag has to be 0 again, or the player would leave the
                        // bar to the finger.
                        s.precision(1);
                        s << std::fixed << p.audioSource->time() / p.currentAudioClip->lengthSeconds() << " held "
                          << p.clickBeganOnMusicSlider;
                        return s.str();
                    },
                    "0.0 held 0", "0.5 held 0"}),
    [](const ::testing::TestParamInfo<ControlCase>& tested) { return std::string(tested.param.name); });

TEST_F(MusicPanelTest, RowsAreNumberedAndOnlyTheSelectedOneShowsItsCover) {
    useUi(1280, 720);
    ASSERT_NO_FATAL_FAILURE(buildAndPlay());
    EXPECT_EQ(rows(), "Item0=1. Item1=2. Item2=3.* Item3=4. Item4=5. Item5=6.");
    EXPECT_EQ(row(4).findChild("Name")->getComponent<ui::Text>()->text, "Afterglow");
    // 243 seconds are 4 minutes and 3 seconds.
    EXPECT_EQ(row(4).findChild("Length")->getComponent<ui::Text>()->text, "04:03");
    // The template stays hidden, beside the rows.
    EXPECT_FALSE(control("Card/PlayList/Row Template").activeSelf());

    // Each row's play button acts on its own row, though all were cloned from one template.
    ASSERT_NO_FATAL_FAILURE(tap(*row(4).findChild("PlayDisc/PlayButton")));
    EXPECT_EQ(number(), "5/6");
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(rows(), "Item0=1. Item1=2. Item2=3. Item3=4. Item4=5.* Item5=6.");
    // The row is now the current track, so a second tap on its button stops it instead of starting
    // it over.
    ASSERT_NO_FATAL_FAILURE(tap(*row(4).findChild("PlayDisc/PlayButton")));
    EXPECT_FALSE(player->IsPlaying());

    // Removes a row above the selected one, so the rows below move up: "Afterglow" goes from Item4
    // with number 5 to Item3 with number 4 and must take its cover along.
    ASSERT_NO_FATAL_FAILURE(tap(*row(0).findChild("RemoveButton")));
    stepFrames(1);
    EXPECT_EQ(rows(), "Item0=1. Item1=2. Item2=3. Item3=4.* Item4=5.");
    // Shows that the cover stayed with its track and not just with a number.
    EXPECT_EQ(row(3).findChild("Name")->getComponent<ui::Text>()->text, "Afterglow");
}

TEST_F(MusicPanelTest, DrawsOverTheGameWithTheTrackPlaying) {
    // The window brings its own interface system, so useUi is not called here.
    ASSERT_NO_FATAL_FAILURE(openWindow(1280, 720));
    // A stand-in for the HUD: a bright canvas under the panel.
    core::GameObject& hud = make("HUD");
    hud.addComponent<ui::RectTransform>().stretch();
    hud.addComponent<ui::Canvas>();
    UiKit::image(UiKit::fill(engine, "Glare", hud), glm::vec4(1.0f, 0.2f, 0.1f, 1.0f));
    ASSERT_NO_FATAL_FAILURE(buildAndPlay());
    EXPECT_EQ(number(), "3/6");
    // The 1.25 seconds played are cut to whole seconds, and 215 seconds are 3:35.
    EXPECT_EQ(player->musicTime->timeText->text, "00:01 / 03:35");
    const MusicInfoManager& info = *control("Card/NowPlaying/Music Info").getComponent<MusicInfoManager>();
    // Set by the swap animation's midpoint event; the animation has played out.
    EXPECT_EQ(info.musicName->text, "Jungle Heat");
    EXPECT_EQ(info.musicIcon->color.a, 1.0f);
    EXPECT_EQ(info.musicInfoAnimator->currentState(), "Idle");

    ASSERT_NO_FATAL_FAILURE(draw());
    std::string error;
    ASSERT_TRUE(render::Screenshot::save(artifactDir() / "music-panel.png", size, &error)) << error;

    // The card covers the HUD; outside it the HUD shows dimmed.
    const ui::Image& card = *control("Card").getComponent<ui::Image>();
    // A point 16 pixels in from the card's left edge, at half its height, where the plain card
    // colour is expected.
    const glm::vec2 inside{card.screenRect().x + 16.0f, card.screenRect().center().y};
    EXPECT_LE(distance(at(inside), rgb(glm::vec3(card.color))), 3);
    const glm::ivec3 outside = at(4, 4);
    // The HUD is strong red, so red must still lead green by more than 20, while staying under 160
    // shows that it has been darkened.
    EXPECT_GT(outside.r, outside.g + 20);
    EXPECT_LT(outside.r, 160);
    // The selected row stands out from the others.
    auto rowColour = [&](int index) {
        // Both coordinates are relative to the row, so the same spot is compared in different
        // rows.
        const ui::Rect r = *uiSystem->rectOf(row(index));
        return at(glm::vec2(r.x + r.w * 0.62f, r.y + 6.0f));
    };
    EXPECT_GT(distance(rowColour(2), rowColour(3)), 20);
    // Rows 1 and 3 are both unselected and must match almost exactly, which ties the difference
    // above to the selection and not to the row's place in the list.
    EXPECT_LE(distance(rowColour(1), rowColour(3)), 2);
}

}  // namespace
