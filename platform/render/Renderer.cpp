#include "platform/render/Renderer.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/Gl.h"
#include "platform/render/Light.h"
#include "platform/render/MeshCache.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/ParticleRenderer.h"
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

namespace render {

namespace {

constexpr const char* kTag = "RENDER";

constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec2 uTextureScale;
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

// Plane normal (xyz) and offset (w) of the six clip planes; a point is inside when
// dot(n, p) + w >= 0 for all.
std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& m) {
    const glm::vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]};
    const glm::vec4 r1{m[0][1], m[1][1], m[2][1], m[3][1]};
    const glm::vec4 r2{m[0][2], m[1][2], m[2][2], m[3][2]};
    const glm::vec4 r3{m[0][3], m[1][3], m[2][3], m[3][3]};
    return {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
}

bool boxVisible(const std::array<glm::vec4, 6>& planes, const glm::vec3& lo, const glm::vec3& hi) {
    for (const glm::vec4& p : planes) {
        const glm::vec3 farthest{p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z};
        if (glm::dot(glm::vec3(p), farthest) + p.w < 0.0f) return false;
    }
    return true;
}

// The world box around a local box under a transform.
void worldBounds(const glm::mat4& model, const Mesh::Bounds& b, glm::vec3& lo, glm::vec3& hi) {
    const glm::vec3 c = glm::vec3(model * glm::vec4(b.center(), 1.0f));
    const glm::vec3 e = b.size() * 0.5f;
    const glm::mat3 m{model};
    const glm::vec3 extent{std::abs(m[0][0]) * e.x + std::abs(m[1][0]) * e.y + std::abs(m[2][0]) * e.z,
                           std::abs(m[0][1]) * e.x + std::abs(m[1][1]) * e.y + std::abs(m[2][1]) * e.z,
                           std::abs(m[0][2]) * e.x + std::abs(m[1][2]) * e.y + std::abs(m[2][2]) * e.z};
    lo = c - extent;
    hi = c + extent;
}

const SkyMaterial& defaultSky() {
    static const std::shared_ptr<SkyMaterial> sky =
        SkyMaterial::gradient({0.25f, 0.5f, 0.9f}, {0.8f, 0.9f, 1.0f}, {0.8f, 0.85f, 0.9f}, 0.6f);
    return *sky;
}

}  // namespace

// What one frame draws, gathered in one walk over the loaded scenes.
struct Renderer::Frame {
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
    const Environment* environment = nullptr;
    const Light* light = nullptr;
    glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};
};

