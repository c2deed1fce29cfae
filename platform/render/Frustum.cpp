/*
 * Extracts clip planes from a view-projection matrix and tests world-space boxes and spheres
 * against them. worldBox and particleBox produce the boxes that boxVisible takes. The planes are
 * not normalised, which leaves the box test's sign unchanged but makes the sphere test scale its
 * radius.
 */
#include "platform/render/Frustum.h"

#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

namespace render {

// glm stores columns first, so each row is gathered across them. The clip rule -w <= x <= w
// becomes r3 + r0 >= 0 and r3 - r0 >= 0, and likewise for y and z.
Frustum::Frustum(const glm::mat4& m) {
    const glm::vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]};
    const glm::vec4 r1{m[0][1], m[1][1], m[2][1], m[3][1]};
    const glm::vec4 r2{m[0][2], m[1][2], m[2][2], m[3][2]};
    const glm::vec4 r3{m[0][3], m[1][3], m[2][3], m[3][3]};
    planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
}

bool Frustum::boxVisible(const glm::vec3& lo, const glm::vec3& hi) const {
    for (const glm::vec4& p : planes_) {
        // The corner farthest along the plane's normal: for (1, 0, -1) it is hi.x, hi.y, lo.z. If
        // even that corner is outside, the whole box is.
        const glm::vec3 farthest{p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z};
        if (glm::dot(glm::vec3(p), farthest) + p.w < 0.0f) return false;
    }
    return true;
}

bool Frustum::sphereVisible(const glm::vec3& centre, float radius) const {
    for (const glm::vec4& p : planes_) {
        const float length = glm::length(glm::vec3(p));
        if (length <= 0.0f) continue;
        // The dot product is in units of the normal's length: with length 2 and radius 3, the
        // sphere is out below -6.
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius * length) return false;
    }
    return true;
}

void Frustum::worldBox(const glm::mat4& model, const glm::vec3& localLo, const glm::vec3& localHi, glm::vec3& lo,
                       glm::vec3& hi) {
    const glm::vec3 c = glm::vec3(model * glm::vec4((localLo + localHi) * 0.5f, 1.0f));
    const glm::vec3 e = (localHi - localLo) * 0.5f;
    const glm::mat3 m{model};
    // Absolute matrix entries add up each axis's largest reach, so a cube of half size 1 turned 45
    // degrees about y reaches about 1.414 in x and z.
    const glm::vec3 extent{std::abs(m[0][0]) * e.x + std::abs(m[1][0]) * e.y + std::abs(m[2][0]) * e.z,
                           std::abs(m[0][1]) * e.x + std::abs(m[1][1]) * e.y + std::abs(m[2][1]) * e.z,
                           std::abs(m[0][2]) * e.x + std::abs(m[1][2]) * e.y + std::abs(m[2][2]) * e.z};
    lo = c - extent;
    hi = c + extent;
}

bool Frustum::particleBox(const ParticleEmitter& emitter, glm::vec3& lo, glm::vec3& hi) {
    const auto& particles = emitter.particles();
    if (particles.empty()) return false;
    const auto finite = [](float v) { return std::isfinite(v) ? std::max(0.0f, v) : 0.0f; };
    // Covers the larger end of the particle's life: start size 0.2 gives 0.6 with end scale 3, but
    // stays 0.2 with end scale 0.5.
    const float size = finite(emitter.startSize) * std::max(1.0f, finite(emitter.endSizeScale));
    const bool streak = emitter.shape == ParticleEmitter::Shape::Streak;
    const float streakSeconds = finite(emitter.streakSeconds);
    lo = glm::vec3(INFINITY);
    hi = glm::vec3(-INFINITY);
    float fastest = 0.0f;
    for (const Particle& p : particles) {
        lo = glm::min(lo, p.position);
        hi = glm::max(hi, p.position);
        if (streak) fastest = std::max(fastest, glm::length(p.velocity));
    }
    // A streak reaches half its on-screen run either side of the particle.
    const float pad = size + (streak ? fastest * streakSeconds : 0.0f);
    lo -= glm::vec3(pad);
    hi += glm::vec3(pad);
    // One sum checks all six values, since infinities and NaN carry through it. A box that is not
    // finite is reported like an empty emitter.
    return std::isfinite(lo.x + lo.y + lo.z + hi.x + hi.y + hi.z);
}

}  // namespace render
