#pragma once

#include "platform/core/ComponentOf.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <memory>
#include <string_view>

namespace render {

// Draws a mesh with a material at its object's transform. Without either it draws nothing.
class MeshRenderer : public core::ComponentOf<MeshRenderer> {
public:
    static constexpr std::string_view kTypeName = "MeshRenderer";

    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat)
        : mesh(std::move(m)), material(std::move(mat)) {}

    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    // Drawn instead of `mesh` where the fog hides every point of it (a few triangles that only
    // hold the fog's colour in front of the sky); without one nothing is drawn there.
    std::shared_ptr<Mesh> farMesh;
};

}  // namespace render