Renderer::Renderer() {
    if (!SDL_GL_GetCurrentContext()) {
        core::Log::error(kTag, "no current GL context; the renderer draws nothing");
        return;
    }
    ready_ = true;
    meshes_ = std::make_unique<MeshCache>();
    textures_ = std::make_unique<TextureCache>();
    lit_ = std::make_unique<ShaderProgram>("lit", kLitVertex, kLitFragment);
    sky_ = std::make_unique<SkyRenderer>();
    particles_ = std::make_unique<ParticleRenderer>();
    ui_ = std::make_unique<UiRenderer>(*textures_);

    glGenSamplers(1, &repeatSampler_);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

Renderer::~Renderer() {
    if (!ready_) return;
    ui_.reset();
    particles_.reset();
    sky_.reset();
    lit_.reset();
    textures_.reset();
    meshes_.reset();
    glDeleteSamplers(1, &repeatSampler_);
}

void Renderer::render(core::Engine& engine, glm::ivec2 size) {
    if (!ready_ || size.x <= 0 || size.y <= 0) return;
    ++frame_;

    Frame frame;
    engine.forEachObject(false, [&](core::GameObject& o) {
        for (const auto& c : o.components()) {
            if (c->isDestroyed() || !c->enabled()) continue;
            core::Component* comp = c.get();
            if (auto* mr = dynamic_cast<MeshRenderer*>(comp)) {
                if (mr->mesh && mr->material) frame.drawables.push_back({mr, o.transform().worldMatrix(), o.layer()});
            } else if (auto* cam = dynamic_cast<Camera*>(comp)) {
                frame.cameras.push_back(cam);
            } else if (auto* em = dynamic_cast<ParticleEmitter*>(comp)) {
                if (!em->particles().empty()) frame.emitters.push_back({em, o.layer()});
            } else if (auto* canvas = dynamic_cast<ui::Canvas*>(comp)) {
                // Only root canvases; one inside another canvas's tree is drawn with it.
                if (!o.parent() || !o.parent()->getComponentInParent<ui::Canvas>()) frame.canvases.push_back(canvas);
            } else if (auto* env = dynamic_cast<Environment*>(comp)) {
                if (!frame.environment) frame.environment = env;
            } else if (auto* light = dynamic_cast<Light*>(comp)) {
                if (!frame.light) {
                    frame.light = light;
                    const glm::vec3 f = o.transform().forward();
                    if (glm::length(f) > 1e-6f) frame.lightDirection = glm::normalize(f);
                }
            }
        }
        return true;
    });
    std::stable_sort(frame.cameras.begin(), frame.cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, size.x, size.y);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    for (std::size_t i = 0; i < frame.cameras.size(); ++i) drawCamera(frame, i, size);

    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, size.x, size.y);
    const glm::vec2 uiScale = (uiScreenSize_.x > 0 && uiScreenSize_.y > 0)
                                  ? glm::vec2(size) / glm::vec2(uiScreenSize_)
                                  : glm::vec2(1.0f);
    std::vector<const ui::Canvas*> overlays;
    for (const ui::Canvas* c : frame.canvases)
        if (c->renderMode == ui::Canvas::RenderMode::Overlay) overlays.push_back(c);
    std::stable_sort(overlays.begin(), overlays.end(),
                     [](const ui::Canvas* a, const ui::Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (const ui::Canvas* c : overlays) ui_->drawCanvas(*c, size, uiScale, frame_);

    if (frame_ % 60 == 0) {
        meshes_->collect(frame_, kIdleFrames);
        textures_->collect(frame_, kIdleFrames);
        ui_->collect(frame_, kIdleFrames);
    }
    glBindVertexArray(0);
    glUseProgram(0);
}

void Renderer::drawCamera(const Frame& frame, std::size_t index, glm::ivec2 size) {
    const Camera& camera = *frame.cameras[index];
    const glm::ivec4 vp = camera.pixelViewport(size);
    if (vp.z <= 0 || vp.w <= 0) return;
    glViewport(vp.x, vp.y, vp.z, vp.w);
    glScissor(vp.x, vp.y, vp.z, vp.w);
    glEnable(GL_SCISSOR_TEST);

    const glm::mat4 view = camera.viewMatrix();
    const glm::mat4 projection = camera.projectionMatrix(static_cast<float>(vp.z) / static_cast<float>(vp.w));
    const Environment defaults;
    const Environment& env = frame.environment ? *frame.environment : defaults;

    glDepthMask(GL_TRUE);
    switch (camera.clear) {
        case Camera::Clear::Sky: {
            const SkyMaterial& sky = env.sky ? *env.sky : defaultSky();
            glClear(GL_DEPTH_BUFFER_BIT);
            if (sky_->valid()) {
                sky_->draw(sky, projection * view);
            } else {
                glClearColor(sky.horizonColor.r, sky.horizonColor.g, sky.horizonColor.b, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT);
            }
            break;
        }
        case Camera::Clear::SolidColor: {
            const glm::vec4 c = camera.backgroundColor;
            glClearColor(c.r, c.g, c.b, c.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case Camera::Clear::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
    }

    drawMeshes(frame, index, view, projection, false);
    drawMeshes(frame, index, view, projection, true);

    if (particles_->valid() && !frame.emitters.empty()) {
        const ParticleRenderer::Fog fog{env.fog, env.fogColor, std::isfinite(env.fogDensity) ? std::max(0.0f, env.fogDensity) : 0.0f};
        const glm::vec3 eye = glm::vec3(glm::inverse(view)[3]);
        std::vector<const Frame::Emitter*> order;
        for (const Frame::Emitter& e : frame.emitters)
            if (camera.seesLayer(e.layer)) order.push_back(&e);
        // Far emitters first, so nearer ones blend over them.
        std::stable_sort(order.begin(), order.end(), [&](const Frame::Emitter* a, const Frame::Emitter* b) {
            return glm::distance(eye, a->emitter->gameObject().transform().position()) >
                   glm::distance(eye, b->emitter->gameObject().transform().position());
        });
        for (const Frame::Emitter* e : order) particles_->draw(*e->emitter, view, projection, fog);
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
        glViewport(0, 0, size.x, size.y);
        const glm::vec2 uiScale = (uiScreenSize_.x > 0 && uiScreenSize_.y > 0)
                                      ? glm::vec2(size) / glm::vec2(uiScreenSize_)
                                      : glm::vec2(1.0f);
        for (const ui::Canvas* c : bound) ui_->drawCanvas(*c, size, uiScale, frame_);
    }
    glDisable(GL_SCISSOR_TEST);
}

void Renderer::drawMeshes(const Frame& frame, std::size_t index, const glm::mat4& view, const glm::mat4& projection,
                          bool transparent) {
    if (!lit_->valid()) return;
    const Camera& camera = *frame.cameras[index];
    const glm::mat4 viewProjection = projection * view;
    const auto planes = frustumPlanes(viewProjection);
    const glm::vec3 eye = glm::vec3(glm::inverse(view)[3]);

    struct Item {
        const Frame::Drawable* d;
        float distance;
    };
    std::vector<Item> items;
    for (const Frame::Drawable& d : frame.drawables) {
        if (d.renderer->material->transparent != transparent || !camera.seesLayer(d.layer)) continue;
        glm::vec3 lo, hi;
        worldBounds(d.model, d.renderer->mesh->bounds(), lo, hi);
        if (!boxVisible(planes, lo, hi)) continue;
        items.push_back({&d, glm::distance(eye, (lo + hi) * 0.5f)});
    }
    if (items.empty()) return;
    if (transparent) {
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
    }

    const Environment defaults;
    const Environment& env = frame.environment ? *frame.environment : defaults;
    lit_->use();
    lit_->set("uViewProjection", viewProjection);
    lit_->set("uCameraPosition", eye);
    lit_->set("uAmbient", env.ambientColor);
    if (frame.light) {
        lit_->set("uLightDirection", frame.lightDirection);
        lit_->set("uLightColor", frame.light->color * (std::isfinite(frame.light->intensity) ? frame.light->intensity : 0.0f));
    } else {
        lit_->set("uLightDirection", glm::vec3(0.0f, -1.0f, 0.0f));
        lit_->set("uLightColor", glm::vec3(0.0f));
    }
    lit_->set("uFog", env.fog ? 1 : 0);
    lit_->set("uFogColor", env.fogColor);
    lit_->set("uFogDensity", std::isfinite(env.fogDensity) ? std::max(0.0f, env.fogDensity) : 0.0f);
    lit_->set("uTexture", 0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, repeatSampler_);

    for (const Item& item : items) {
        const MeshRenderer& mr = *item.d->renderer;
        const MeshCache::GpuMesh* gpu = meshes_->get(mr.mesh, frame_);
        if (!gpu) continue;
        const Material& m = *mr.material;
        const glm::mat4& model = item.d->model;
        const glm::mat3 linear{model};
        // A mirrored object turns its triangles around.
        glFrontFace(glm::determinant(linear) < 0.0f ? GL_CW : GL_CCW);
        lit_->set("uModel", model);
        lit_->set("uNormalMatrix", glm::transpose(glm::inverse(linear)));
        lit_->set("uColor", m.color);
        lit_->set("uTextureScale", m.textureScale);
        lit_->set("uUnlit", m.unlit ? 1 : 0);
        lit_->set("uEmission", m.emission);
        glBindTexture(GL_TEXTURE_2D, textures_->get(m.texture, frame_));
        glBindVertexArray(gpu->vao);
        glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
    glBindSampler(0, 0);
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace render
