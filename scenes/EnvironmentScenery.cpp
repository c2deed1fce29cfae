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

namespace {

// The ground: a grid whose vertices blend between the two ground colours in soft patches.
std::shared_ptr<render::Mesh> groundMesh(const Look& l, std::uint32_t seed) {
    constexpr float kCell = 15.0f;
    const int nx = static_cast<int>(2.0f * PropScatter::kLandHalfWidth / kCell);
    const int nz = static_cast<int>((PropScatter::kLandFar - PropScatter::kLandNear) / kCell);
    std::vector<glm::vec3> positions;
    std::vector<glm::vec4> colours;
    std::vector<std::uint32_t> indices;
    const float phase = static_cast<float>(seed % 97);
    for (int j = 0; j <= nz; ++j) {
        for (int i = 0; i <= nx; ++i) {
            const float x = -PropScatter::kLandHalfWidth + kCell * static_cast<float>(i);
            const float z = PropScatter::kLandNear + kCell * static_cast<float>(j);
            positions.emplace_back(x, 0.0f, z);
            // Patches a few tens of metres across, so they pass by as the car drives.
            const float wave = std::sin(x * 0.045f + phase) * std::sin(z * 0.037f - phase * 0.5f) +
                               0.6f * std::sin((x - z) * 0.071f + phase * 2.0f) +
                               0.35f * std::sin(x * 0.13f - z * 0.11f + phase);
            colours.emplace_back(glm::mix(l.ground, l.groundPatch, std::clamp(0.5f + 0.5f * wave, 0.0f, 1.0f)), 1.0f);
        }
    }
    const auto at = [nx](int i, int j) { return static_cast<std::uint32_t>(j * (nx + 1) + i); };
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i)
            indices.insert(indices.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    std::vector<glm::vec3> normals(positions.size(), glm::vec3(0, 1, 0));
    // Wound to face up (+y): the grid runs +x then +z, which seen from above is clockwise.
    for (std::size_t k = 0; k < indices.size(); k += 3) std::swap(indices[k + 1], indices[k + 2]);
    return render::Mesh::fromData(l.environment + "-ground", std::move(positions), std::move(indices), std::move(normals),
                                  {}, std::move(colours));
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
    mood.dusk = {std::move(duskSky), look.dusk.ambient, look.dusk.skyHorizon, look.dusk.light, look.dusk.lightIntensity};
    mood.fogDensity = look.fogDensity;

    std::uint32_t seed = 17;
    for (char c : look.environment) seed = seed * 31u + static_cast<unsigned char>(c);
    core::GameObject& ground = engine.createObject("Ground", &root);
    ground.addComponent<render::MeshRenderer>(groundMesh(look, seed), render::Material::create(glm::vec4(1.0f)));

    auto& props = root.addComponent<PropScatter>();
    props.look = look;
    for (const Track* t : tracks)
        if (t) props.tracks.push_back(*t);
    return root;
}
