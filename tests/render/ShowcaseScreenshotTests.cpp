/*
 * Draws the showcase scene at three window sizes and compares pixels with what the scene's own
 * components say should be there. SetUp() opens the window, loads the scene and keeps the camera's
 * matrix; project() and rayThrough() then turn world points into pixels and pixels into
 * directions. Expected colours are read from the live components, so a change of colour in the
 * scene carries over to them. Snow is off during the colour checks, because flakes could land on
 * the sampled pixels. The picture is also saved as a PNG in the artifact directory and read back.
 */
#include "tests/support/ArtifactDir.h"
#include "tests/render/GlFixture.h"

#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "scenes/ShowcaseScene.h"

#include <cstdlib>
#include <filesystem>

namespace {

using testing_support::artifactDir;

struct Screen {
    int width;
    int height;
    const char* file;
};

// gtest finds this through the namespace of its argument, so it has to stay beside Screen.
void PrintTo(const Screen& s, std::ostream* os) { *os << s.width << "x" << s.height; }

// GlFixture already brings gtest's Test base, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second one.
class Showcase : public GlFixture, public ::testing::WithParamInterface<Screen> {
protected:
    void SetUp() override {
        // A fatal failure in a helper only returns from that helper; the wrapper makes SetUp()
        // stop as well.
        ASSERT_NO_FATAL_FAILURE(openWindow(GetParam().width, GetParam().height));
        engine.scenes().registerScene(0, "Showcase", buildShowcaseScene);
        ASSERT_TRUE(engine.scenes().loadNow(0));
        stepFrames(3);
        camera = engine.find("Main Camera")->getComponent<render::Camera>();
        environment = engine.findObjectOfType<render::Environment>();
        ASSERT_TRUE(camera && environment && environment->sky);
        const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
        // Worked out once for the whole test: moving the camera or resizing the window afterwards
        // would leave project() and rayThrough() out of date.
        viewProjection = camera->projectionMatrix(aspect) * camera->viewMatrix();
    }

    core::GameObject& find(const char* path) {
        core::GameObject* o = engine.findByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }

    // Window pixel of a world point; false when it is behind the camera or off screen.
    bool project(glm::vec3 world, glm::vec2& pixel) const {
        const glm::vec4 c = viewProjection * glm::vec4(world, 1.0f);
        // Dividing by a negative w would mirror points behind the camera into the picture, and 0
        // cannot be divided by.
        if (c.w <= 0.0f) return false;
        const glm::vec2 ndc = glm::vec2(c) / c.w;
        // Window rows count down from the top while ndc.y points up, hence the flip: in 1280 x
        // 720, ndc (0, 0.5) is pixel (640, 180).
        pixel = {(ndc.x + 1.0f) * 0.5f * static_cast<float>(size.x),
                 (1.0f - ndc.y) * 0.5f * static_cast<float>(size.y)};
        // The upper limits are strict, so the truncated position can index the pixel buffer. For
        // an off-screen point the pixel has been written even though the result is false.
        return pixel.x >= 0 && pixel.y >= 0 && pixel.x < static_cast<float>(size.x) &&
               pixel.y < static_cast<float>(size.y);
    }

    // The world direction through the centre of a window pixel.
    glm::vec3 rayThrough(glm::vec2 pixel) const {
        // Undoes the mapping in project(), with 0.5 added for the pixel's centre: row 0 of 720
        // gives y = 1 - 0.5 / 720 x 2 = 0.9986.
        const glm::vec2 ndc{(pixel.x + 0.5f) / static_cast<float>(size.x) * 2.0f - 1.0f,
                            1.0f - (pixel.y + 0.5f) / static_cast<float>(size.y) * 2.0f};
        const glm::mat4 inverse = glm::inverse(viewProjection);
        // Two depths on the same line of sight, each divided by its own w; their difference points
        // away from the camera.
        const glm::vec4 a = inverse * glm::vec4(ndc, -1.0f, 1.0f);
        const glm::vec4 b = inverse * glm::vec4(ndc, 0.0f, 1.0f);
        return glm::normalize(glm::vec3(b) / b.w - glm::vec3(a) / a.w);
    }

    // Goes by whole rectangles, so the see-through parts of a graphic count as covered too.
    bool underUi(glm::vec2 p) const {
        for (const ui::Graphic* g : engine.findObjectsOfType<ui::Graphic>())
            if (g->screenRect().contains(p)) return true;
        return false;
    }

