#include "tests/render/GlFixture.h"

#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

#include <ostream>

namespace {

using render::Camera;

struct Reach {
    const char* name;
    float distance;  // to the box's centre; its near face is 1 m closer
    bool fog;
    float density;
    bool standIn;  // the box has a two-triangle far mesh
    int draws;
    std::uint64_t triangles;
};

void PrintTo(const Reach& r, std::ostream* os) { *os << r.name; }

const glm::vec3 kFog{0.5f, 0.6f, 0.7f};

class FogReach : public GlFixture, public ::testing::WithParamInterface<Reach> {};

// With exp2 fog of density k nothing shows beyond sqrt(ln 255) / k (235.3 m at 0.01): a box
// wholly past that is left out, or drawn as its stand-in; one reaching inside is drawn.
TEST_P(FogReach, WhatTheFogHidesIsNotDrawn) {
    const Reach& r = GetParam();
    ASSERT_NO_FATAL_FAILURE(openWindow(64, 64));
    renderer->setQuality(render::RenderQuality::Level::Medium);
    core::GameObject& eye = make("Eye");
    Camera& camera = eye.addComponent<Camera>();
    camera.farClip = 1000.0f;
    camera.clear = Camera::Clear::SolidColor;
    camera.backgroundColor = glm::vec4(kFog, 1.0f);
    auto& env = make("Environment").addComponent<render::Environment>();
    env.fog = r.fog;
    env.fogColor = kFog;
    env.fogDensity = r.density;

    core::GameObject& box = make("Box");
    box.transform().setLocalPosition({0.0f, 0.0f, r.distance});
    auto material = render::Material::create({1, 0, 0, 1});
    material->unlit = true;
    auto& shown = box.addComponent<render::MeshRenderer>(render::Mesh::box(glm::vec3(2.0f)), material);
    if (r.standIn) shown.farMesh = render::Mesh::plane(2.0f, 2.0f, 1);

    ASSERT_NO_FATAL_FAILURE(draw());
    const render::RenderStats::Pass* pass = renderer->lastFrameStats().find("Eye");
    ASSERT_TRUE(pass);
    EXPECT_EQ(pass->meshes.draws, r.draws);
    EXPECT_EQ(pass->meshes.triangles, r.triangles);
    if (r.fog && r.draws == 0) {
        // Left out, it looks as it would have: the fog's colour.
        EXPECT_LE(distance(at(32, 32), rgb(kFog)), 1);
    }
    if (r.draws == 1 && !r.standIn && r.distance < 150.0f) {
        EXPECT_GT(at(32, 32).x, rgb(kFog).x + 20) << "the near box shows through the fog";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FogReach,
                         ::testing::Values(Reach{"near", 100.0f, true, 0.01f, false, 1, 12},
                                           Reach{"justInside", 236.0f, true, 0.01f, false, 1, 12},
                                           Reach{"justBeyond", 237.0f, true, 0.01f, false, 0, 0},
                                           Reach{"farBeyond", 600.0f, true, 0.01f, false, 0, 0},
                                           Reach{"beyondWithoutFog", 600.0f, false, 0.01f, false, 1, 12},
                                           Reach{"beyondWithThinnerFog", 400.0f, true, 0.005f, false, 1, 12},
                                           Reach{"beyondWithStandIn", 400.0f, true, 0.01f, true, 1, 2},
                                           Reach{"insideWithStandIn", 200.0f, true, 0.01f, true, 1, 12}),
                         [](const ::testing::TestParamInfo<Reach>& tested) { return std::string(tested.param.name); });

}  // namespace
