/*
 * Draws a frame from the loaded scenes: one walk gathers cameras, meshes, emitters, canvases, the
 * first light and the first environment into a Frame that the later steps share. Overlay canvases
 * are prepared before the cameras draw, since an opaque one over the whole window makes the camera
 * passes needless. A camera pass goes through opaque meshes, sky, transparent meshes and
 * particles, in the window or in an offscreen target copied onto it, then the camera's own
 * canvases. Overlays are drawn last. Steps rely on the GL state left by earlier ones, so their
 * order matters.
 */
#include "platform/render/Renderer.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/Frustum.h"
#include "platform/render/Gl.h"
#include "platform/render/Light.h"
#include "platform/render/MeshCache.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/SkyMaterial.h"
#include "platform/render/SkyRenderer.h"
#include "platform/render/TextureCache.h"
#include "platform/render/UiRenderer.h"
#include "platform/ui/Canvas.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

namespace render {

namespace {

constexpr const char* kTag = "RENDER";

// The mesh attributes and placement both lit shaders read.
constexpr const char* kLitInputs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec2 uTextureScale;
)";

// The normal is left unnormalised here because interpolation between vertices would shorten it
// anyway; the fragment stage normalises it.
constexpr const char* kLitVertex = R"(
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uTextureScale;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// The fog factor is the share of the surface's own colour that remains: with density 0.01 at
// distance 100 it is exp(-1), about 0.37, and the rest is fog colour. Emission is added before the
// fog, so glowing surfaces fade as well, while alpha is left alone.
constexpr const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform int uUnlit;
uniform vec3 uEmission;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;
void main() {
    vec4 base = uColor * vColor * texture(uTexture, vUv);
    vec3 color = base.rgb;
    if (uUnlit == 0) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 toLight = -uLightDirection;
        float lambert = max(dot(n, toLight), 0.0);
        vec3 toEye = normalize(uCameraPosition - vWorld);
        vec3 halfway = normalize(toLight + toEye);
        float highlight = lambert > 0.0 ? pow(max(dot(n, halfway), 0.0), 32.0) * 0.25 : 0.0;
        color = base.rgb * (uAmbient + uLightColor * lambert) + uLightColor * highlight;
    }
    color += uEmission;
    if (uFog == 1) {
        float d = length(uCameraPosition - vWorld) * uFogDensity;
        color = mix(uFogColor, color, exp(-d * d));
    }
    fragColor = vec4(color, base.a);
}
)";

// The same light and fog worked out per vertex: software rasterisers spend most of a frame
// in the fragment shader, and low-poly shapes lose little by it.
constexpr const char* kVertexLitVertex = R"(
uniform int uUnlit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform int uFog;
uniform float uFogDensity;
out vec2 vUv;
out vec4 vColor;
out vec3 vLight;
out vec3 vHighlight;
out float vClear;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vUv = aUv * uTextureScale;
    vColor = aColor;
    vec3 toEyeFull = uCameraPosition - world.xyz;
    vLight = vec3(1.0);
    vHighlight = vec3(0.0);
    if (uUnlit == 0) {
        vec3 n = normalize(uNormalMatrix * aNormal);
        vec3 toEye = normalize(toEyeFull);
        vec3 toLight = -uLightDirection;
        float lambert = max(dot(n, toLight), 0.0);
        vec3 halfway = normalize(toLight + toEye);
        float highlight = lambert > 0.0 ? pow(max(dot(n, halfway), 0.0), 32.0) * 0.25 : 0.0;
        vLight = uAmbient + uLightColor * lambert;
        vHighlight = uLightColor * highlight;
    }
    float d = length(toEyeFull) * uFogDensity;
    vClear = uFog == 1 ? exp(-d * d) : 1.0;
    gl_Position = uViewProjection * world;
}
)";

