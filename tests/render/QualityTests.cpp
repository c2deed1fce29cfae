/*
 * Checks the three render quality levels, from parsing their names and picking a default by
 * renderer string to the pictures they draw, together with the frustum tests for what is in view.
 * The table-driven tests need no window. The Quality fixture draws one scene, made by build(), at
 * a chosen level in a window without multisampling. The pixels compared afterwards come from the
 * latest draw, so each reading has to follow its own setQuality() and draw().
 */
#include "tests/render/GlFixture.h"

#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/Frustum.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/SkyMaterial.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {

using render::Camera;
using render::RenderQuality;
using Level = RenderQuality::Level;

// The whole text has to match: a prefix such as "hi" or a trailing space gives nullopt, with no
// fallback to a level.
TEST(RenderQuality, ParsesNamesInAnyCaseAndRefusesOthers) {
    const struct {
        const char* text;
        std::optional<Level> level;
    } cases[] = {
        {"low", Level::Low},     {"Medium", Level::Medium}, {"HIGH", Level::High},   {"", std::nullopt},
        {"ultra", std::nullopt}, {"hi", std::nullopt},      {"high ", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(RenderQuality::parse(c.text), c.level) << '"' << c.text << '"';
    // Whatever name() prints must parse back to the same level, so renaming a level means changing
    // both functions.
    for (Level level : {Level::Low, Level::Medium, Level::High})
        EXPECT_EQ(RenderQuality::parse(RenderQuality::name(level)), level);
}

TEST(RenderQuality, SoftwareRasterisersDefaultToMediumAndGpusToHigh) {
    // The software flag also fixes the expected default, Medium or High, so one row checks both
    // functions. An empty string counts as a GPU.
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Google SwiftShader", true},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)", true},
        {"Microsoft Basic Render Driver", true},
        {"GDI Generic", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        // Radeon drivers name LLVM too; only the pipe is software.
        {"AMD Radeon RX 6800 (navi21, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"Apple M1", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RenderQuality::softwareRasteriser(c.renderer), c.software) << c.renderer;
        EXPECT_EQ(RenderQuality::defaultFor(c.renderer), c.software ? Level::Medium : Level::High) << c.renderer;
    }
}

TEST(RenderQuality, EachLevelBelowHighDrawsFewerPixelsMoreCheaply) {
    EXPECT_EQ(RenderQuality::msaaSamples(Level::High), 4);
    EXPECT_EQ(RenderQuality::msaaSamples(Level::Medium), 0);
    EXPECT_EQ(RenderQuality::msaaSamples(Level::Low), 0);
    EXPECT_EQ(RenderQuality::renderScale(Level::High), 1.0f);
    EXPECT_LT(RenderQuality::renderScale(Level::Medium), 1.0f);
    // The scales only need to fall strictly and stay above 0, so they can be tuned without
    // touching this test.
    EXPECT_LT(RenderQuality::renderScale(Level::Low), RenderQuality::renderScale(Level::Medium));
    EXPECT_GT(RenderQuality::renderScale(Level::Low), 0.0f);
    EXPECT_FALSE(RenderQuality::perVertexShading(Level::High));
    EXPECT_TRUE(RenderQuality::perVertexShading(Level::Medium));
    EXPECT_TRUE(RenderQuality::perVertexShading(Level::Low));
}

// A camera at the origin looking down -z, 60 degrees tall, 16:9: at 10 m the view reaches
// 10.26 m either side.
TEST(Frustum, DropsWhatIsBehindOrBesideTheViewAndKeepsWhatReachesIntoIt) {
    // Half the height at 10 m is 10 x tan(30 degrees) = 5.77 m, and times 16/9 that is the 10.26 m
    // of half width.
    const glm::mat4 viewProjection = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.1f, 100.0f) *
                                     glm::lookAt(glm::vec3(0.0f), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
    const render::Frustum frustum(viewProjection);
    // Each centre stands for a box 2 m wide and a sphere of radius 1 m. At x = -10.8 the box
    // reaches in to -9.8, inside the 10.26 m edge, while at -13 its nearest side is at -12, past
    // the 11.29 m the view reaches at z = -11. At z = -100.5 it starts at 99.5 m, just short of
    // the 100 m far plane.
    const struct {
        glm::vec3 centre;
        bool visible;
        const char* what;
    } cases[] = {
        {{0, 0, -10}, true, "straight ahead"},
        {{0, 0, 10}, false, "behind the camera"},
        {{-10.8f, 0, -10}, true, "partly past the left edge"},
        {{10.8f, 0, -10}, true, "partly past the right edge"},
        {{-13, 0, -10}, false, "wholly past the left edge"},
        {{0, 7.5f, -10}, false, "above the view"},
        {{0, 0, -150}, false, "beyond the far plane"},
        {{0, 0, -100.5f}, true, "across the far plane"},
    };
    for (const auto& c : cases) {
        // The sphere fits inside the box, so near a corner of the view the two could differ; the
        // rows use centres where both give the same answer.
        EXPECT_EQ(frustum.boxVisible(c.centre - glm::vec3(1.0f), c.centre + glm::vec3(1.0f)), c.visible)
            << "box " << c.what;
        EXPECT_EQ(frustum.sphereVisible(c.centre, 1.0f), c.visible) << "sphere " << c.what;
    }
}

TEST(Frustum, WorldBoxFollowsTheTransformAndParticleBoxHoldsGrownParticles) {
    glm::vec3 lo, hi;
    // The rotation applies first and the move after it: the quarter turn swaps the half sizes 2
    // and 0.5 between x and z, and the move puts x at 5 - 0.5 to 5 + 0.5.
    const glm::mat4 model = glm::rotate(glm::translate(glm::mat4(1.0f), {5, 0, 0}), glm::radians(90.0f), {0, 1, 0});
    render::Frustum::worldBox(model, {-2, -1, -0.5f}, {2, 1, 0.5f}, lo, hi);
    EXPECT_NEAR(lo.x, 4.5f, 1e-4f);
    EXPECT_NEAR(hi.x, 5.5f, 1e-4f);
    EXPECT_NEAR(lo.z, -2.0f, 1e-4f);
    EXPECT_NEAR(hi.z, 2.0f, 1e-4f);

    core::Engine engine;
    core::GameObject& o = engine.createObject("Smoke");
    o.transform().setLocalPosition({3, 4, 5});
    auto& smoke = o.addComponent<render::ParticleEmitter>();
    // A false result means there is no box, so callers have to check it before they use lo and hi.
    EXPECT_FALSE(render::Frustum::particleBox(smoke, lo, hi)) << "no particles, no box";
    // A box of no size puts the particle exactly at the object, (3, 4, 5), and no step runs after
    // the burst to move it.
    smoke.boxSize = glm::vec3(0.0f);
    smoke.startSize = 0.5f;
    smoke.endSizeScale = 4.0f;
    smoke.burst(1);
    // The particle is still new and 0.5 across, but the box has to allow for its end size of 0.5 x
    // 4 = 2.
    ASSERT_TRUE(render::Frustum::particleBox(smoke, lo, hi));
    // The puff grows to 2 m across: the box reaches at least 1 m around it.
    EXPECT_LE(lo.x, 2.0f);
    EXPECT_GE(hi.y, 5.0f);
    EXPECT_LE(lo.z, 4.0f);
}

// One scene drawn at each level on a window with no multisampling of its own, so the
// renderer's offscreen target does the work: blue sky above, a grey fogged ground below, a
// red box ahead, a half-clear white box against the sky and a green UI strip down the left.
class Quality : public GlFixture {
protected:
    // The pixel positions in the tests below are worked out for this size; column 40, for one, is
    // 0.25 x 160.
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 90;

    void build() {
        core::GameObject& cam = make("Camera");
        // Level with the red box, so that box sits in the middle of the picture.
        cam.transform().setLocalPosition({0, 2, -10});
        cam.transform().setLocalRotation(Camera::lookRotation({0, 0, 1}));
        cam.addComponent<Camera>().clear = Camera::Clear::Sky;

        auto& env = make("Environment").addComponent<render::Environment>();
        // The same blue in all directions, so the tests can compare the sky with one fixed colour.
        env.sky = render::SkyMaterial::gradient(glm::vec3(0, 0, 1), glm::vec3(0, 0, 1), glm::vec3(0, 0, 1), 1.0f);
        env.fog = true;
        env.fogDensity = 0.02f;
        env.fogColor = {0.8f, 0.8f, 0.8f};
        core::GameObject& sun = make("Sun");
        // From the side, so no highlight faces the eye: per vertex it would spread over a quad.
        sun.transform().setLocalRotation(Camera::lookRotation({1, -1, 0}));
        sun.addComponent<render::Light>();

        core::GameObject& ground = make("Ground");
        // 40 segments over 200 m make 5 m cells, fine enough for light and fog worked out per
        // vertex to come close to per pixel.
        ground.addComponent<render::MeshRenderer>(render::Mesh::plane(200, 200, 40),
                                                  render::Material::create({0.5f, 0.5f, 0.5f, 1}));
        // Kept so that a test can turn the box after build().
        red = &box("Red box", {0, 2, 0}, {1, 0, 0, 1});
        // Setting the flag leaves the red box alone, as box() creates a new material for each
        // call.
        box("Glass", {0, 5, 0}, {1, 1, 1, 0.5f}).getComponent<render::MeshRenderer>()->material->transparent = true;

        core::GameObject& canvasObject = make("Canvas");
        // Matches the window size, so that one canvas unit is one pixel.
        canvasObject.addComponent<ui::Canvas>().referenceResolution = glm::vec2(kWidth, kHeight);
        core::GameObject& strip = make("Strip", &canvasObject);
        auto& rt = strip.addComponent<ui::RectTransform>();
        // The anchors that follow narrow the strip to the left quarter, columns 0 to 39.
        rt.stretch();
        rt.anchorMin = {0.0f, 0.0f};
        rt.anchorMax = {0.25f, 1.0f};
        strip.addComponent<ui::Image>().color = {0, 1, 0, 1};
    }

    core::GameObject& box(const char* name, glm::vec3 at, glm::vec4 colour) {
        core::GameObject& o = make(name);
        o.transform().setLocalPosition(at);
        auto material = render::Material::create(colour);
        // Unlit, so the expected colours do not depend on the sun.
        material->unlit = true;
        o.addComponent<render::MeshRenderer>(render::Mesh::box(glm::vec3(2.0f)), material);
        return o;
    }

    // Null until build() runs.
    core::GameObject* red = nullptr;

    // The ground at the bottom centre, drawn with this level.
    glm::ivec3 drawAt(Level level) {
        // The level and the picture stay in place after the return, so the readings a test makes
        // next belong to this level too.
        renderer->setQuality(level);
        draw();
        return at(kWidth / 2, kHeight - 3);
    }
};

TEST_F(Quality, EveryLevelDrawsSkyGroundMeshesAndASharpUi) {
    ASSERT_NO_FATAL_FAILURE(openWindow(kWidth, kHeight, 0));
    build();
    EXPECT_EQ(renderer->quality(), Level::High) << "High until told otherwise";
    // The reference for the other levels; all are drawn from the same unchanged scene.
    const glm::ivec3 highGround = drawAt(Level::High);
    const glm::ivec3 kSky{0, 0, 255};
    for (Level level : {Level::High, Level::Medium, Level::Low}) {
        const glm::ivec3 ground = drawAt(level);
        const std::string name{RenderQuality::name(level)};
        EXPECT_EQ(renderer->quality(), level);
        // Near the top right corner, clear of the strip and the boxes.
        EXPECT_LE(distance(at(kWidth - 5, 3), kSky), 2) << name << ": the sky fills what the meshes leave";
        // Red with about 3% fog: 255 - 0.032 x 51 = 253, and 0 + 0.032 x 204 = 6.5, which rounds
        // to 7.
        EXPECT_LE(distance(at(kWidth / 2, kHeight / 2), {253, 7, 7}), 3)
            << name << ": the box hides the sky behind it, lightly fogged";
        // Half white over blue: (255 + 0) / 2 = 128 for red and green, while blue stays 255.
        EXPECT_LE(distance(at(kWidth / 2, 22), {128, 128, 255}), 4) << name << ": the glass blends over the sky";
        EXPECT_GT(ground.x, 60) << name << ": the ground is lit, not black";
        EXPECT_LE(distance(ground, highGround), 6)
            << name << ": per-vertex light and fog match per-pixel on a fine mesh " << ground << highGround;
        // The UI is drawn after the scene at full resolution: its edge stays one pixel sharp.
        EXPECT_EQ(at(39, kHeight / 2), glm::ivec3(0, 255, 0)) << name;
        EXPECT_EQ(at(0, 3), glm::ivec3(0, 255, 0)) << name;
        // Column 40 is the first outside the strip; a UI drawn at a reduced scale and enlarged
        // could bleed green into it.
        EXPECT_GT(distance(at(40, kHeight / 2), {0, 255, 0}), 100) << name;
    }
    EXPECT_FALSE(log.contains(core::LogLevel::Error, "")) << logText();
}

TEST_F(Quality, HighSmoothsEdgesOnAWindowWithoutMultisampling) {
    ASSERT_NO_FATAL_FAILURE(openWindow(kWidth, kHeight, 0));
    build();
    // Tilted edges cut across pixels, so there are in-between colours to find; upright ones might
    // fall on pixel borders.
    red->transform().setLocalRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1)));
    const auto blendedPixels = [&](Level level) {
        renderer->setQuality(level);
        draw();
        int blended = 0;
        for (int y = kHeight / 2 - 12; y <= kHeight / 2 + 12; ++y)
            for (int x = kWidth / 2 - 14; x <= kWidth / 2 + 14; ++x) {
                const glm::ivec3 c = at(x, y);
                // Green under 20 leaves out the fogged ground, the glass and the strip; the limits
                // on red leave out plain sky at 0 and the box itself at about 253.
                if (c.x > 40 && c.x < 215 && c.y < 20) ++blended;  // between red and the blue sky
            }
        return blended;
    };
    EXPECT_GT(blendedPixels(Level::High), 10) << "4x multisampling resolves to in-between colours on the edges";
}

}  // namespace
