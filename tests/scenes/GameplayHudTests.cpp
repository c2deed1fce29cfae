/*
 * Checks the driving interface of a loaded level: where its widgets lie on landscape and portrait
 * screens, what the speed read-out shows, how the red flash follows a loss of health, which car
 * the reset button reaches, and how the weather particles are shaped. Most tests enter a level
 * through the shared fixture, act on the car, a slider or a button, step the engine and then read
 * the components, since the interface catches up during a frame. The number format and the flash
 * curve are tested without a level.
 */
#include "tests/scenes/LevelRunFixture.h"

#include "game/CarRespawn.h"
#include "platform/core/Bindings.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/vehicle/VehicleController.h"
#include "scenes/ShownCarAction.h"
#include "scenes/SpeedReadout.h"
#include "scenes/WallFlash.h"

#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The read-outs, buttons and gauges of the driving interface that must never lie over one
// another. The drift streak and the start-of-level target cards come and go over the
// middle of the road and are left out.
const char* const kWidgets[] = {
    "PauseButton", "ResetButton",     "DriftStat",     "FlagStat",   "CheckpointStat", "Speaker", "health",
    "Minimap",     "MusicButtonSpot", "ControlButton", "WeatherOff", "Arrows",         "Pedals",  "Speed"};
// The widgets the speaker's beating cone is measured against; levels from 8 up must show all
// three.
const char* const kReadouts[] = {"DriftStat", "FlagStat", "CheckpointStat"};

// The first object of that name under `root`, wherever the interface put it.
core::GameObject* below(core::GameObject& root, const std::string& name) {
    // Depth first: a child's whole subtree is searched before its next sibling, so with equal
    // names the one in the earlier branch wins. The root itself is not compared, and null means
    // nothing was found.
    for (const auto& child : root.children()) {
        if (child->name() == name) return child.get();
        if (core::GameObject* found = below(*child, name)) return found;
    }
    return nullptr;
}

