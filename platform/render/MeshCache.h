#pragma once

#include "platform/render/Gl.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace render {

class Mesh;

// GPU copies of meshes, by mesh id, re-uploaded when the mesh's version changes. A copy is
// freed once its mesh is gone or has not been drawn for a while, and all at destruction.
class MeshCache {
public:
    struct GpuMesh {
        GLuint vao = 0;
        GLuint vbo = 0;
        GLuint ibo = 0;
        GLsizei indexCount = 0;
        GLsizei vertexCount = 0;
    };

    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // The mesh's GPU copy, uploading it when needed; null for an empty mesh.
    const GpuMesh* get(const std::shared_ptr<Mesh>& mesh, std::uint64_t frame);
    // Frees the copies of dead meshes and those unused since `frame - maxIdleFrames`.
    void collect(std::uint64_t frame, std::uint64_t maxIdleFrames);

private:
    struct Entry {
        std::weak_ptr<Mesh> mesh;
        std::uint64_t version = 0;
        std::uint64_t lastUsed = 0;
        GpuMesh gpu;
    };
    static void upload(const Mesh& mesh, GpuMesh& gpu);
    static void release(GpuMesh& gpu);

    std::unordered_map<std::uint64_t, Entry> entries_;
};

}  // namespace render
