/*
 * Checks how SpectrumsManager builds a row of bars under the container and sets their heights from
 * the spectrum. The scene comes from VisualFixture; tests change the manager's fields before
 * stepping frames, since set-up and height updates happen inside the frames. Some tests leave the
 * mixer silent to see the resting state, others play a tone placed on a known bin. The rest cover
 * reuse of existing bars, a changing count, more bars than bins and missing references.
 */
#include "VisualFixture.h"

#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace visual_test {
namespace {

using core::LogLevel;

class SpectrumsManagerTest : public VisualFixture {
protected:
    // Destroyed objects can still be listed among the children, so they are left out of the count.
    int liveChildren() const {
        int n = 0;
        for (const auto& c : container->children()) n += c->isDestroyed() ? 0 : 1;
        return n;
    }
};

TEST_F(SpectrumsManagerTest, SilenceBuildsTheBarsAtTheirMinimumHeight) {
    stepFrames(20);
    ASSERT_EQ(manager->spectrums.size(), 65u);
    ASSERT_EQ(liveChildren(), 65);
    ASSERT_EQ(manager->samples.size(), 4096u);
    // The spacing is 0.1 + 26.25 = 26.35, so bar 0 stands at x = -200 and bar 64 at -200 + 64 *
    // 26.35 = 1486.4.
    const float step = 0.1f + 0.07f * 375.0f;
    for (int i = 0; i < 65; ++i) {
        core::GameObject* bar = manager->spectrums.at(static_cast<std::size_t>(i)).get();
        ASSERT_TRUE(bar);
        // Names count from 1 while the list counts from 0, so bar 0 is Specturm1.
        EXPECT_EQ(bar->name(), "Specturm" + std::to_string(i + 1));
        EXPECT_EQ(bar->parent(), container);
        // The template is inactive, so a bar must be switched on after it is made from it.
        EXPECT_TRUE(bar->activeInHierarchy());
        EXPECT_EQ(bar->transform().localScale(), glm::vec3(0.1f, 0.02f, 1.0f));
        const glm::vec3 p = bar->transform().position();
        EXPECT_NEAR(p.x, -200.0f + step * static_cast<float>(i), 1e-3f);
        EXPECT_NEAR(p.y, -50.0f, 1e-4f);
        // The spawn point has z = 0 and the container z = 5: x and y come from the first, depth
        // from the second.
        EXPECT_NEAR(p.z, 5.0f, 1e-4f);
        // The template's size is 30 by 40, so this shows that the size is reset and not carried
        // over.
        EXPECT_EQ(bar->getComponent<ui::RectTransform>()->sizeDelta, glm::vec2(1.0f, 1.0f));
        EXPECT_EQ(bar->getComponent<ui::Image>()->color, glm::vec4(0.2f, 0.4f, 0.6f, 0.8f));
        EXPECT_FALSE(bar->getComponent<ui::Image>()->raycastTarget);
    }
    EXPECT_EQ(std::count(manager->samples.begin(), manager->samples.end(), 0.0f), 4096);
    EXPECT_EQ(log.count(LogLevel::Warning), 0);
}

class HeightFactorTest : public SpectrumsManagerTest, public ::testing::WithParamInterface<float> {};

// Bar i shows bin i: a tone on bin 20 lights it, and the bar carries the gain's sign.
TEST_P(HeightFactorTest, HeightIsTheSignedGainOfTheBinWithTheMinimumAsFloor) {
    const float factor = GetParam();
    manager->specturmHeightFactor = factor;
    manager->window = audio::Window::Hann;
    // 20 * 5.859375 = 117.1875 Hz falls on the centre of bin 20, which keeps the tone's energy
    // close to that bin.
    play(20 * kBinHz);
    stepFrames(20);
    // A factor of zero counts as positive, so its bars rest at +0.02.
    const float sign = factor < 0 ? -1.0f : 1.0f;
    EXPECT_EQ(manager->specturmHeightFactorSign, sign);
    EXPECT_EQ(manager->specturmHeightFactorAbs, std::fabs(factor));
    for (int i = 0; i < 65; ++i) {
        // The floor applies before the sign. With factor -4, a sample of 0.5 gives max(2.0, 0.02)
        // and a bar of -2.0, while a sample of 0.001 gives max(0.004, 0.02) and a bar of -0.02.
        const float expected =
            sign * std::max(std::fabs(factor) * manager->samples.at(static_cast<std::size_t>(i)), 0.02f);
        EXPECT_FLOAT_EQ(barHeight(i), expected) << i;
    }
    if (factor == 0.0f) {
        for (int i = 0; i < 65; ++i) EXPECT_EQ(barHeight(i), 0.02f) << i;
    } else {
        // The tone's amplitude is 0.5 and its bin reads about the same, so a factor of 4 gives a
        // bar near 2.
        EXPECT_NEAR(barHeight(20), sign * std::fabs(factor) * 0.5f, 0.05f);
        EXPECT_EQ(barHeight(60), sign * 0.02f);
    }
}

INSTANTIATE_TEST_SUITE_P(Factors, HeightFactorTest, ::testing::Values(4.0f, -4.0f, 0.0f));

// Bars are matched by name under the container. A matched bar keeps its position but gets the
// scale and colour of a new one, and the child count stays at 65 because none is added or
// replaced.
TEST_F(SpectrumsManagerTest, ExistingBarsAreReusedWhereTheyStand) {
    for (int i = 1; i <= 65; ++i) {
        auto& bar = make(("Specturm" + std::to_string(i)).c_str(), container);
        bar.addComponent<ui::Image>();
        bar.transform().setPosition({static_cast<float>(i), 7.0f, 1.0f});
        bar.transform().setLocalScale(glm::vec3(3.0f));
    }
    stepFrames(2);
    ASSERT_EQ(container->childCount(), 65u);
    for (int i = 0; i < 65; ++i) {
        core::GameObject& bar = container->child(static_cast<std::size_t>(i));
        EXPECT_EQ(manager->spectrums.at(static_cast<std::size_t>(i)).get(), &bar);
        EXPECT_EQ(bar.transform().position(), glm::vec3(static_cast<float>(i + 1), 7.0f, 1.0f));
        EXPECT_EQ(bar.transform().localScale(), glm::vec3(0.1f, 0.02f, 1.0f));
        EXPECT_EQ(bar.getComponent<ui::Image>()->color, glm::vec4(0.2f, 0.4f, 0.6f, 0.8f));
    }
}

// While the scene is edited every frame re-runs the set-up with the current count.
TEST_F(SpectrumsManagerTest, SetUpAgainFollowsTheCount) {
    manager->editing = true;
    stepFrames(1);
    ASSERT_EQ(liveChildren(), 65);
    // Kept to compare by address later: changing the count must leave the surviving bars as the
    // same objects.
    core::GameObject* first = container->findChild("Specturm1");

    manager->spectrumsNumber = 40;
    stepFrames(1);
    EXPECT_EQ(liveChildren(), 40);
    EXPECT_EQ(manager->spectrums.size(), 40u);
    EXPECT_TRUE(container->findChild("Specturm40"));
    for (int k = 41; k <= 65; ++k) EXPECT_FALSE(container->findChild("Specturm" + std::to_string(k))) << k;
    EXPECT_EQ(container->findChild("Specturm1"), first);

    manager->spectrumsNumber = 50;
    stepFrames(1);
    EXPECT_EQ(liveChildren(), 50);
    EXPECT_TRUE(container->findChild("Specturm50"));
    // A further frame with the same count must neither add nor remove bars, although set-up runs
    // again.
    stepFrames(1);
    EXPECT_EQ(liveChildren(), 50);
    EXPECT_EQ(container->findChild("Specturm1"), first);

    manager->spectrumsNumber = 0;
    stepFrames(1);
    EXPECT_EQ(liveChildren(), 0);
    EXPECT_TRUE(manager->spectrums.empty());
}

TEST_F(SpectrumsManagerTest, NoBarsForACountOfZero) {
    manager->spectrumsNumber = 0;
    stepFrames(3);
    EXPECT_TRUE(manager->spectrums.empty());
    // Destroyed children are counted here too, so this also rules out bars that were made and then
    // removed.
    EXPECT_EQ(container->childCount(), 0u);
    EXPECT_EQ(log.count(LogLevel::Error), 0);
}

// Bar 64 reads past a 64-bin spectrum: that frame's step ends there, the next one runs.
TEST_F(SpectrumsManagerTest, MoreBarsThanBinsEndsEachFrameAtTheLastBin) {
    manager->numberOfSamples = 64;
    manager->spectrumsNumber = 70;
    manager->window = audio::Window::Hann;
    // With 64 bins the transform has 128 points and a bin is 48000 / 128 = 375 Hz wide, so bin 10
    // is at 3750 Hz; kBinHz holds for 4096 bins only.
    play(10 * kRate / 128.0);
    stepFrames(20);
    // One error for each of the 20 frames: the failure ends that frame's step but does not disable
    // the script.
    EXPECT_EQ(log.count(LogLevel::Error), 20);
    EXPECT_GT(barHeight(10), 0.5f);
    for (int i = 64; i < 70; ++i) EXPECT_EQ(barHeight(i), 0.02f) << i;
}

struct MissingCase {
    const char* field;
    const char* line;
    std::size_t bars;
};

class MissingSettingTest : public SpectrumsManagerTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingSettingTest, WarnsOnceAndLeavesTheBarsStill) {
    const std::string field = GetParam().field;
    if (field == "audioSource") manager->audioSource = nullptr;
    if (field == "specturmTemplate") manager->specturmTemplate = nullptr;
    if (field == "spectrumParent") manager->spectrumParent = nullptr;
    // The tone plays on the fixture's own source even when the manager's reference is cleared, so
    // still bars are not just the result of silence.
    play(20 * kBinHz);
    stepFrames(20);
    EXPECT_EQ(log.countContaining(GetParam().line), 1);
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    ASSERT_EQ(manager->spectrums.size(), GetParam().bars);
    for (std::size_t i = 0; i < GetParam().bars; ++i) EXPECT_EQ(barHeight(static_cast<int>(i)), 0.02f);
}

// A missing source still lets all 65 bars be built, while a missing template or parent gives none.
// The field also names the case, and GoogleTest accepts only letters, digits and underscores
// there, without duplicates.
INSTANTIATE_TEST_SUITE_P(
    Fields, MissingSettingTest,
    ::testing::Values(MissingCase{"audioSource", "AudioSoruce is undefined in <i>Visualizer</i>", 65},
                      MissingCase{"specturmTemplate", "Spectrum template is undefined in <i>Visualizer</i>", 0},
                      MissingCase{"spectrumParent", "Spectrum parent is undefined in <i>Visualizer</i>", 0}),
    [](const auto& tested) { return std::string(tested.param.field); });

}  // namespace
}  // namespace visual_test
