/*
 * Fills a demo scene in two passes: first a 3D world of camera, light, sky, simple solids and
 * snow, then a UI canvas laid over it. Small helpers create an object, attach its component and
 * hand back a reference, so the caller can tune what the defaults leave out. The pictures are
 * computed pixel by pixel from shape formulas and turned into sprites as the objects that show
 * them are built. Nothing is kept here between calls: the objects live in the engine. Order
 * matters within the overlay, where a parent must exist before its children and siblings made
 * later cover earlier ones.
 */
#include "scenes/ShowcaseScene.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/SkyMaterial.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A bright, friendly palette.
constexpr glm::vec4 kGrass{0.55f, 0.80f, 0.50f, 1.0f};
constexpr glm::vec4 kRoad{0.36f, 0.38f, 0.45f, 1.0f};
constexpr glm::vec4 kStripe{0.98f, 0.96f, 0.90f, 1.0f};
constexpr glm::vec4 kCoral{1.0f, 0.45f, 0.40f, 1.0f};
constexpr glm::vec4 kSunflower{1.0f, 0.80f, 0.25f, 1.0f};
constexpr glm::vec4 kSky{0.30f, 0.70f, 0.98f, 1.0f};
constexpr glm::vec4 kTangerine{1.0f, 0.60f, 0.20f, 1.0f};
constexpr glm::vec4 kGrape{0.62f, 0.45f, 0.95f, 1.0f};
constexpr glm::vec4 kMint{0.35f, 0.88f, 0.75f, 1.0f};
// The alpha below one works together with the transparent flag that buildWorld sets on the panel's
// material.
constexpr glm::vec4 kGlass{0.55f, 0.90f, 1.0f, 0.45f};

constexpr glm::vec3 kSkyTop{0.22f, 0.50f, 0.92f};
// Serves as the fog colour too, so change both looks here together.
constexpr glm::vec3 kSkyHorizon{0.80f, 0.89f, 0.97f};
constexpr glm::vec3 kSkyBottom{0.72f, 0.80f, 0.90f};

constexpr glm::vec4 kButton{1.0f, 0.42f, 0.36f, 1.0f};
constexpr glm::vec4 kPanel{0.10f, 0.13f, 0.22f, 0.55f};
constexpr glm::vec4 kSliderFill{0.33f, 0.80f, 1.0f, 1.0f};
constexpr glm::vec4 kSliderTrack{0.92f, 0.94f, 0.98f, 1.0f};
constexpr glm::vec4 kButtonBadge{0.86f, 0.27f, 0.24f, 1.0f};
constexpr glm::vec4 kHealth{0.45f, 0.92f, 0.40f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kShadow{0.05f, 0.10f, 0.25f, 0.45f};

// Clamping comes before the cast, so a shade outside 0..1 saturates instead of wrapping round.
// Rounds to the nearest step: 0.5 becomes 127.5, then 128.
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// A sprite drawn by a function of the pixel centre (0..1, v down) returning straight RGBA.
std::shared_ptr<ui::Sprite> paint(const char* name, int size, const std::function<glm::vec4(glm::vec2)>& shade) {
    // Four bytes a pixel: a size of 64 takes 16384 bytes.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size * 4));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The half-pixel shift samples centres, so uv never reaches 0 or 1: with size 64 it
            // runs from about 0.008 to 0.992. The checker relies on this to keep its cell numbers
            // in range.
            const glm::vec2 uv{(static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                               (static_cast<float>(y) + 0.5f) / static_cast<float>(size)};
            const glm::vec4 c = shade(uv);
            // Rows are stored top to bottom without padding: x 2, y 1 at size 64 starts at byte
            // (64 + 2) * 4 = 264.
            const std::size_t i = static_cast<std::size_t>((y * size + x) * 4);
            rgba[i] = byte(c.r);
            rgba[i + 1] = byte(c.g);
            rgba[i + 2] = byte(c.b);
            rgba[i + 3] = byte(c.a);
        }
    }
    return ui::Sprite::fromPixels(name, size, size, std::move(rgba));
}

// Coverage of a shape from its signed distance in pixels: a one-pixel soft edge.
float coverage(float distancePixels) { return std::clamp(0.5f - distancePixels, 0.0f, 1.0f); }

