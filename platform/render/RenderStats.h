#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace render {

class Camera;

// What one frame handed to GL, per camera in drawing order: on a software rasteriser every
// draw call has a fixed cost and every vertex is shaded on the calling thread, so these say
// what a frame costs before a pixel is filled. The UI is not counted.
struct RenderStats {
    struct Work {
        int draws = 0;
        std::uint64_t vertices = 0;
        std::uint64_t triangles = 0;

        void add(int drawCalls, std::uint64_t vertexCount, std::uint64_t triangleCount) {
            draws += drawCalls;
            vertices += vertexCount;
            triangles += triangleCount;
        }
    };
    struct Pass {
        const Camera* camera = nullptr;
        std::string name;  // the camera's object
        Work meshes;       // opaque and transparent
        Work sky;
        Work particles;
        Work total() const;
    };
    std::vector<Pass> cameras;

    Work total() const;
    // The pass of the camera on the object of this name; null when none drew.
    const Pass* find(const std::string& cameraName) const;
    // One line per camera: "Name: N draws, V vertices, T triangles (meshes ..., sky ..., particles ...)".
    std::string describe() const;
};

}  // namespace render
