/*
 * Renders small scenes offscreen and checks single pixels, log messages and live GL names. Apart
 * from the first test, which has no context at all, each test calls openWindow() before building
 * anything, because GL resources need the context and canvas() reads the window's size. It then
 * adds cameras, boxes or panels, calls draw() and reads the picture with at(), whose origin is the
 * top-left corner. Several tests change the same scene and draw again, to show that the renderer
 * keeps no stale state.
 */
#include "tests/render/GlFixture.h"

#include "platform/core/LogCapture.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ShaderProgram.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"

#include <set>

namespace {

using render::Camera;

TEST(RendererWithoutContext, LogsAndDrawsNothing) {
    // Declared before the renderer so that it captures the error whether that is logged at
    // construction or by render().
    core::LogCapture log;
    core::Engine engine;
    engine.createObject("Camera").addComponent<Camera>();
    render::Renderer renderer;
    EXPECT_FALSE(renderer.ready());
    renderer.render(engine, {64, 64});
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "no current GL context"));
}

class Gl : public GlFixture {
protected:
    // Makes just the placed and aimed object; the caller adds the Camera.
    core::GameObject& cameraAt(const char* name, glm::vec3 eye, glm::vec3 target) {
        core::GameObject& o = make(name);
        o.transform().setLocalPosition(eye);
        o.transform().setLocalRotation(Camera::lookRotation(target - eye));
        return o;
    }
    // Unlit, so that the pixels have exactly the given colour and can be compared without a
    // tolerance. The box reaches 1 unit from its centre on each axis.
    core::GameObject& unlitBox(const char* name, glm::vec3 at, glm::vec4 color, int layer = 0) {
        core::GameObject& o = make(name);
        o.transform().setLocalPosition(at);
        o.setLayer(layer);
        auto material = render::Material::create(color);
        material->unlit = true;
        o.addComponent<render::MeshRenderer>(render::Mesh::box(glm::vec3(2.0f)), material);
        return o;
    }
    // Anchors are fractions of the parent's rect with y running down, so (0, 0) is the top-left
    // corner. They are set after stretch() so that these values are the ones that stand.
    ui::Image& panel(core::GameObject& parent, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                     glm::vec4 color) {
        core::GameObject& o = make(name, &parent);
        ui::RectTransform& rt = o.addComponent<ui::RectTransform>();
        rt.stretch();
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        ui::Image& image = o.addComponent<ui::Image>();
        image.color = color;
        return image;
    }
    core::GameObject& canvas(const char* name, int order) {
        core::GameObject& o = make(name);
        ui::Canvas& c = o.addComponent<ui::Canvas>();
        c.sortingOrder = order;
        // Matching the reference to the window makes one canvas unit one pixel. Before
        // openWindow() the size is still (0, 0).
        c.referenceResolution = glm::vec2(size);
        return o;
    }
};

const glm::ivec3 kRed{255, 0, 0};
const glm::ivec3 kGreen{0, 255, 0};
const glm::ivec3 kBlue{0, 0, 255};
const glm::ivec3 kYellow{255, 255, 0};
const glm::ivec3 kBlack{0, 0, 0};

TEST_F(Gl, BrokenShadersAreLoggedAndLeaveTheProgramUnusable) {
    // A failed ASSERT inside openWindow() leaves only that function; the wrapper is what stops the
    // test itself.
    ASSERT_NO_FATAL_FAILURE(openWindow(64, 64));
    // The vertex source uses an undeclared name, while the fragment source has no such error, so
    // the log must name the vertex stage.
    render::ShaderProgram broken("broken", "void main() { gl_Position = nonsense; }",
                                 "out vec4 c; void main() { c = vec4(1.0); }");
    EXPECT_FALSE(broken.valid());
    EXPECT_FALSE(broken.use());
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "shader 'broken' (vertex) does not compile"));
}