// An unlit mesh arrives with vLight 1 and vHighlight 0, and a scene without fog with vClear 1, so
// one formula serves these cases without a branch per pixel.
constexpr const char* kVertexLitFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vLight;
in vec3 vHighlight;
in float vClear;
out vec4 fragColor;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform vec3 uEmission;
uniform vec3 uFogColor;
void main() {
    vec4 base = uColor * vColor * texture(uTexture, vUv);
    vec3 color = base.rgb * vLight + vHighlight + uEmission;
    fragColor = vec4(mix(uFogColor, color, vClear), base.a);
}
)";

// The part of a camera's viewport in a target drawn at `scale` of the window's size.
glm::ivec4 scaledViewport(const glm::ivec4& vp, float scale, glm::ivec2 targetSize) {
    // Edges round outwards so partly covered pixels are kept, and the far edge is held inside the
    // target: a window 1003 wide at 0.75 has a target 752 wide, where ceil(752.25) alone would
    // give 753. Width and height stay at least 1.
    if (scale == 1.0f) return vp;
    const int x0 = static_cast<int>(std::floor(static_cast<float>(vp.x) * scale));
    const int y0 = static_cast<int>(std::floor(static_cast<float>(vp.y) * scale));
    const int x1 = std::min(targetSize.x, static_cast<int>(std::ceil(static_cast<float>(vp.x + vp.z) * scale)));
    const int y1 = std::min(targetSize.y, static_cast<int>(std::ceil(static_cast<float>(vp.y + vp.w) * scale)));
    return {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
}

// From the eye to the nearest point of a box: zero inside it, so the ground and the road
// the camera stands over come first.
float distanceToBox(const glm::vec3& eye, const glm::vec3& lo, const glm::vec3& hi) {
    return glm::distance(eye, glm::clamp(eye, lo, hi));
}

// How far the fog lets anything show: with exp2 fog a point at distance d keeps
// exp(-(d * density)^2) of its colour, below 1/255 from here on. Infinite without fog.
float fogReach(const Environment& env) {
    // A density that is not finite counts as zero, and so as no fog. The root of ln 255 is about
    // 2.354, so a density of 0.01 gives a reach of about 235 units.
    const float density = std::isfinite(env.fogDensity) ? env.fogDensity : 0.0f;
    if (!env.fog || density <= 0.0f) return std::numeric_limits<float>::infinity();
    return std::sqrt(std::log(255.0f)) / density;
}

const SkyMaterial& defaultSky() {
    // Built on first use and kept until the program ends, so the returned reference stays valid
    // between frames.
    static const std::shared_ptr<SkyMaterial> sky =
        SkyMaterial::gradient({0.25f, 0.5f, 0.9f}, {0.8f, 0.9f, 1.0f}, {0.8f, 0.85f, 0.9f}, 0.6f);
    return *sky;
}

}  // namespace

// What one frame draws, gathered in one walk over the loaded scenes.
struct Renderer::Frame {
    // The pointers in a Frame are borrowed from components and serve one render() call. The matrix
    // is taken once in the walk, so all cameras draw an object at the same place.
    struct Drawable {
        const MeshRenderer* renderer;
        glm::mat4 model;
        int layer;
    };
    struct Emitter {
        const ParticleEmitter* emitter;
        int layer;
    };
    std::vector<const Camera*> cameras;
    std::vector<Drawable> drawables;
    std::vector<Emitter> emitters;
    std::vector<const ui::Canvas*> canvases;
    // Where the 3D goes: the window, or the offscreen target at `scale` of its size.
    bool offscreen = false;
    float scale = 1.0f;
    // The window's size, or the scaled size once the offscreen target is in use; scaledViewport()
    // clamps to it.
    glm::ivec2 sceneSize{0, 0};
    const ShaderProgram* lit = nullptr;
    const Environment* environment = nullptr;
    const Light* light = nullptr;
    // The way the light travels, at unit length; the shaders negate it to point towards the light.
    glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};
};

