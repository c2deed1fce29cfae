/*
 * Draws one emitter's particles in a single instanced call. The constructor records the buffer
 * layout once in a vertex array; each draw packs the particles into scratch_, uploads them, sets
 * the blending and uniforms, and draws one quad per particle. The vertex shader places, sizes and
 * fades the quad, and the fragment shader cuts the soft shape out of it and mixes in fog. Depth is
 * tested but not written, so whatever should hide particles must be drawn before them.
 */
#include "platform/render/ParticleRenderer.h"

#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace render {

namespace {

// The corner offsets are added after the view transform, so the quads face the camera without any
// rotation of their own. Corners run from -1 to 1, hence the factor 0.5 on the size. Alpha rises
// over the first 4% of life and falls over the last 20%: at aLife 0.9 it is 0.1 / 0.2 = half.
// Visibility drops with the square of distance times density, and a density of 0 gives full
// visibility.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCenterSize;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aLife;
layout(location = 4) in vec3 aVelocity;
uniform mat4 uView;
uniform mat4 uProjection;
uniform float uEndSizeScale;
uniform float uFogDensity;
uniform int uStreak;
uniform float uStreakSeconds;
out vec2 vCorner;
out vec4 vColor;
out float vVisibility;
void main() {
    float size = aCenterSize.w * mix(1.0, uEndSizeScale, aLife);
    vec4 viewPosition = uView * vec4(aCenterSize.xyz, 1.0);
    float d = length(viewPosition.xyz) * uFogDensity;
    vVisibility = exp(-d * d);
    if (uStreak == 1) {
        // Long along the motion as the camera sees it, as wide as the particle's size.
        vec2 motion = (mat3(uView) * aVelocity).xy;
        float moved = length(motion);
        vec2 along = moved > 1e-4 ? motion / moved : vec2(0.0, 1.0);
        vec2 across = vec2(-along.y, along.x);
        float len = max(size, moved * uStreakSeconds);
        viewPosition.xy += across * aCorner.x * size * 0.5 + along * aCorner.y * len * 0.5;
    } else {
        viewPosition.xy += aCorner * size * 0.5;
    }
    gl_Position = uProjection * viewPosition;
    float fade = clamp((1.0 - aLife) / 0.2, 0.0, 1.0) * clamp(aLife / 0.04, 0.0, 1.0);
    vColor = vec4(aColor.rgb, aColor.a * fade);
    vCorner = aCorner;
}
)";

// The shape reaches 0 at the quad's edge, so its square outline doesn't show. Nearly clear pixels
// are discarded before blending. The colour is not multiplied by alpha here, as the blend
// functions in draw do that.
constexpr const char* kFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in float vVisibility;
out vec4 fragColor;
uniform vec3 uFogColor;
uniform int uFog;
uniform int uStreak;
void main() {
    float shape;
    if (uStreak == 1) {
        // Soft across, tapering towards both ends.
        shape = (1.0 - smoothstep(0.25, 1.0, abs(vCorner.x))) * (1.0 - smoothstep(0.35, 1.0, abs(vCorner.y)));
    } else {
        shape = 1.0 - smoothstep(0.45, 1.0, length(vCorner));
    }
    float alpha = vColor.a * shape;
    if (alpha <= 0.002) discard;
    vec3 color = uFog == 1 ? mix(uFogColor, vColor.rgb, vVisibility) : vColor.rgb;
    fragColor = vec4(color, alpha);
}
)";

// Centre 3, size 1, colour 4, life 1, velocity 3. The attribute offsets 0, 4, 8 and 9 in the
// constructor and the packing order in draw must change together with it.
constexpr int kFloatsPerInstance = 12;

}  // namespace

ParticleRenderer::ParticleRenderer() : program_("particles", kVertex, kFragment) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &corners_);
    glGenBuffers(1, &instances_);
    glBindVertexArray(vao_);
    // Two triangles making one square; the 6 vertices match the count in the draw call.
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, corners_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    // Each attribute pointer takes the buffer bound at that moment, so the instance buffer must be
    // bound before attributes 1 to 4 are set.
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    const GLsizei stride = kFloatsPerInstance * sizeof(float);
    const auto offset = [](int floats) {
        return reinterpret_cast<const void*>(static_cast<std::size_t>(floats) * sizeof(float));
    };
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, offset(0));
    // A divisor of 1 moves the attribute on once per particle, while the corners, left at 0, move
    // on once per vertex.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, offset(4));
    glVertexAttribDivisor(2, 1);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, offset(8));
    glVertexAttribDivisor(3, 1);
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, stride, offset(9));
    glVertexAttribDivisor(4, 1);
    glBindVertexArray(0);
}

ParticleRenderer::~ParticleRenderer() {
    glDeleteBuffers(1, &instances_);
    glDeleteBuffers(1, &corners_);
    glDeleteVertexArrays(1, &vao_);
}

void ParticleRenderer::draw(const ParticleEmitter& emitter, const glm::mat4& view, const glm::mat4& projection,
                            const Fog& fog) {
    const auto& particles = emitter.particles();
    if (particles.empty() || !program_.use()) return;
    // A negative or non-finite size counts as 0, and then nothing is uploaded or drawn.
    const float size = std::isfinite(emitter.startSize) ? std::max(0.0f, emitter.startSize) : 0.0f;
    if (size <= 0.0f) return;
    // Clearing keeps the capacity, so steady particle counts cause no new allocation.
    scratch_.clear();
    scratch_.reserve(particles.size() * kFloatsPerInstance);
    for (const Particle& p : particles) {
        // Life as a fraction, 0 at birth and 1 at the end: an age of 0.5 s out of 2 s gives 0.25.
        const float life = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        scratch_.insert(scratch_.end(), {p.position.x, p.position.y, p.position.z, size, p.color.r, p.color.g,
                                         p.color.b, p.color.a, life, p.velocity.x, p.velocity.y, p.velocity.z});
    }
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    // A fresh store each draw, so the driver never waits on the previous emitter's data.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)), scratch_.data(),
                 GL_STREAM_DRAW);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Written depth would let the clear corners of one quad hide particles drawn behind it later.
    glDepthMask(GL_FALSE);
    // Streak quads come out mirrored, since across and along form a left-handed pair, so with
    // back-face culling on either they or the round ones would vanish.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Additive particles leave the target's alpha as it was. The others build it up: 0.5 over 0.5
    // gives 0.5 + 0.5 * 0.5 = 0.75.
    if (emitter.additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    program_.set("uView", view);
    program_.set("uProjection", projection);
    // A negative scale becomes 0, so the particle shrinks to nothing, while a non-finite one
    // becomes 1 and the size stays constant.
    const float endScale = std::isfinite(emitter.endSizeScale) ? std::max(0.0f, emitter.endSizeScale) : 1.0f;
    program_.set("uEndSizeScale", endScale);
    program_.set("uFog", fog.enabled ? 1 : 0);
    program_.set("uFogColor", fog.color);
    program_.set("uFogDensity", fog.enabled ? fog.density : 0.0f);
    const bool streak = emitter.shape == ParticleEmitter::Shape::Streak;
    program_.set("uStreak", streak ? 1 : 0);
    program_.set("uStreakSeconds", std::isfinite(emitter.streakSeconds) ? std::max(0.0f, emitter.streakSeconds) : 0.0f);
    glBindVertexArray(vao_);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(particles.size()));
    glBindVertexArray(0);
    // Depth writes must come back on, because clearing the depth buffer obeys this mask too. The
    // blending, culling and depth function set above stay in force after the call.
    glDepthMask(GL_TRUE);
}

}  // namespace render