TEST_F(Gl, CamerasDrawInDepthOrderIntoTheirViewportsWithTheirCullingMasks) {
    ASSERT_NO_FATAL_FAILURE(openWindow(200, 100));
    core::GameObject& mainObject = cameraAt("Main", {0, 0, -10}, {0, 0, 0});
    Camera& main = mainObject.addComponent<Camera>();
    main.clear = Camera::Clear::SolidColor;
    main.backgroundColor = {0, 0, 1, 1};
    main.cullingMask = ~(1u << Camera::kMinimapLayer);
    unlitBox("Minimap marker", {0, 0, 0}, {1, 0, 0, 1}, Camera::kMinimapLayer);

    // Drawn after the main camera (depth 1) into the top-right quarter, seeing only layer 10.
    core::GameObject& miniObject = cameraAt("Minimap", {0, 0, -10}, {0, 0, 0});
    Camera& mini = miniObject.addComponent<Camera>();
    mini.depth = 1;
    // In this 200 by 100 window that is x from 100 to 200 and y from 0 to 50, with the marker at
    // its middle, (150, 25).
    mini.viewport = {0.5f, 0.0f, 0.5f, 0.5f};
    mini.clear = Camera::Clear::SolidColor;
    mini.backgroundColor = {0, 0, 0, 1};
    mini.cullingMask = 1u << Camera::kMinimapLayer;
    mini.orthographic = true;
    mini.orthographicSize = 2.0f;
    // Listed after the minimap in the scene, yet drawn first.
    mainObject.setSiblingIndex(100);

    // A canvas drawn with the minimap camera: a yellow square at the top-left of the window.
    core::GameObject& bound = canvas("Minimap canvas", 0);
    bound.getComponent<ui::Canvas>()->renderMode = ui::Canvas::RenderMode::Camera;
    bound.getComponent<ui::Canvas>()->cameraObject = miniObject;
    // 20 by 20 pixels, outside the minimap's viewport: a canvas bound to a camera is still laid
    // out over the whole window.
    panel(bound, "Badge", {0.0f, 0.0f}, {0.1f, 0.2f}, {1, 1, 0, 1});

    ASSERT_NO_FATAL_FAILURE(draw());
    // Just left of and below the window's centre: outside the minimap's quarter, yet where the
    // main camera would show the marker if its mask let it.
    EXPECT_EQ(at(95, 55), kBlue) << "the main camera does not see layer 10";
    EXPECT_EQ(at(150, 25), kRed) << "the minimap sees the marker";
    EXPECT_EQ(at(198, 2), kBlack) << "the minimap's own background";
    EXPECT_EQ(at(150, 75), kBlue) << "outside the minimap";
    EXPECT_EQ(at(5, 5), kYellow) << "the canvas bound to the minimap camera";

    miniObject.setActive(false);
    ASSERT_NO_FATAL_FAILURE(draw());
    EXPECT_EQ(at(150, 25), kBlue) << "a hidden camera draws nothing";
    EXPECT_EQ(at(5, 5), kBlue) << "nor does the canvas bound to it";

    miniObject.setActive(true);
    main.cullingMask = 0xffffffffu;
    // The main camera now draws last, and its clear fills the whole window, wiping out what the
    // minimap drew.
    mini.depth = -1;
    ASSERT_NO_FATAL_FAILURE(draw());
    EXPECT_EQ(at(95, 55), kRed) << "the main camera sees the marker once its mask has the layer";
    EXPECT_EQ(at(198, 2), kBlue) << "and, now drawn last, covers the minimap";
}

TEST_F(Gl, CanvasesDrawInSortingOrderWithShapesFillsAndFreshSprites) {
    ASSERT_NO_FATAL_FAILURE(openWindow(200, 100));
    core::GameObject& back = canvas("Back", 0);
    core::GameObject& front = canvas("Front", 1);
    front.setSiblingIndex(0);  // first in the scene, drawn last
    panel(back, "Green", {0, 0}, {1, 1}, {0, 1, 0, 1});
    // Blue over the full canvas and added after the green, so if it were drawn the green checks
    // below would fail.
    panel(back, "Hidden", {0, 0}, {1, 1}, {0, 0, 1, 1}).gameObject().setActive(false);
    panel(front, "Red left half", {0, 0}, {0.5f, 1}, {1, 0, 0, 1});

    // A quarter of a radial fill from the top, clockwise: the top-right quarter of its rect.
    ui::Image& radial = panel(front, "Radial", {0.5f, 0}, {1, 1}, {1, 1, 0, 1});
    radial.type = ui::Image::Type::Filled;
    radial.fillMethod = ui::Image::FillMethod::Radial360;
    radial.setFillAmount(0.25f);

    // Round corners: the corner pixel shows what lies below.
    ui::Image& round = panel(back, "Round", {0, 0.5f}, {0.25f, 1}, {0, 0, 1, 1});
    round.cornerRadius = 20.0f;

    // A sprite's new pixels show on the next frame.
    auto sprite = ui::Sprite::solid("swatch", 2, 2, {1, 0, 1, 1});
    // Tinted white so that the sprite's own colour comes through. It covers x from 180 to 200 and
    // y from 90 to 100.
    panel(back, "Swatch", {0.9f, 0.9f}, {1, 1}, {1, 1, 1, 1}).sprite = sprite;

    ASSERT_NO_FATAL_FAILURE(draw());
    EXPECT_EQ(at(25, 25), kRed) << "the higher sorting order is on top";
    EXPECT_EQ(at(175, 25), kYellow) << "top-right quarter of the radial fill";
    EXPECT_EQ(at(125, 25), kGreen) << "top-left quarter stays empty";
    EXPECT_EQ(at(175, 75), kGreen) << "bottom-right quarter stays empty";
    EXPECT_EQ(at(195, 95), glm::ivec3(255, 0, 255));

    // Four pixels of four bytes, all 255: opaque white. The sprite object stays the same, so the
    // renderer has to notice that its contents changed.
    sprite->setPixels(2, 2, std::vector<std::uint8_t>(16, 255));
    front.getComponent<ui::Canvas>()->sortingOrder = -1;
    ASSERT_NO_FATAL_FAILURE(draw());
    EXPECT_EQ(at(25, 25), kGreen) << "now below the back canvas";
    EXPECT_EQ(at(12, 75), kBlue) << "the round panel, inside its corners";
    // The corner's arc is centred at (20, 80) with radius 20; this pixel is about 26 away from it.
    // (12, 75) lies above the curved part and is filled.
    EXPECT_EQ(at(1, 98), kGreen) << "outside its round corner: what lies below";
    EXPECT_EQ(at(195, 95), glm::ivec3(255, 255, 255)) << "the sprite's new pixels";
}