// The comparisons are strict, so widgets that merely touch do not overlap: one spanning x 0 to 10
// and one spanning 10 to 20 pass.
bool overlap(const ui::Rect& a, const ui::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string describe(const ui::Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + " x " +
           std::to_string(r.h) + ")";
}

struct Layout {
    const char* env;
    int level;
    int width;
    int height;
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.env << " " << l.level << " " << l.width << "x" << l.height; }

class HudLayout : public LevelRun, public ::testing::WithParamInterface<Layout> {};

TEST_P(HudLayout, NoWidgetCoversAnotherAndTheSpeakerNeverCoversAReadout) {
    const Layout& l = GetParam();
    // The size goes in before the scene is built, so the rectangles measured below belong to this
    // screen.
    ui.setScreenSize(l.width, l.height);
    ASSERT_NO_FATAL_FAILURE(enter(l.env, l.level));
    stepFrames(2);
    core::GameObject& play = *manager().game_play;
    if (l.level >= 8) {
        for (const char* readout : kReadouts)
            ASSERT_TRUE(below(play, readout)->activeInHierarchy()) << readout << ": a level with all three objectives";
    }

    struct Shown {
        std::string name;
        ui::Rect rect;
    };
    std::vector<Shown> shown;
    // Each widget has to exist in each level, but a hidden one takes no part in the layout and is
    // not collected.
    for (const char* name : kWidgets) {
        core::GameObject* o = below(play, name);
        ASSERT_NE(o, nullptr) << name;
        if (o->activeInHierarchy()) shown.push_back({name, o->getComponent<ui::RectTransform>()->screenRect()});
    }
    // Guards against passing with hardly anything on screen. Of the fourteen names one may be
    // hidden at level 8 and up; the smaller levels may hide two more, as they need not have all
    // three objectives.
    ASSERT_GE(shown.size(), l.level >= 8 ? 13u : 11u);
    for (const Shown& s : shown) {
        EXPECT_GT(s.rect.w, 10.0f) << s.name;
        EXPECT_GE(s.rect.x, 0.0f) << s.name << " inside the screen";
        EXPECT_GE(s.rect.y, 0.0f) << s.name;
        EXPECT_LE(s.rect.x + s.rect.w, static_cast<float>(l.width)) << s.name;
        EXPECT_LE(s.rect.y + s.rect.h, static_cast<float>(l.height)) << s.name;
    }
    // Starting at i + 1 compares each pair once and no widget with itself.
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(overlap(shown[i].rect, shown[j].rect))
                << shown[i].name << " " << describe(shown[i].rect) << " covers " << shown[j].name << " "
                << describe(shown[j].rect);

    // The speaker's cone at the top of its beat (1.3 times its size) stays off the read-outs.
    const ui::Rect cone = below(*below(play, "Speaker"), "Cone")->getComponent<ui::RectTransform>()->screenRect();
    // Growing about the centre by 1.3 puts each edge 0.65 of the size away from it. A cone 40 wide
    // centred at x = 100 then spans 74 to 126 instead of 80 to 120.
    const ui::Rect beat{cone.center().x - cone.w * 0.65f, cone.center().y - cone.h * 0.65f, cone.w * 1.3f,
                        cone.h * 1.3f};
    for (const char* readout : kReadouts) {
        core::GameObject& o = *below(play, readout);
        if (o.activeInHierarchy()) {
            EXPECT_FALSE(overlap(beat, o.getComponent<ui::RectTransform>()->screenRect())) << readout;
        }
    }
}

// Three environments, three levels and two screens give 18 layouts, and the two smaller levels
// bring them to 20.
std::vector<Layout> everyThreeObjectiveLevel() {
    std::vector<Layout> out;
    for (const char* env : {"snow", "jungle", "desert"})
        for (int level : {8, 9, 10})
            for (const glm::ivec2 screen : {glm::ivec2(1280, 720), glm::ivec2(720, 1280)})
                out.push_back({env, level, screen.x, screen.y});
    // And one of each of the smaller levels, where the speaker sits higher.
    out.push_back({"snow", 1, 1280, 720});
    out.push_back({"jungle", 6, 720, 1280});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Levels, HudLayout, ::testing::ValuesIn(everyThreeObjectiveLevel()),
                         [](const ::testing::TestParamInfo<Layout>& tested) {
                             // Gives names such as snow8_1280x720, which hold just the characters
                             // GoogleTest accepts.
                             return std::string(tested.param.env) + std::to_string(tested.param.level) + "_" +
                                    std::to_string(tested.param.width) + "x" + std::to_string(tested.param.height);
                         });

// 87.49 and 87.5 pin the rounding on both sides of the half. Converting NaN or infinity to an
// integer is undefined in C++, so the format has to turn them into a plain zero first, and a
// negative speed reads as zero too.
TEST(SpeedFormat, WholeKilometresPerHourAndNothingStrange) {
    EXPECT_EQ(SpeedReadout::format(0.0f), "0");
    EXPECT_EQ(SpeedReadout::format(0.4f), "0");
    EXPECT_EQ(SpeedReadout::format(87.49f), "87");
    EXPECT_EQ(SpeedReadout::format(87.5f), "88");
    EXPECT_EQ(SpeedReadout::format(-3.0f), "0");
    EXPECT_EQ(SpeedReadout::format(std::numeric_limits<float>::quiet_NaN()), "0");
    EXPECT_EQ(SpeedReadout::format(std::numeric_limits<float>::infinity()), "0");
}

TEST_F(LevelRun, TheSpeedReadoutFollowsTheShownCar) {
    // Car 3 rather than the first one, so a read-out tied to car 0 would fail.
    ASSERT_NO_FATAL_FAILURE(enter("desert", 2, 3));
    stepSeconds(1.0);
    auto& controller = *manager().Cars[3]->getComponent<vehicle::VehicleController>();
    const ui::Text& speed = *find("Speed/Value").getComponent<ui::Text>();
    EXPECT_EQ(speed.text, "0") << "parked on the line";
    controller.setInput(0.0f, 1.0f, 0.0f, false);
    stepSeconds(2.5);
    ASSERT_GT(controller.speedKmh(), 30.0f);
    // Equal only if the text was refreshed from the speed the car has after the last step; a
    // read-out lagging by a frame could differ by a whole number.
    EXPECT_EQ(speed.text, SpeedReadout::format(controller.speedKmh()));
    // Taken before the brakes go on; the test then asks for a drop of more than 10 km/h within a
    // second.
    const int top = std::stoi(speed.text);
    controller.setInput(0.0f, 0.0f, 1.0f, false);
    stepSeconds(1.0);
    EXPECT_EQ(speed.text, SpeedReadout::format(controller.speedKmh()));
    EXPECT_LT(std::stoi(speed.text), top - 10) << "braking";
}

TEST_F(LevelRun, AWallHitFlashesTheScreenEdgesRedForAboutAThirdOfASecond) {
    ASSERT_NO_FATAL_FAILURE(enter("snow", 4));
    stepSeconds(0.5);
    const ui::Image& glow = *find("game_play/WallFlash").getComponent<ui::Image>();
    EXPECT_FALSE(glow.raycastTarget);
    EXPECT_EQ(glow.color.a, 0.0f);
    ASSERT_EQ(&find("game_play").child(0), &glow.gameObject()) << "behind every other part of the interface";

    ui::Slider& health = *car().health;
    // A wall hit takes the level's healthval.
    health.setValue(health.value() - static_cast<float>(car().healthval));
    // No collision takes place here: the drop of the slider's value alone sets the flash off, and
    // one frame has to be enough.
    stepFrames(1);
    EXPECT_GT(glow.color.a, 0.7f) << "at once";
    EXPECT_GT(glow.color.r, 0.9f);
    stepSeconds(0.15);
    EXPECT_GT(glow.color.a, 0.0f);
    // Now 0.35 s and one frame past the hit, beyond the 0.3 s at which the curve reaches zero.
    stepSeconds(0.2);
    EXPECT_EQ(glow.color.a, 0.0f) << "gone by 0.4 s";

    // Healing is no hit.
    health.setValue(health.value() + 5.0f);
    // Short enough that a flash wrongly started by the rise would still be visible, as one is 0.15
    // s after a hit.
    stepSeconds(0.05);
    EXPECT_EQ(glow.color.a, 0.0f);
}

TEST(WallFlashCurve, BrightAtOnceThenGoneWithinAThirdOfASecond) {
    // A bare component on no object is enough, because the curve takes the time since the hit as
    // an argument. Times before the hit or long after it have to give zero as well.
    WallFlash flash;
    EXPECT_FLOAT_EQ(flash.alphaAt(0.0f), flash.peakAlpha);
    EXPECT_LT(flash.alphaAt(0.15f), flash.peakAlpha);
    EXPECT_GT(flash.alphaAt(0.15f), 0.0f);
    EXPECT_EQ(flash.alphaAt(0.3f), 0.0f);
    EXPECT_EQ(flash.alphaAt(5.0f), 0.0f);
    EXPECT_EQ(flash.alphaAt(-1.0f), 0.0f);
    // Walks the curve in steps of 0.01 s and lets no value exceed the one before it, save for
    // rounding, so the flash cannot flicker on its way out.
    float previous = flash.peakAlpha;
    for (float t = 0.0f; t < 0.3f; t += 0.01f) {
        EXPECT_LE(flash.alphaAt(t), previous + 1e-6f) << t;
        previous = flash.alphaAt(t);
    }
}

// Stands in for the script a button reaches on the shown car.
class ResetProbe : public core::ScriptOf<ResetProbe> {
public:
    // The part before the dot in an operation such as "ResetProbe.Reset" has to match this name,
    // and the part after it the name bound below.
    static constexpr std::string_view kClassName = "ResetProbe";
    static void bind(core::Bindings& b) { b.add("Reset", &ResetProbe::Reset); }
    int calls = 0;
    void Reset() { ++calls; }
};

TEST_F(LevelRun, TheResetButtonPutsTheShownCarBackOnTheRoadAndOnlyThatCar) {
    ASSERT_NO_FATAL_FAILURE(enter("jungle", 2, 4));
    core::GameObject& button = find("game_play/ResetButton");
    auto& action = *button.getComponent<ShownCarAction>();
    EXPECT_EQ(action.operation, "CarRespawn.ResetToRoad");
    stepSeconds(0.5);
    ASSERT_TRUE(ui.press(button));
    stepFrames(1);
    const auto& road = *manager().Cars[4]->getComponent<CarRespawn>();
    EXPECT_EQ(road.respawns(), 1);
    EXPECT_EQ(road.lastReason(), "reset");
    // Car 0 is in the scene but not shown, so a button wired to a fixed car instead of the shown
    // one is caught here.
    EXPECT_EQ(manager().Cars[0]->getComponent<CarRespawn>()->respawns(), 0);

    // Changed while the scene runs: the button has to follow the operation it holds at the time of
    // the press. Probes on both cars then show which of them was called.
    action.operation = "ResetProbe.Reset";
    auto& shown = manager().Cars[4]->addComponent<ResetProbe>();
    auto& hidden = manager().Cars[0]->addComponent<ResetProbe>();
    stepFrames(1);
    ASSERT_TRUE(ui.press(button));
    stepFrames(1);
    EXPECT_EQ(shown.calls, 1);
    EXPECT_EQ(hidden.calls, 0);

    // A car without the script: said once, nothing breaks.
    action.operation = "NoSuchScript.Reset";
    ASSERT_TRUE(ui.press(button));
    // The second press repeats the failure; the count of one below shows that it is not logged
    // again.
    ASSERT_TRUE(ui.press(button));
    stepFrames(1);
    EXPECT_EQ(log.countContaining("has no NoSuchScript script"), 1);
    EXPECT_EQ(log.count(core::LogLevel::Error), 0);
}

TEST_F(LevelRun, JungleRainFallsAsStreaksWhileSnowAndMistStayRound) {
    ASSERT_NO_FATAL_FAILURE(enter("jungle", 1));
    using Shape = render::ParticleEmitter::Shape;
    // The effects for snow and mist hang under the camera in a jungle level too, so one loaded
    // level is enough to check all six.
    const std::vector<std::pair<const char*, Shape>> expected{{"Rain", Shape::Streak},    {"HeavyRain", Shape::Streak},
                                                              {"Mist", Shape::Round},     {"Snowfall", Shape::Round},
                                                              {"Blizzard", Shape::Round}, {"Sparkle", Shape::Round}};
    for (const auto& [name, shape] : expected) {
        core::GameObject& effect = find("CarCamera1/" + std::string(name));
        const auto& emitter = *effect.getComponent<render::ParticleEmitter>();
        EXPECT_EQ(emitter.shape, shape) << name;
        if (shape == Shape::Streak) {
            EXPECT_LT(emitter.startSize, 0.05f) << name << ": thin";
            EXPECT_LT(emitter.startColor.a, 0.6f) << name << ": see-through";
            // A streak's length is the distance covered in streakSeconds, and it has to be more
            // than ten times its width: a drop 0.04 wide must be drawn longer than 0.4.
            EXPECT_GT(emitter.startSpeed * emitter.streakSeconds, 10.0f * emitter.startSize) << name << ": long";
        }
    }
}

}  // namespace
