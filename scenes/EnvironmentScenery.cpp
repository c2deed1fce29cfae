#include "scenes/EnvironmentScenery.h"

#include "game/Track.h"
#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkyMaterial.h"
#include "scenes/LookTable.h"
#include "scenes/PropScatter.h"
#include "scenes/SceneryLook.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

constexpr float kCell = 15.0f;
// Ground cells per side of one ground chunk: the renderer culls chunk by chunk.
constexpr int kChunkCells = 20;

// The ground's colour at a point: the two ground colours blended in soft patches a few tens
// of metres across, so they pass by as the car drives.
glm::vec4 groundColour(const Look& l, float phase, float x, float z) {
    const float wave = std::sin(x * 0.045f + phase) * std::sin(z * 0.037f - phase * 0.5f) +
                       0.6f * std::sin((x - z) * 0.071f + phase * 2.0f) +
                       0.35f * std::sin(x * 0.13f - z * 0.11f + phase);
    return {glm::mix(l.ground, l.groundPatch, std::clamp(0.5f + 0.5f * wave, 0.0f, 1.0f)), 1.0f};
}

// Cells [i0, i1) x [j0, j1) of the ground grid, `step` cells to a quad, wound to face up (+y).
std::shared_ptr<render::Mesh> groundPatch(const Look& l, float phase, int i0, int i1, int j0, int j1, int step,
                                          const std::string& name) {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec4> colours;
    std::vector<std::uint32_t> indices;
    std::vector<int> is, js;
    for (int i = i0; i < i1; i += step) is.push_back(i);
    is.push_back(i1);
    for (int j = j0; j < j1; j += step) js.push_back(j);
    js.push_back(j1);
    for (int j : js) {
        for (int i : is) {
            const float x = -PropScatter::kLandHalfWidth + kCell * static_cast<float>(i);
            const float z = PropScatter::kLandNear + kCell * static_cast<float>(j);
            positions.emplace_back(x, 0.0f, z);
            colours.push_back(groundColour(l, phase, x, z));
        }
    }
    const auto row = static_cast<std::uint32_t>(is.size());
    const auto at = [row](std::size_t i, std::size_t j) { return static_cast<std::uint32_t>(j * row + i); };
    // The grid runs +x then +z, which seen from above is clockwise: each triangle turned.
    for (std::size_t j = 0; j + 1 < js.size(); ++j)
        for (std::size_t i = 0; i + 1 < is.size(); ++i)
            indices.insert(indices.end(),
                           {at(i, j), at(i + 1, j + 1), at(i + 1, j), at(i, j), at(i, j + 1), at(i + 1, j + 1)});
    std::vector<glm::vec3> normals(positions.size(), glm::vec3(0, 1, 0));
    return render::Mesh::fromData(name, std::move(positions), std::move(indices), std::move(normals), {},
                                  std::move(colours));
}

// The ground in chunks; each has a two-triangle stand-in for where the fog hides all of it,
// so the far ground costs next to nothing and still holds the fog's colour below the horizon.
void buildGround(core::Engine& engine, core::GameObject& parent, const Look& l, std::uint32_t seed) {
    const int nx = static_cast<int>(2.0f * PropScatter::kLandHalfWidth / kCell);
    const int nz = static_cast<int>((PropScatter::kLandFar - PropScatter::kLandNear) / kCell);
    const float phase = static_cast<float>(seed % 97);
    core::GameObject& ground = engine.createObject("Ground", &parent);
    auto material = render::Material::create(glm::vec4(1.0f));
    for (int j0 = 0; j0 < nz; j0 += kChunkCells) {
        for (int i0 = 0; i0 < nx; i0 += kChunkCells) {
            const int i1 = std::min(nx, i0 + kChunkCells);
            const int j1 = std::min(nz, j0 + kChunkCells);
            const std::string name = l.environment + "-ground-" + std::to_string(i0) + "-" + std::to_string(j0);
            core::GameObject& chunk = engine.createObject("Chunk", &ground);
            auto& renderer =
                chunk.addComponent<render::MeshRenderer>(groundPatch(l, phase, i0, i1, j0, j1, 1, name), material);
            renderer.farMesh = groundPatch(l, phase, i0, i1, j0, j1, kChunkCells, name + "-far");
        }
    }
}

}  // namespace

core::GameObject& buildEnvironmentScenery(core::Engine& engine, const std::string& name, const Look& look,
                                          const std::vector<const Track*>& tracks,
                                          std::shared_ptr<render::SkyMaterial> daySky,
                                          std::shared_ptr<render::SkyMaterial> duskSky) {
    core::GameObject& root = engine.createObject(name);
    root.setActive(false);

    core::GameObject& spawn = engine.createObject("Spawn", &root);
    spawn.transform().setLocalPosition({0.0f, 0.6f, 4.0f});

    auto& mood = root.addComponent<SceneryLook>();
    mood.day = {std::move(daySky), look.day.ambient, look.day.skyHorizon, look.day.light, look.day.lightIntensity};
    mood.dusk = {std::move(duskSky), look.dusk.ambient, look.dusk.skyHorizon, look.dusk.light,
                 look.dusk.lightIntensity};
    mood.fogDensity = look.fogDensity;

    std::uint32_t seed = 17;
    for (char c : look.environment) seed = seed * 31u + static_cast<unsigned char>(c);
    buildGround(engine, root, look, seed);

    auto& props = root.addComponent<PropScatter>();
    props.look = look;
    for (const Track* t : tracks)
        if (t) props.tracks.push_back(*t);
    return root;
}
