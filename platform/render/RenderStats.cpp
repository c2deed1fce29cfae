/*
 * Adds up the draws, vertices and triangles of a frame, first over the kinds of work in a camera's
 * pass, then over the passes, and prints them as text. Sums start from a zeroed Work, so a frame
 * in which no camera drew totals zero.
 */
#include "platform/render/RenderStats.h"

#include <string>

namespace render {

namespace {

void merge(RenderStats::Work& into, const RenderStats::Work& w) { into.add(w.draws, w.vertices, w.triangles); }

std::string line(const RenderStats::Work& w) {
    return std::to_string(w.draws) + " draws, " + std::to_string(w.vertices) + " vertices, " +
           std::to_string(w.triangles) + " triangles";
}

}  // namespace

RenderStats::Work RenderStats::Pass::total() const {
    Work w;
    merge(w, meshes);
    merge(w, sky);
    merge(w, particles);
    return w;
}

RenderStats::Work RenderStats::total() const {
    Work w;
    for (const Pass& p : cameras) merge(w, p.total());
    return w;
}

const RenderStats::Pass* RenderStats::find(const std::string& cameraName) const {
    // The first match wins when cameras share a name. The pointer leads into the vector, so it is
    // lost when cameras grows or is replaced.
    for (const Pass& p : cameras)
        if (p.name == cameraName) return &p;
    return nullptr;
}

std::string RenderStats::describe() const {
    std::string out;
    for (const Pass& p : cameras) {
        out += p.name + ": " + line(p.total()) + " (meshes " + std::to_string(p.meshes.draws) + "/" +
               std::to_string(p.meshes.vertices) + "/" + std::to_string(p.meshes.triangles) + ", sky " +
               std::to_string(p.sky.draws) + ", particles " + std::to_string(p.particles.draws) + "/" +
               std::to_string(p.particles.triangles) + ")\n";
    }
    return out;
}

}  // namespace render