Renderer::Renderer() {
    // Creating the GL objects below needs a context. Returning before ready_ is set makes render()
    // and the destructor leave GL alone.
    if (!SDL_GL_GetCurrentContext()) {
        core::Log::error(kTag, "no current GL context; the renderer draws nothing");
        return;
    }
    ready_ = true;
    meshes_ = std::make_unique<MeshCache>();
    textures_ = std::make_unique<TextureCache>();
    // Both vertex shaders get the same input block, so one vertex array per mesh fits either
    // program.
    lit_ = std::make_unique<ShaderProgram>("lit", std::string(kLitInputs) + kLitVertex, kLitFragment);
    vertexLit_ = std::make_unique<ShaderProgram>("lit per vertex", std::string(kLitInputs) + kVertexLitVertex,
                                                 kVertexLitFragment);
    target_ = std::make_unique<RenderTarget>();
    sky_ = std::make_unique<SkyRenderer>();
    particles_ = std::make_unique<ParticleRenderer>();
    // The UI renderer is handed the texture cache, so textures_ has to exist by now.
    ui_ = std::make_unique<UiRenderer>(*textures_);

    // A bound sampler object overrides the texture's own filter and wrap settings, so meshes can
    // tile a texture without changing how it is sampled elsewhere.
    glGenSamplers(1, &repeatSampler_);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

Renderer::~Renderer() {
    if (!ready_) return;
    // Taken down in reverse order of creation, with ui_ before the texture cache it was given. The
    // GL context still has to be current here.
    ui_.reset();
    particles_.reset();
    sky_.reset();
    target_.reset();
    vertexLit_.reset();
    lit_.reset();
    textures_.reset();
    meshes_.reset();
    glDeleteSamplers(1, &repeatSampler_);
}

void Renderer::render(core::Engine& engine, glm::ivec2 size) {
    // Reset ahead of the early return, so a frame that is not drawn reports nothing instead of the
    // last frame's counts.
    stats_ = RenderStats{};
    if (!ready_ || size.x <= 0 || size.y <= 0) return;
    ++frame_;

    Frame frame;
    engine.forEachObject(false, [&](core::GameObject& o) {
        for (const auto& c : o.components()) {
            if (c->isDestroyed() || !c->enabled()) continue;
            core::Component* comp = c.get();
            if (auto* mr = dynamic_cast<MeshRenderer*>(comp)) {
                // Renderers lacking a mesh or a material stop here, which is why drawMeshes() can
                // dereference both untested.
                if (mr->mesh && mr->material) frame.drawables.push_back({mr, o.transform().worldMatrix(), o.layer()});
            } else if (auto* cam = dynamic_cast<Camera*>(comp)) {
                frame.cameras.push_back(cam);
            } else if (auto* em = dynamic_cast<ParticleEmitter*>(comp)) {
                if (!em->particles().empty()) frame.emitters.push_back({em, o.layer()});
            } else if (auto* canvas = dynamic_cast<ui::Canvas*>(comp)) {
                // Only root canvases; one inside another canvas's tree is drawn with it.
                if (!o.parent() || !o.parent()->getComponentInParent<ui::Canvas>()) frame.canvases.push_back(canvas);
            } else if (auto* env = dynamic_cast<Environment*>(comp)) {
                // The first environment met in the walk wins, and the same goes for the light
                // below; later ones are ignored.
                if (!frame.environment) frame.environment = env;
            } else if (auto* light = dynamic_cast<Light*>(comp)) {
                if (!frame.light) {
                    frame.light = light;
                    const glm::vec3 f = o.transform().forward();
                    // A forward vector of almost no length cannot be normalised, so the default
                    // straight down stays.
                    if (glm::length(f) > 1e-6f) frame.lightDirection = glm::normalize(f);
                }
            }
        }
        return true;
    });
    // Lower depth draws first and higher depth over it; cameras of equal depth keep the order of
    // the walk.
    std::stable_sort(frame.cameras.begin(), frame.cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    chooseSceneTarget(frame, size);
    // Falls back to the per-pixel program when the per-vertex one did not build. drawMeshes()
    // checks the chosen one again and draws nothing if it is invalid.
    frame.lit = RenderQuality::perVertexShading(quality_) && vertexLit_->valid() ? vertexLit_.get() : lit_.get();

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The scissor test and the write masks limit glClear, so they are reset before it. Clearing
    // the whole window gives black wherever no camera's viewport reaches.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, size.x, size.y);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    // The overlays are gathered first: one that paints the whole window opaquely hides the
    // cameras and every canvas under it, which then cost nothing to draw.
    const glm::vec2 uiScale =
        (uiScreenSize_.x > 0 && uiScreenSize_.y > 0) ? glm::vec2(size) / glm::vec2(uiScreenSize_) : glm::vec2(1.0f);
    std::vector<const ui::Canvas*> overlays;
    for (const ui::Canvas* c : frame.canvases)
        if (c->renderMode == ui::Canvas::RenderMode::Overlay) overlays.push_back(c);
    std::stable_sort(overlays.begin(), overlays.end(),
                     [](const ui::Canvas* a, const ui::Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    ui_->beginFrame();
    std::vector<std::size_t> prepared;
    std::size_t firstShown = 0;
    bool covered = false;
    for (const ui::Canvas* c : overlays) {
        prepared.push_back(ui_->prepare(*c, size, uiScale, frame_));
        if (ui_->coversFramebuffer(prepared.back())) {
            // The last covering overlay decides: with three overlays of which the second covers
            // the window, firstShown is 1 and the second and third are drawn.
            firstShown = prepared.size() - 1;
            covered = true;
        }
    }

    // When an overlay covers the window, canvases in Camera mode are skipped too, and
    // stats_.cameras stays empty.
    if (!covered)
        for (std::size_t i = 0; i < frame.cameras.size(); ++i) drawCamera(frame, i, size);

    glDisable(GL_SCISSOR_TEST);
    // A camera pass may leave a smaller viewport behind, and overlays are laid out over the whole
    // window.
    glViewport(0, 0, size.x, size.y);
    for (std::size_t i = firstShown; i < prepared.size(); ++i) ui_->draw(prepared[i]);

    if (frame_ % 60 == 0) {
        // The caches get the same counter that their entries are fetched with, so kIdleFrames is a
        // number of frames, not a time.
        meshes_->collect(frame_, kIdleFrames);
        textures_->collect(frame_, kIdleFrames);
        ui_->collect(frame_, kIdleFrames);
    }
    glBindVertexArray(0);
    glUseProgram(0);
}

// Fills in offscreen, scale and sceneSize. An early return leaves offscreen false and sceneSize at
// the window's size, so the 3D goes straight to the window. With a single-sampled window, High
// gets a 4-sample target of the same size, while Medium turns 1280x720 into a target of 960x540
// without multisampling.
void Renderer::chooseSceneTarget(Frame& frame, glm::ivec2 size) {
    const int samples = RenderQuality::msaaSamples(quality_);
    const float scale = RenderQuality::renderScale(quality_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Negative means not asked yet. GL_SAMPLES describes the bound framebuffer, so the window's
    // has to be bound for this query.
    if (windowSamples_ < 0) {
        GLint queried = 0;
        glGetIntegerv(GL_SAMPLES, &queried);
        windowSamples_ = queried;
    }
    const int windowSamples = windowSamples_;
    frame.sceneSize = size;
    // A multisampled window takes no blit from a single-sampled target (GLES forbids it), and
    // one with the samples asked for needs none: both are drawn into directly, as before.
    if (windowSamples > 0 || (scale >= 1.0f && samples == 0)) return;
    const glm::ivec2 scaled{std::max(1, static_cast<int>(std::lround(static_cast<float>(size.x) * scale))),
                            std::max(1, static_cast<int>(std::lround(static_cast<float>(size.y) * scale)))};
    // When the driver refuses the target, the frame falls back to the window at full size,
    // whatever scale the level asked for.
    if (!target_->prepare(scaled, samples)) return;
    frame.offscreen = true;
    frame.scale = scale;
    frame.sceneSize = scaled;
}

void Renderer::drawCamera(const Frame& frame, std::size_t index, glm::ivec2 size) {
    const Camera& camera = *frame.cameras[index];
    const glm::ivec4 windowViewport = camera.pixelViewport(size);
    if (windowViewport.z <= 0 || windowViewport.w <= 0) return;
    // vp is in pixels of the surface drawn into, windowViewport in window pixels; the blit further
    // down maps one onto the other.
    const glm::ivec4 vp =
        frame.offscreen ? scaledViewport(windowViewport, frame.scale, frame.sceneSize) : windowViewport;
    if (frame.offscreen) target_->bind();
    glViewport(vp.x, vp.y, vp.z, vp.w);
    // glViewport does not restrict glClear, but the scissor does: without it a camera on half the
    // window would wipe the other half as well.
    glScissor(vp.x, vp.y, vp.z, vp.w);
    glEnable(GL_SCISSOR_TEST);

    const glm::mat4 view = camera.viewMatrix();
    const glm::mat4 projection = camera.projectionMatrix(static_cast<float>(vp.z) / static_cast<float>(vp.w));
    const Environment defaults;
    const Environment& env = frame.environment ? *frame.environment : defaults;

    // Depth writes have to be on, because glClear leaves the depth buffer untouched while the mask
    // is off.
    glDepthMask(GL_TRUE);
    const SkyMaterial& sky = env.sky ? *env.sky : defaultSky();
    // The sky goes after the opaque meshes, only where they left the far plane: its
    // per-pixel work is then spent on the sky that shows, not on the whole screen.
    const bool skyAfterOpaque = camera.clear == Camera::Clear::Sky && sky_->valid();
    switch (camera.clear) {
    case Camera::Clear::Sky: {
        if (skyAfterOpaque) {
            // Colour needs no clearing, as the sky later fills the pixels the opaque meshes leave
            // open.
            glClear(GL_DEPTH_BUFFER_BIT);
        } else {
            // Without a working sky program, the horizon colour fills the background in its place.
            glClearColor(sky.horizonColor.r, sky.horizonColor.g, sky.horizonColor.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        break;
    }
    case Camera::Clear::SolidColor: {
        const glm::vec4 c = camera.backgroundColor;
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    }
    // Colours already in the framebuffer stay, so this camera draws on top of them.
    case Camera::Clear::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
    }

    // The reference holds until the vector grows, which happens no sooner than the next camera's
    // pass. A camera with an empty viewport has returned by now and gets no entry.
    RenderStats::Pass& pass = stats_.cameras.emplace_back();
    pass.camera = &camera;
    pass.name = camera.gameObject().name();
    drawMeshes(frame, index, view, projection, false, pass.meshes);
    if (skyAfterOpaque) {
        sky_->draw(sky, projection * view);
        pass.sky.add(1, 3, 1);
    }
    // Transparent meshes wait for the sky, since they do not write depth and the sky would
    // otherwise paint over them.
    drawMeshes(frame, index, view, projection, true, pass.meshes);

    if (particles_->valid() && !frame.emitters.empty()) {
        const ParticleRenderer::Fog fog{env.fog, env.fogColor,
                                        std::isfinite(env.fogDensity) ? std::max(0.0f, env.fogDensity) : 0.0f};
        // The last column of the inverted view matrix is the camera's position in the world.
        const glm::vec3 eye = glm::vec3(glm::inverse(view)[3]);
        const Frustum frustum(projection * view);
        std::vector<const Frame::Emitter*> order;
        for (const Frame::Emitter& e : frame.emitters) {
            if (!camera.seesLayer(e.layer)) continue;
            glm::vec3 lo, hi;
            // An emitter for which particleBox() gives no box is kept, as there is nothing to
            // test. Otherwise it is dropped when outside the frustum or wholly beyond the fog's
            // reach.
            if (Frustum::particleBox(*e.emitter, lo, hi) &&
                (!frustum.boxVisible(lo, hi) || distanceToBox(eye, lo, hi) > fogReach(env)))
                continue;
            order.push_back(&e);
        }
        // Far emitters first, so nearer ones blend over them.
        std::stable_sort(order.begin(), order.end(), [&](const Frame::Emitter* a, const Frame::Emitter* b) {
            // Emitters are ordered by their object's position, not by where their particles have
            // drifted.
            return glm::distance(eye, a->emitter->gameObject().transform().position()) >
                   glm::distance(eye, b->emitter->gameObject().transform().position());
        });
        for (const Frame::Emitter* e : order) {
            particles_->draw(*e->emitter, view, projection, fog);
            const auto count = static_cast<std::uint64_t>(e->emitter->particles().size());
            // A particle is a quad of two triangles, so 100 particles count as 1 draw, 600
            // vertices and 200 triangles.
            pass.particles.add(1, 6 * count, 2 * count);
        }
    }
    if (frame.offscreen) {
        // The blit obeys the scissor test, and the scissor box is still in the target's pixels, so
        // leaving it on would cut off part of a scaled-up copy.
        glDisable(GL_SCISSOR_TEST);
        // This leaves the window's framebuffer bound, so the canvases below are drawn at full
        // resolution and not scaled with the scene.
        target_->blitToDefault(vp, windowViewport);
    }

    // Canvases in Camera mode bound to this camera, in their sorting order.
    std::vector<const ui::Canvas*> bound;
    for (const ui::Canvas* c : frame.canvases)
        if (c->renderMode == ui::Canvas::RenderMode::Camera && c->cameraObject.get() == &camera.gameObject())
            bound.push_back(c);
    if (!bound.empty()) {
        std::stable_sort(bound.begin(), bound.end(),
                         [](const ui::Canvas* a, const ui::Canvas* b) { return a->sortingOrder < b->sortingOrder; });
        glDisable(GL_SCISSOR_TEST);
        // The canvases are laid out over the whole window, even when their camera covers part of
        // it.
        glViewport(0, 0, size.x, size.y);
        // Framebuffer pixels per UI unit: 2560x1440 pixels for a UI screen of 1280x720 gives 2 on
        // both axes. Without a screen size it is 1.
        const glm::vec2 uiScale =
            (uiScreenSize_.x > 0 && uiScreenSize_.y > 0) ? glm::vec2(size) / glm::vec2(uiScreenSize_) : glm::vec2(1.0f);
        for (const ui::Canvas* c : bound) ui_->drawCanvas(*c, size, uiScale, frame_);
    }
    glDisable(GL_SCISSOR_TEST);
}

void Renderer::drawMeshes(const Frame& frame, std::size_t index, const glm::mat4& view, const glm::mat4& projection,
                          bool transparent, RenderStats::Work& work) {
    if (!frame.lit || !frame.lit->valid()) return;
    const ShaderProgram& lit = *frame.lit;
    const Camera& camera = *frame.cameras[index];
    const glm::mat4 viewProjection = projection * view;
    const Frustum frustum(viewProjection);
    const glm::vec3 eye = glm::vec3(glm::inverse(view)[3]);

    const Environment defaults;
    const Environment& env = frame.environment ? *frame.environment : defaults;
    const float reach = fogReach(env);

    struct Item {
        // Items point into the frame and into the mesh renderers, so they must not outlive this
        // call. Pointing at the shared_ptr avoids touching its reference count for each item.
        const Frame::Drawable* d;
        const std::shared_ptr<Mesh>* mesh;
        float distance;
    };
    std::vector<Item> items;
    for (const Frame::Drawable& d : frame.drawables) {
        if (d.renderer->material->transparent != transparent || !camera.seesLayer(d.layer)) continue;
        const Mesh::Bounds& b = d.renderer->mesh->bounds();
        glm::vec3 lo, hi;
        Frustum::worldBox(d.model, b.min, b.max, lo, hi);
        if (!frustum.boxVisible(lo, hi)) continue;
        const float nearest = distanceToBox(eye, lo, hi);
        const std::shared_ptr<Mesh>* mesh = &d.renderer->mesh;
        if (nearest > reach) {
            // All of it is the fog's colour: a stand-in of few triangles, or nothing.
            if (!d.renderer->farMesh) continue;
            mesh = &d.renderer->farMesh;
        }
        // Opaque items sort by the nearest point of their box, transparent ones by its centre. A
        // large transparent surface around the camera would have a nearest distance of 0 and
        // always be drawn last.
        items.push_back({&d, mesh, transparent ? glm::distance(eye, (lo + hi) * 0.5f) : nearest});
    }
    if (items.empty()) return;
    if (transparent) {
        // Far to near, because blending mixes a surface with what is already drawn behind it.
        std::stable_sort(items.begin(), items.end(),
                         [](const Item& a, const Item& b) { return a.distance > b.distance; });
    } else {
        // Near to far, so the depth test turns away the fragments hidden behind.
        std::stable_sort(items.begin(), items.end(),
                         [](const Item& a, const Item& b) { return a.distance < b.distance; });
    }

    // Values shared by the whole pass are set once here; the loop below sets those that differ
    // between objects.
    lit.use();
    lit.set("uViewProjection", viewProjection);
    lit.set("uCameraPosition", eye);
    lit.set("uAmbient", env.ambientColor);
    if (frame.light) {
        lit.set("uLightDirection", frame.lightDirection);
        lit.set("uLightColor",
                frame.light->color * (std::isfinite(frame.light->intensity) ? frame.light->intensity : 0.0f));
    } else {
        // With a black light the direction has no effect on the result, and ambient light alone
        // remains.
        lit.set("uLightDirection", glm::vec3(0.0f, -1.0f, 0.0f));
        lit.set("uLightColor", glm::vec3(0.0f));
    }
    lit.set("uFog", env.fog ? 1 : 0);
    lit.set("uFogColor", env.fogColor);
    // Cleaned up the same way as in fogReach(), so a density that culls nothing there gives no fog
    // in the shader either.
    lit.set("uFogDensity", std::isfinite(env.fogDensity) ? std::max(0.0f, env.fogDensity) : 0.0f);
    lit.set("uTexture", 0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    if (transparent) {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that an opaque background stays opaque: source alpha 0.5
        // over 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Still tested against the opaque depth but not written, so one transparent surface does
        // not hide another drawn after it.
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, repeatSampler_);

    for (const Item& item : items) {
        const MeshRenderer& mr = *item.d->renderer;
        const MeshCache::GpuMesh* gpu = meshes_->get(*item.mesh, frame_);
        // A mesh the cache has no GPU copy for is skipped and not counted.
        if (!gpu) continue;
        const Material& m = *mr.material;
        const glm::mat4& model = item.d->model;
        const glm::mat3 linear{model};
        // A mirrored object turns its triangles around.
        glFrontFace(glm::determinant(linear) < 0.0f ? GL_CW : GL_CCW);
        lit.set("uModel", model);
        // The inverse transpose keeps normals perpendicular under uneven scale: a stretch of 2
        // along x scales the normal's x by 0.5. It needs a matrix that can be inverted, so no axis
        // may be scaled to zero.
        lit.set("uNormalMatrix", glm::transpose(glm::inverse(linear)));
        lit.set("uColor", m.color);
        lit.set("uTextureScale", m.textureScale);
        lit.set("uUnlit", m.unlit ? 1 : 0);
        lit.set("uEmission", m.emission);
        glBindTexture(GL_TEXTURE_2D, textures_->get(m.texture, frame_));
        glBindVertexArray(gpu->vao);
        glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
        // Vertices count as stored in the mesh, not per index: a box with 24 vertices and 36
        // indices adds 24 vertices and 12 triangles.
        work.add(1, static_cast<std::uint64_t>(gpu->vertexCount), static_cast<std::uint64_t>(gpu->indexCount / 3));
    }
    glBindVertexArray(0);
    // A sampler left on unit 0 would override the settings of textures that later drawing binds
    // there.
    glBindSampler(0, 0);
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
    // Undoes the transparent pass's mask, so later depth writes and clears take effect.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace render
