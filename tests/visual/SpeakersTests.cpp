/*
 * Checks how Speakers turns a hand-written spectrum into one scale for its boxes. The fixture
 * links a Speakers to a manager and two boxes, then runs a frame to start them. Tests set the
 * fields, fill the bins, step once more, and compare the stored scale and the box transforms with
 * worked-out sums.
 */
#include "tests/support/EngineFixture.h"
#include "visual/Speakers.h"
#include "visual/SpectrumsManager.h"

#include <optional>
#include <vector>

namespace visual_test {
namespace {

// The manager has no audio source, so it never overwrites the samples the test writes.
class SpeakersTest : public testing_support::EngineFixture {
protected:
    SpectrumsManager* manager = nullptr;
    Speakers* speakers = nullptr;
    std::vector<core::GameObject*> boxes;

    SpeakersTest() {
        manager = &make("Bars").addComponent<SpectrumsManager>();
        manager->numberOfSamples = 64;
        auto& object = make("Speakers");
        speakers = &object.addComponent<Speakers>();
        speakers->specturmsManager = *manager;
        for (const char* name : {"Left", "Right"}) {
            boxes.push_back(&make(name));
            speakers->speakers.emplace_back(*boxes.back());
        }
        // A frame must run before a test calls setSamples, which overwrites the elements samples
        // already has and adds none.
        stepFrames(1);
    }

    void setSamples(float value) { std::fill(manager->samples.begin(), manager->samples.end(), value); }
    // The comparison is exact: x and y must both equal s while z stays at 1.
    void expectScale(float s) const {
        for (core::GameObject* box : boxes) EXPECT_EQ(box->transform().localScale(), glm::vec3(s, s, 1.0f));
    }
};

struct ScaleCase {
    int samplesNum;
    float scaleFactor;
    glm::vec2 range;
    float expected;
};

class SpeakersScaleTest : public SpeakersTest, public ::testing::WithParamInterface<ScaleCase> {};

// Every bin reads 0.1: the sum of samplesNum bins times the gain, clamped to the range.
TEST_P(SpeakersScaleTest, SumsTheLowBinsAndClamps) {
    const ScaleCase& c = GetParam();
    speakers->samplesNum = c.samplesNum;
    speakers->scaleFactor = c.scaleFactor;
    speakers->scaleRange = c.range;
    setSamples(0.1f);
    stepFrames(1);
    // Adding 0.1f many times gathers rounding error, hence the tolerance here; the boxes are then
    // compared exactly with the stored scale.
    EXPECT_NEAR(speakers->scale, c.expected, 1e-5f);
    expectScale(speakers->scale);
}

// With 0.1 in the bins, 15 of them give 1.5 and a gain of 2 gives 3.0. The range 2..3 lifts 1.5 to
// 2, 63 bins give 6.3 and are cut to 5, and zero bins give 0, which a lower bound of 0.5 lifts to
// 0.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpeakersScaleTest,
    ::testing::Values(ScaleCase{15, 1.0f, {0.0f, 10.0f}, 1.5f}, ScaleCase{15, 2.0f, {0.0f, 10.0f}, 3.0f},
                      ScaleCase{15, 1.0f, {0.0f, 0.0f}, 0.0f}, ScaleCase{15, 1.0f, {2.0f, 3.0f}, 2.0f},
                      ScaleCase{63, 1.0f, {0.0f, 5.0f}, 5.0f}, ScaleCase{0, 1.0f, {0.5f, 2.0f}, 0.5f},
                      ScaleCase{0, 1.0f, {0.0f, 2.0f}, 0.0f}));

TEST_F(SpeakersTest, ACountAtOrAboveTheSpectrumKeepsTheLastScale) {
    speakers->scaleRange = {0.0f, 10.0f};
    speakers->samplesNum = 10;
    setSamples(0.1f);
    stepFrames(1);
    ASSERT_NEAR(speakers->scale, 1.0f, 1e-5f);
    // The spectrum has 64 bins, so 64 is the first count refused. The samples rise to 0.5 so that
    // a fresh sum would differ from the kept 1.0: even ten bins would give 5.
    for (const int count : {64, 100}) {
        speakers->samplesNum = count;
        setSamples(0.5f);
        stepFrames(1);
        EXPECT_NEAR(speakers->scale, 1.0f, 1e-5f) << count;
        expectScale(speakers->scale);
    }
    // The kept value is still clamped by a range set later.
    speakers->scaleRange = {0.0f, 0.25f};
    stepFrames(1);
    expectScale(0.25f);
}

TEST_F(SpeakersTest, WithoutAManagerItSaysSoAndLeavesTheSpeakers) {
    auto& object = make("Lonely");
    auto& lonely = object.addComponent<Speakers>();
    auto& box = make("Box");
    box.transform().setLocalScale(glm::vec3(7.0f));
    lonely.speakers.emplace_back(box);
    // Three frames with one expected message show that the notice is not repeated on every update.
    stepFrames(3);
    EXPECT_EQ(log.countContaining("Spectrums Manager is undefined in <i>Lonely</i>"), 1);
    EXPECT_TRUE(log.contains(core::LogLevel::Info, "Spectrums Manager is undefined in <i>Lonely</i>"));
    EXPECT_EQ(box.transform().localScale(), glm::vec3(7.0f));
}

}  // namespace
}  // namespace visual_test
