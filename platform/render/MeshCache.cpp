/*
 * Turns meshes into OpenGL vertex arrays and buffers and keeps them by mesh id. Drawing code calls
 * get with the current frame number, which uploads a new or changed mesh and marks it used;
 * collect then frees what has sat idle or lost its mesh. The entries hold weak pointers, so the
 * cache keeps no mesh alive. All of it, the destructor included, needs the OpenGL context to be
 * current.
 */
#include "platform/render/MeshCache.h"

#include "platform/render/Mesh.h"

#include <cstddef>
#include <vector>

namespace render {

namespace {

// Interleaved: position 3, normal 3, uv 2, colour 4.
constexpr int kFloatsPerVertex = 12;

}  // namespace

MeshCache::~MeshCache() {
    for (auto& [id, e] : entries_) release(e.gpu);
}

const MeshCache::GpuMesh* MeshCache::get(const std::shared_ptr<Mesh>& mesh, std::uint64_t frame) {
    if (!mesh || mesh->indices().empty()) return nullptr;
    // Creates an entry on first sight, whose vao of 0 forces the upload below.
    Entry& e = entries_[mesh->id()];
    if (e.gpu.vao == 0 || e.version != mesh->version()) {
        upload(*mesh, e.gpu);
        e.version = mesh->version();
        e.mesh = mesh;
    }
    e.lastUsed = frame;
    // The map keeps its elements in place as it grows, so the pointer holds until collect frees
    // this entry.
    return &e.gpu;
}

void MeshCache::collect(std::uint64_t frame, std::uint64_t maxIdleFrames) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Unsigned arithmetic, so frame must not be behind lastUsed, or the difference wraps to a
        // huge number. With a limit of 60, an entry last used in frame 40 is kept in frame 100 and
        // freed in 101.
        if (it->second.mesh.expired() || frame - it->second.lastUsed > maxIdleFrames) {
            release(it->second.gpu);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void MeshCache::upload(const Mesh& mesh, GpuMesh& gpu) {
    // A changed mesh reuses its names and only refills the buffers.
    if (gpu.vao == 0) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ibo);
    }
    const std::size_t n = mesh.vertexCount();
    const bool hasColors = mesh.colors().size() == n;
    std::vector<float> data;
    data.reserve(n * kFloatsPerVertex);
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3& p = mesh.positions()[i];
        const glm::vec3& nn = mesh.normals()[i];
        const glm::vec2& uv = mesh.uvs()[i];
        // White leaves other colours unchanged when multiplied.
        const glm::vec4 c = hasColors ? mesh.colors()[i] : glm::vec4(1.0f);
        data.insert(data.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
    }
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    // The vertex array records this binding, so it must be made while vao is bound; drawing then
    // needs only vao.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(std::uint32_t)),
                 mesh.indices().data(), GL_STATIC_DRAW);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    const auto offset = [](int floats) {
        return reinterpret_cast<const void*>(static_cast<std::size_t>(floats) * sizeof(float));
    };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, offset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, offset(3));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, offset(6));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, offset(8));
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(mesh.indices().size());
    gpu.vertexCount = static_cast<GLsizei>(mesh.vertexCount());
}

void MeshCache::release(GpuMesh& gpu) {
    if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
    if (gpu.vbo) glDeleteBuffers(1, &gpu.vbo);
    if (gpu.ibo) glDeleteBuffers(1, &gpu.ibo);
    // Zeroed names stop a second release from deleting anything.
    gpu = {};
}

}  // namespace render