    // These stay null until SetUp() has loaded the scene.
    render::Camera* camera = nullptr;
    render::Environment* environment = nullptr;
    glm::mat4 viewProjection{1.0f};
};

TEST_P(Showcase, RendersSkyFogUiAndSnowWhereTheSceneSaysTheyAre) {
    core::GameObject& snow = find("Snow");
    snow.setActive(false);
    ASSERT_NO_FATAL_FAILURE(draw());
    // A copy, because the later draw with snow replaces the pixels.
    const std::vector<std::uint8_t> clear = pixels;

    // Sky: the top row shows the gradient's colour for that direction, far from the horizon's.
    const glm::vec2 top{static_cast<float>(size.x / 2), 0.0f};
    ASSERT_FALSE(underUi(top));
    const glm::ivec3 skyTop = rgb(environment->sky->gradientColor(rayThrough(top)));
    EXPECT_LE(distance(at(top), skyTop), 3) << at(top) << " vs " << skyTop;
    // Makes sure the check above can tell the gradient from a sky filled with the horizon's colour
    // alone.
    EXPECT_GT(distance(at(top), rgb(environment->sky->horizonColor)), 40);

    // Fog: grass far away is nearly the fog colour, grass nearby is not.
    glm::vec2 near{}, far{};
    // Both points lie at y = 0 and have to project into the portrait window as well as the wide
    // ones.
    ASSERT_TRUE(project({-4.5f, 0.0f, -2.0f}, near));
    ASSERT_TRUE(project({-20.0f, 0.0f, 140.0f}, far));
    ASSERT_FALSE(underUi(near));
    ASSERT_FALSE(underUi(far));
    const glm::ivec3 fog = rgb(environment->fogColor);
    EXPECT_LT(distance(at(far), fog), distance(at(near), fog)) << "far " << at(far) << " near " << at(near);
    EXPECT_LE(distance(at(far), fog), 12);
    EXPECT_GE(distance(at(near), fog), 60);

    // The button's middle, between its badge and its label, shows the button's colour.
    core::GameObject& buttonObject = find("Canvas/Play Button");
    const ui::Image& buttonImage = *buttonObject.getComponent<ui::Image>();
    const glm::vec2 middle = buttonImage.screenRect().center();
    // A see-through button would mix with what lies behind it, and the plain colour comparison
    // would not hold.
    ASSERT_EQ(buttonImage.color.a, 1.0f);
    EXPECT_LE(distance(at(middle), rgb(glm::vec3(buttonImage.color))), 2) << at(middle);

    // The slider's fill colour runs up to its value, its background after.
    core::GameObject& sliderObject = find("**/Volume Slider");
    const ui::Slider& slider = *sliderObject.getComponent<ui::Slider>();
    const ui::Rect track = sliderObject.getComponent<ui::Image>()->screenRect();
    const glm::ivec3 fillColor = rgb(glm::vec3(slider.fillRect->gameObject().getComponent<ui::Image>()->color));
    const glm::ivec3 trackColor = rgb(glm::vec3(sliderObject.getComponent<ui::Image>()->color));
    const float value = slider.normalizedValue();
    const float row = track.center().y;
    // Sampling stays a tenth of the track away from the value on both sides: at 0.6 the fill is
    // read below 0.5 and the background from 0.7 on. A value below 0.16 would leave this loop with
    // nothing to check, and one above 0.85 the next loop.
    for (float t = 0.06f; t < value - 0.1f; t += 0.02f)
        EXPECT_LE(distance(at({track.x + t * track.w, row}), fillColor), 2) << "fill at " << t;
    for (float t = value + 0.1f; t < 0.95f; t += 0.02f)
        EXPECT_LE(distance(at({track.x + t * track.w, row}), trackColor), 2) << "background at " << t;

    // The health bar's fill stops at its fill amount.
    const ui::Image& health = *find("Canvas/Health Bar/Fill").getComponent<ui::Image>();
    const ui::Rect bar = health.screenRect();
    const glm::ivec3 healthColor = rgb(glm::vec3(health.color));
    // Stays -1 when no edge is found, which then fails the comparison below.
    int end = -1;
    // The scan starts 40% along the bar, so the scene's fill amount has to be above 0.4.
    for (int x = static_cast<int>(bar.x + 0.4f * bar.w); x < static_cast<int>(bar.x + bar.w); ++x) {
        if (distance(at(x, static_cast<int>(bar.center().y)), healthColor) > 30) {
            end = x;
            break;
        }
    }
    EXPECT_NEAR(static_cast<float>(end), bar.x + health.fillAmount() * bar.w, 2.0f);

    // The title's letters: pixels of the text colour, but not a solid block.
    const ui::Text& title = *find("Canvas/Title").getComponent<ui::Text>();
    const ui::Rect r = title.screenRect();
    const glm::ivec3 ink = rgb(glm::vec3(title.color));
    int inked = 0;
    int total = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y) {
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
            ++total;
            if (distance(at(x, y), ink) <= 8) ++inked;
        }
    }
    // Between 2% and 50% of the rectangle: too few pixels would mean no readable text, too many a
    // filled block.
    EXPECT_GT(inked, total / 50) << inked << " of " << total;
    EXPECT_LT(inked, total / 2);

    // Snow: where a nearby flake projects, the picture turns whiter than without the snow.
    snow.setActive(true);
    ASSERT_NO_FATAL_FAILURE(draw());
    const auto& flakes = snow.getComponent<render::ParticleEmitter>()->particles();
    ASSERT_GT(flakes.size(), 500u);
    const glm::vec3 eye = camera->gameObject().transform().position();
    int seen = 0;
    int whiter = 0;
    for (const render::Particle& p : flakes) {
        glm::vec2 px{};
        // Flakes far off, outside the window or within a UI rectangle cannot be relied on to show,
        // so they do not count.
        if (glm::distance(p.position, eye) > 15.0f || !project(p.position, px) || underUi(px)) continue;
        ++seen;
        // Four bytes a pixel, row by row: in a 1280 wide window pixel (10, 2) starts at (2 x 1280
        // + 10) x 4 = 10280.
        const std::size_t i =
            (static_cast<std::size_t>(px.y) * static_cast<std::size_t>(size.x) + static_cast<std::size_t>(px.x)) * 4;
        const int before = clear[i] + clear[i + 1] + clear[i + 2];
        const glm::ivec3 after = at(px);
        // The sum of three channels can reach 765, so 30 is a small rise that a faint flake can
        // still make.
        if (after.x + after.y + after.z > before + 30) ++whiter;
    }
    ASSERT_GT(seen, 10);
    // More than 60% in whole numbers: of 50 flakes, 31 are enough (310 > 300) and 30 are not.
    EXPECT_GT(whiter * 10, seen * 6) << whiter << " of " << seen << " flakes show";

    // The file on disk is the picture.
    const std::filesystem::path file = artifactDir() / GetParam().file;
    std::string error;
    // No other draw may come between the last one and this, since the file is compared with those
    // pixels byte for byte.
    ASSERT_TRUE(render::Screenshot::save(file, size, &error)) << error;
    const auto saved = ui::Sprite::load(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(glm::ivec2(saved->width(), saved->height()), size);
    EXPECT_TRUE(saved->pixels() == pixels) << "the PNG holds what the framebuffer showed";
}