// Signed distance to a box centred on the origin, negative inside. The box is shrunk by the
// radius, the distance to that inner box is measured, and the radius is taken off again, which
// rounds the corners. With half 62 and radius 26, the point (62, 0) gives q = (26, -36), so 26 + 0
// - 26 = 0, right on the edge; the centre gives 0 - 36 - 26 = -62. The radius must not exceed the
// half size.
float roundedBoxDistance(glm::vec2 p, glm::vec2 half, float radius) {
    const glm::vec2 q = glm::abs(p) - (half - glm::vec2(radius));
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

std::shared_ptr<ui::Sprite> checkerSprite() {
    return paint("checker", 64, [](glm::vec2 uv) {
        const int cells = 4;
        // Truncation gives cell numbers 0 to 3 on each axis, and the parity of their sum
        // alternates the colours: uv (0.3, 0.1) falls in cells 1 and 0, an odd sum, so it is pink.
        const bool odd = ((static_cast<int>(uv.x * cells) + static_cast<int>(uv.y * cells)) % 2) == 1;
        return odd ? glm::vec4(1.0f, 0.55f, 0.62f, 1.0f) : glm::vec4(1.0f, 0.97f, 0.94f, 1.0f);
    });
}

// A steering wheel on a rounded tile; the corners outside the tile are transparent.
std::shared_ptr<ui::Sprite> iconSprite() {
    constexpr int kSize = 128;
    return paint("icon", kSize, [](glm::vec2 uv) {
        const glm::vec2 p = (uv - glm::vec2(0.5f)) * static_cast<float>(kSize);  // pixels from the centre
        // A half size of 62 in a 128-pixel picture leaves 2 pixels clear on each side, room for
        // the soft edge.
        const float tile = roundedBoxDistance(p, glm::vec2(62.0f), 26.0f);
        glm::vec3 color = glm::mix(glm::vec3(0.33f, 0.85f, 0.95f), glm::vec3(0.25f, 0.45f, 0.95f), uv.y);
        const float r = glm::length(p);
        // The distance to a circle of radius 34, less 7, makes a ring that spans radii 27 to 41.
        const float rim = std::abs(r - 34.0f) - 7.0f;
        const float hub = r - 11.0f;
        // Spokes: left, right and down from the hub to the rim.
        const float horizontal = std::max(std::abs(p.y - 2.0f) - 5.0f, r - 34.0f);
        // The -p.y term cuts off the upper half, as v grows downward, so this spoke only runs down
        // from the centre.
        const float down = std::max(std::abs(p.x) - 5.0f, std::max(-p.y, r - 34.0f));
        // With signed distances, min joins shapes and max intersects them: the spokes above are
        // bands cut by a disc, and here all four parts merge into one outline with a single soft
        // edge.
        const float wheel = std::min(std::min(rim, hub), std::min(horizontal, down));
        // The wheel only changes the colour; the alpha below comes from the tile alone, so the
        // wheel stays opaque on it.
        color = glm::mix(color, glm::vec3(1.0f), coverage(wheel));
        return glm::vec4(color, coverage(tile));
    });
}

std::shared_ptr<ui::Sprite> playSprite() {
    constexpr int kSize = 64;
    return paint("play", kSize, [](glm::vec2 uv) {
        const glm::vec2 p = uv * static_cast<float>(kSize);
        // A triangle pointing right: inside all three edges.
        const glm::vec2 a{16, 10}, b{16, 54}, c{54, 32};
        // The direction is normalised so that the cross product is a distance in pixels, which
        // coverage() needs for its one-pixel edge.
        const auto edge = [&](glm::vec2 from, glm::vec2 to) {
            const glm::vec2 d = glm::normalize(to - from);
            return (p.x - from.x) * d.y - (p.y - from.y) * d.x;  // outside when positive
        };
        // With the corners taken in the order a, b, c, edge() is positive on the inner side, so
        // each value is negated to be negative inside; max then keeps the nearest edge. At (30,
        // 32) the left edge gives 30 - 16 = 14, so -14, and the slanted ones about -12: the result
        // is -12, full coverage. Reversing the corner order would flip the signs.
        const float dist = std::max(std::max(-edge(a, b), -edge(b, c)), -edge(c, a));
        return glm::vec4(1.0f, 1.0f, 1.0f, coverage(dist));
    });
}

// The position is that of the object's origin, so callers pass half the height as y to stand a
// shape on the ground. A mesh can be shared between calls, while the material is requested anew
// for each one with its colour.
core::GameObject& solid(core::Engine& engine, const char* name, std::shared_ptr<render::Mesh> mesh, glm::vec4 color,
                        glm::vec3 position, float yawDegrees = 0.0f) {
    core::GameObject& o = engine.createObject(name);
    o.transform().setLocalPosition(position);
    o.transform().setLocalEulerAngles({0.0f, yawDegrees, 0.0f});
    o.addComponent<render::MeshRenderer>(std::move(mesh), render::Material::create(color));
    return o;
}

// A UI element: an object with a RectTransform pinned at `anchor`.
core::GameObject& element(core::Engine& engine, const char* name, core::GameObject& parent, glm::vec2 anchor,
                          glm::vec2 position, glm::vec2 size) {
    // The parent must already exist, as the new object is created directly under it.
    core::GameObject& o = engine.createObject(name, &parent);
    o.addComponent<ui::RectTransform>().place(anchor, position, size);
    return o;
}

// Returns the component so that the caller can add a sprite or a fill mode. A radius of half the
// height gives fully round ends.
ui::Image& image(core::GameObject& o, glm::vec4 color, float cornerRadius = 0.0f) {
    ui::Image& i = o.addComponent<ui::Image>();
    i.color = color;
    i.cornerRadius = cornerRadius;
    return i;
}

ui::Text& text(core::GameObject& o, const char* s, float size, glm::vec4 color, ui::Text::Align align,
               const char* font = "DejaVuSans") {
    ui::Text& t = o.addComponent<ui::Text>();
    t.text = s;
    t.fontSize = size;
    t.color = color;
    t.alignment = align;
    t.font = font;
    return t;
}

void buildWorld(core::Engine& engine) {
    core::GameObject& camera = engine.createObject("Main Camera");
    const glm::vec3 eye{0.0f, 3.4f, -9.0f};
    camera.transform().setLocalPosition(eye);
    // Target minus eye is (0, -2.2, 17), a view along +z tilted down by about 7 degrees, so the
    // props are set out at positive z.
    camera.transform().setLocalRotation(render::Camera::lookRotation(glm::vec3(0.0f, 1.2f, 8.0f) - eye));
    render::Camera& cam = camera.addComponent<render::Camera>();
    cam.fieldOfView = 55.0f;
    // On a portrait phone the view widens instead of showing a sliver of road.
    cam.minHorizontalFieldOfView = 72.0f;
    cam.nearClip = 0.3f;
    // The ground, 600 units a side and placed at the origin, has its far corners about 431 units
    // from the eye, within this range.
    cam.farClip = 500.0f;

    core::GameObject& sun = engine.createObject("Sun");
    // Faces down, toward -x and away from the camera, so the sides of the props turned to the
    // viewer are not all in shade.
    sun.transform().setLocalRotation(render::Camera::lookRotation({-0.45f, -1.0f, 0.75f}));
    render::Light& light = sun.addComponent<render::Light>();
    light.color = {1.0f, 0.97f, 0.90f};
    light.intensity = 0.8f;

    core::GameObject& world = engine.createObject("Environment");
    render::Environment& env = world.addComponent<render::Environment>();
    env.ambientColor = {0.52f, 0.55f, 0.62f};
    env.fog = true;
    // Matching the sky's horizon colour lets the far ground and road fade into the sky without a
    // visible line.
    env.fogColor = kSkyHorizon;
    env.fogDensity = 0.018f;
    env.sky = render::SkyMaterial::gradient(kSkyTop, kSkyHorizon, kSkyBottom, 0.7f);

    solid(engine, "Ground", render::Mesh::plane(600.0f, 600.0f, 4), kGrass, {0.0f, 0.0f, 0.0f});
    // Road and centre stripes sit a little above the ground so depth never mixes them up.
    solid(engine, "Road", render::Mesh::box({7.0f, 0.04f, 600.0f}), kRoad, {0.0f, 0.02f, 0.0f});
    // One mesh serves all the stripes. It is 0.02 high and centred at y 0.05, so it spans 0.04 to
    // 0.06 and rests on the road's top at 0.04. Forty of them, 2 long and 5 apart, run from z 6 to
    // z 201 with gaps of 3.
    auto stripe = render::Mesh::box({0.3f, 0.02f, 2.0f});
    for (int i = 0; i < 40; ++i)
        solid(engine, "Stripe", stripe, kStripe, {0.0f, 0.05f, 6.0f + 5.0f * static_cast<float>(i)});

    // Shared by the coral box and the checker crate; only their materials differ.
    auto cube = render::Mesh::box(glm::vec3(2.0f));
    solid(engine, "Coral Box", cube, kCoral, {5.5f, 1.0f, 5.0f}, 20.0f);
    solid(engine, "Sunflower Box", render::Mesh::box(glm::vec3(1.4f)), kSunflower, {-5.0f, 0.7f, 9.0f}, -15.0f);
    core::GameObject& crate = solid(engine, "Checker Crate", cube, kWhite, {-6.0f, 1.0f, 2.5f}, 35.0f);
    // solid() has just added the renderer, so it is there to be used unchecked. The crate's base
    // colour is white so as not to tint the texture.
    crate.getComponent<render::MeshRenderer>()->material->texture = checkerSprite();
    solid(engine, "Grape Box", render::Mesh::box({1.2f, 3.0f, 1.2f}), kGrape, {9.0f, 1.5f, 16.0f}, 10.0f);

    solid(engine, "Sky Pillar", render::Mesh::cylinder(0.8f, 2.6f, 40), kSky, {4.0f, 1.3f, 12.0f});
    solid(engine, "Tangerine Drum", render::Mesh::cylinder(0.7f, 1.4f, 40), kTangerine, {-3.2f, 0.7f, 14.0f});
    solid(engine, "Mint Ball", render::Mesh::sphere(0.9f, 40), kMint, {-9.0f, 0.9f, 18.0f});
    // Traffic cones along the road edge.
    auto cone = render::Mesh::cylinder(0.25f, 0.8f, 24);
    // The cones stand at z 2 to 37 in steps of 7, and at x 4.2, which is 0.7 beyond the road's
    // edge at 3.5.
    for (int i = 0; i < 6; ++i)
        solid(engine, "Marker", cone, kTangerine, {4.2f, 0.4f, 2.0f + 7.0f * static_cast<float>(i)});

    core::GameObject& glass =
        solid(engine, "Glass Panel", render::Mesh::box({3.0f, 2.0f, 0.2f}), kGlass, {3.6f, 1.0f, 0.5f}, -25.0f);
    // solid() passes on only a colour, so see-through drawing has to be switched on here.
    glass.getComponent<render::MeshRenderer>()->material->transparent = true;

    core::GameObject& snow = engine.createObject("Snow");
    snow.transform().setLocalPosition({0.0f, 9.0f, 12.0f});
    render::ParticleEmitter& flakes = snow.addComponent<render::ParticleEmitter>();
    flakes.startColor = {1.0f, 1.0f, 1.0f, 0.95f};
    // A wide, thin slab above the scene: flakes start between x -15 and 15 and z -1 and 25.
    flakes.boxSize = {30.0f, 1.0f, 26.0f};
    flakes.direction = {0.0f, -1.0f, 0.0f};
    flakes.startSpeed = 1.2f;
    flakes.spread = 0.25f;
    flakes.gravity = {0.0f, -0.5f, 0.0f};
    // Long enough to land: 1.2 * 6 from the speed plus 0.5 * 0.5 * 36 from gravity is about 16
    // units, more than the 9 to the ground.
    flakes.lifetime = 6.0f;
    flakes.rate = 220.0f;
    flakes.startSize = 0.13f;
    // At 220 a second for 6 seconds about 1320 flakes are alive at once, so the cap is not
    // reached. Raise it along with the rate or the lifetime.
    flakes.maxParticles = 2000;
    // Equal to the lifetime, so the scene opens with the snowfall already at its full density.
    flakes.prewarmSeconds = 6.0f;
    flakes.seed = 7;
}

void buildOverlay(core::Engine& engine) {
    core::GameObject& canvasObject = engine.createObject("Canvas");
    canvasObject.addComponent<ui::RectTransform>().stretch();
    canvasObject.addComponent<ui::Canvas>();

    // Title, with a soft shadow so it reads on any sky.
    core::GameObject& shadow = element(engine, "Title Shadow", canvasObject, {0, 0}, {64, 46}, {760, 110});
    text(shadow, "KESTROVA", 92, kShadow, ui::Text::Align::Left, "DejaVuSans-Bold");
    // Created after the shadow so as to cover it; the shadow sits 4 units to the right and 6 down.
    core::GameObject& title = element(engine, "Title", canvasObject, {0, 0}, {60, 40}, {760, 110});
    text(title, "KESTROVA", 92, kWhite, ui::Text::Align::Left, "DejaVuSans-Bold");
    core::GameObject& subtitle = element(engine, "Subtitle", canvasObject, {0, 0}, {64, 146}, {760, 50});
    text(subtitle, "Renderer showcase", 38, {1.0f, 1.0f, 1.0f, 0.92f}, ui::Text::Align::Left);

    // Icon, top right.
    core::GameObject& icon = element(engine, "Icon", canvasObject, {1, 0}, {-60, 40}, {150, 150});
    image(icon, kWhite).sprite = iconSprite();

    // Health bar under the title.
    core::GameObject& bar = element(engine, "Health Bar", canvasObject, {0, 0}, {60, 220}, {460, 44});
    image(bar, kPanel, 22);
    core::GameObject& fill = engine.createObject("Fill", &bar);
    fill.addComponent<ui::RectTransform>().stretch();
    ui::Image& health = image(fill, kHealth, 22);
    // Filled mode shows a part of the image while its rect keeps covering the whole bar.
    health.type = ui::Image::Type::Filled;
    health.fillMethod = ui::Image::FillMethod::Horizontal;
    health.setFillAmount(0.6f);
    core::GameObject& hp = element(engine, "Health Label", bar, {0, 0.5f}, {20, 0}, {200, 44});
    // Pivoting on the left middle puts the label's left edge 20 units into the bar and centres it
    // vertically.
    hp.getComponent<ui::RectTransform>()->pivot = {0.0f, 0.5f};
    // A fixed string: change it together with the fill amount above.
    text(hp, "HP 60%", 28, kWhite, ui::Text::Align::Left, "DejaVuSans-Bold");

    // Volume slider on a panel above the button.
    core::GameObject& panel = element(engine, "Volume Panel", canvasObject, {0.5f, 1}, {0, -214}, {640, 140});
    image(panel, kPanel, 28);
    core::GameObject& caption = element(engine, "Volume Label", panel, {0.5f, 0}, {0, 14}, {560, 44});
    text(caption, "Music volume", 32, kWhite, ui::Text::Align::Center);
    core::GameObject& sliderObject = element(engine, "Volume Slider", panel, {0.5f, 1}, {0, -32}, {560, 36});
    image(sliderObject, kSliderTrack, 18);
    core::GameObject& fillArea = engine.createObject("Fill Area", &sliderObject);
    fillArea.addComponent<ui::RectTransform>().stretch();
    core::GameObject& sliderFill = engine.createObject("Fill", &fillArea);
    ui::RectTransform& fillRect = sliderFill.addComponent<ui::RectTransform>();
    fillRect.stretch();
    image(sliderFill, kSliderFill, 18);
    // Made after the fill area so that the knob lies over the fill. At 60 units on a 36-unit track
    // it stands out by 12 above and below.
    core::GameObject& handle = engine.createObject("Handle", &sliderObject);
    ui::RectTransform& handleRect = handle.addComponent<ui::RectTransform>();
    handleRect.anchorMin = {0.0f, 0.5f};
    handleRect.anchorMax = {0.0f, 0.5f};
    handleRect.sizeDelta = {60, 60};
    ui::Image& knob = image(handle, kWhite, 30);
    // Added once its parts exist, since it is given the fill, the handle and the knob to drive.
    ui::Slider& slider = sliderObject.addComponent<ui::Slider>();
    slider.fillRect = fillRect;
    slider.handleRect = handleRect;
    slider.targetGraphic = knob;
    // Comes after the rects are assigned, and sets the starting value without reporting it as a
    // change by the player.
    slider.setValueWithoutNotify(0.7f);

    // The play button: a badge with the play sign at its left, and a title over a hint, so
    // the button's middle (between the two lines) shows its own colour.
    core::GameObject& buttonObject = element(engine, "Play Button", canvasObject, {0.5f, 1}, {0, -44}, {440, 140});
    image(buttonObject, kButton, 70);
    buttonObject.addComponent<ui::Button>();
    // A 108-unit badge in a 140-unit button leaves 16 above and below, the same as its gap from
    // the left.
    core::GameObject& badge = element(engine, "Badge", buttonObject, {0, 0.5f}, {16, 0}, {108, 108});
    image(badge, kButtonBadge, 54);
    // The triangle's centroid is at x (16 + 16 + 54) / 3, about 28.7 of 64, left of the middle;
    // the shift of 4 balances it in the badge.
    core::GameObject& play = element(engine, "Play Icon", badge, {0.5f, 0.5f}, {4, 0}, {60, 60});
    image(play, kWhite).sprite = playSprite();
    // Spans y 10 to 70 with its text at the bottom, and the hint starts at 72 with its text at the
    // top, so the two lines close in on the middle.
    core::GameObject& label = element(engine, "Label", buttonObject, {0, 0}, {140, 10}, {270, 60});
    text(label, "PLAY", 56, kWhite, ui::Text::Align::Bottom, "DejaVuSans-Bold");
    core::GameObject& hint = element(engine, "Hint", buttonObject, {0, 0}, {140, 72}, {270, 50});
    text(hint, "tap to drift", 28, {1.0f, 1.0f, 1.0f, 0.9f}, ui::Text::Align::Top);
}

}  // namespace

// The scene parameter is unused but belongs to the signature that scene registration expects.
void buildShowcaseScene(core::Engine& engine, core::Scene& /*scene*/) {
    buildWorld(engine);
    buildOverlay(engine);
}