TEST_F(Gl, RectsTurnCounterClockwiseAboutTheirPivot) {
    ASSERT_NO_FATAL_FAILURE(openWindow(100, 100));
    core::GameObject& root = canvas("Canvas", 0);
    core::GameObject& bar = make("Bar", &root);
    ui::RectTransform& rt = bar.addComponent<ui::RectTransform>();
    rt.place({0.5f, 0.5f}, {0, 0}, {40, 10});
    // The bar spans x from 50 to 90 and y from 45 to 55. Turned about this end it spans y from 10
    // to 50, so a clockwise turn would light (50, 80) instead.
    rt.pivot = {0.0f, 0.5f};  // the bar's left end, at the window's centre
    bar.addComponent<ui::Image>().color = {1, 1, 1, 1};
    ASSERT_NO_FATAL_FAILURE(draw());
    EXPECT_EQ(at(80, 50), glm::ivec3(255)) << "unturned, it runs right from the centre";

    bar.transform().setLocalEulerAngles({0, 0, 90});
    ASSERT_NO_FATAL_FAILURE(draw());
    EXPECT_EQ(at(50, 20), glm::ivec3(255)) << "a quarter turn points it up";
    EXPECT_EQ(at(80, 50), kBlack);
    EXPECT_EQ(at(50, 80), kBlack);
}

// Names of the GL objects that exist now, among the first few hundred.
struct GlNames {
    std::set<GLuint> buffers, textures, arrays;
    // Needs a current context. The glIs calls say no for a name that was generated but never
    // bound, so these are objects really in use.
    static GlNames scan() {
        GlNames n;
        for (GLuint i = 1; i < 512; ++i) {
            if (glIsBuffer(i)) n.buffers.insert(i);
            if (glIsTexture(i)) n.textures.insert(i);
            if (glIsVertexArray(i)) n.arrays.insert(i);
        }
        return n;
    }
};

TEST_F(Gl, GpuCopiesAreFreedWhenTheirSourceIsGoneAndAtDestruction) {
    ASSERT_NO_FATAL_FAILURE(openWindow(64, 64));
    cameraAt("Camera", {0, 0, -10}, {0, 0, 0}).addComponent<Camera>();
    core::GameObject& box = unlitBox("Box", {0, 0, 0}, {1, 1, 1, 1});
    // The sprite is handed over without keeping a pointer to it here; a copy held by the test
    // would keep the source alive and the texture with it.
    box.getComponent<render::MeshRenderer>()->material->texture = ui::Sprite::solid("white", 4, 4, {1, 1, 1, 1});
    ASSERT_NO_FATAL_FAILURE(draw());
    const GlNames withBox = GlNames::scan();

    engine.destroy(box);
    // Ends the frame, which frees the destroyed box; the reference to it must not be used
    // afterwards.
    stepFrames(1);
    // GPU copies need not go in the very next picture, but sixty must be enough.
    for (std::uint64_t i = 0; i < 60; ++i) renderer->render(engine, size);
    const GlNames without = GlNames::scan();
    // The sizes are unsigned, so if buffers had been added instead, the difference would wrap to a
    // huge number and still fail.
    EXPECT_EQ(withBox.buffers.size() - without.buffers.size(), 2u) << "the box's vertices and indices";
    EXPECT_EQ(withBox.textures.size() - without.textures.size(), 1u) << "the box's texture";
    EXPECT_EQ(withBox.arrays.size() - without.arrays.size(), 1u);

    // The window's context is still alive here, so the names can be scanned after the renderer is
    // gone. TearDown copes with the pointer being empty already.
    renderer.reset();
    const GlNames none = GlNames::scan();
    EXPECT_TRUE(none.buffers.empty());
    EXPECT_TRUE(none.textures.empty());
    EXPECT_TRUE(none.arrays.empty());
}

}  // namespace