TEST_P(Showcase, ADisabledButtonIsDrawnWithTheDisabledTint) {
    core::GameObject& buttonObject = find("Canvas/Play Button");
    ui::Button& button = *buttonObject.getComponent<ui::Button>();
    const ui::Image& image = *buttonObject.getComponent<ui::Image>();
    find("Snow").setActive(false);
    // The first picture, without the button, gives the colour that the tint will be blended over.
    buttonObject.setActive(false);
    ASSERT_NO_FATAL_FAILURE(draw());
    const glm::vec2 middle = image.screenRect().center();
    const glm::vec3 below = glm::vec3(at(middle)) / 255.0f;

    buttonObject.setActive(true);
    button.interactable = false;
    ASSERT_NO_FATAL_FAILURE(draw());
    // The product works channel by channel, alpha included, and that alpha weights the mix: a tint
    // of 0.8 at alpha 0.5 over 0.2 gives 0.5.
    const glm::vec4 tinted = image.color * button.colors.disabled;
    const glm::ivec3 expected = rgb(glm::mix(below, glm::vec3(tinted), tinted.a));
    EXPECT_LE(distance(at(middle), expected), 3) << at(middle) << " vs " << expected;
}

// The size forms the test's name, so two rows may not share one, and each needs its own file name
// or a later picture would overwrite an earlier one.
INSTANTIATE_TEST_SUITE_P(Screens, Showcase,
                         ::testing::Values(Screen{1280, 720, "showcase.png"},
                                           Screen{720, 1280, "showcase-portrait.png"},
                                           Screen{1920, 1080, "showcase-1080p.png"}),
                         [](const ::testing::TestParamInfo<Screen>& tested) {
                             return std::to_string(tested.param.width) + "x" + std::to_string(tested.param.height);
                         });

}  // namespace
