/*
 * Checks generated and hand-fed meshes for counts, unit normals, texture coordinates, winding,
 * bounds and enclosed volume. The parameterised test runs one body over a table of generator rows,
 * and signedVolume() adds a check that a hole or a flipped triangle in a closed surface would
 * upset. The plain tests after it feed in bad sizes and broken arrays, with a LogCapture opened
 * first so that the complaints are recorded, and then watch how setData() changes version, bounds
 * and normals.
 */
#include "platform/core/LogCapture.h"
#include "platform/render/Mesh.h"

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using render::Mesh;

// Volume enclosed by the triangles (divergence theorem); positive only when every triangle
// faces outwards.
double signedVolume(const Mesh& m) {
    double v = 0.0;
    const auto& p = m.positions();
    const auto& idx = m.indices();
    // Testing t + 2 skips an incomplete last triangle, and an empty list gives 0 without
    // underflow.
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3)
        v += glm::dot(glm::dvec3(p[idx[t]]), glm::cross(glm::dvec3(p[idx[t + 1]]), glm::dvec3(p[idx[t + 2]])));
    // Each triple product is six times the signed volume of the tetrahedron between a triangle and
    // the origin.
    return v / 6.0;
}

struct GeneratorCase {
    // Becomes the end of the test's name, so gtest needs it unique and made of letters, digits or
    // underscores.
    const char* name;
    // Called inside the test body, so a mesh is built when its case runs and not while the table
    // is set up.
    std::function<std::shared_ptr<Mesh>()> make;
    std::size_t vertices;
    std::size_t triangles;
    glm::vec3 boundsMin;
    glm::vec3 boundsMax;
    double volume;  // 0 for open meshes
    double volumeTolerance;
};

void PrintTo(const GeneratorCase& c, std::ostream* os) { *os << c.name; }

class MeshGenerators : public ::testing::TestWithParam<GeneratorCase> {};

TEST_P(MeshGenerators, ProduceWellFormedOutwardFacingMeshes) {
    const GeneratorCase& c = GetParam();
    const std::shared_ptr<Mesh> mesh = c.make();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertexCount(), c.vertices);
    EXPECT_EQ(mesh->triangleCount(), c.triangles);
    // The triangle loop reads normals with position indices, so a size mismatch has to stop the
    // test here.
    ASSERT_EQ(mesh->normals().size(), mesh->vertexCount());
    ASSERT_EQ(mesh->uvs().size(), mesh->vertexCount());
    for (const glm::vec3& n : mesh->normals()) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
    for (std::uint32_t i : mesh->indices()) ASSERT_LT(i, mesh->vertexCount());
    for (const glm::vec2& uv : mesh->uvs()) {
        ASSERT_GE(uv.x, 0.0f);
        ASSERT_LE(uv.x, 1.0f);
        ASSERT_GE(uv.y, 0.0f);
        ASSERT_LE(uv.y, 1.0f);
    }
    // Each triangle winds counter-clockwise seen from the side its normals point to, so back
    // face culling keeps the visible side.
    const auto& p = mesh->positions();
    const auto& nrm = mesh->normals();
    const auto& idx = mesh->indices();
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        // The cross product's length is twice the triangle's area, so zero means collapsed
        // corners, and its direction follows the winding.
        const glm::vec3 face = glm::cross(p[idx[t + 1]] - p[idx[t]], p[idx[t + 2]] - p[idx[t]]);
        ASSERT_GT(glm::length(face), 0.0f) << "degenerate triangle " << t / 3;
        // The sum of the corner normals is not normalised, since only the sign of the dot product
        // counts.
        const glm::vec3 normal = nrm[idx[t]] + nrm[idx[t + 1]] + nrm[idx[t + 2]];
        ASSERT_GT(glm::dot(face, normal), 0.0f) << "triangle " << t / 3 << " faces inwards";
    }
    const float eps = 1e-4f;
    EXPECT_NEAR(mesh->bounds().min.x, c.boundsMin.x, eps);
    EXPECT_NEAR(mesh->bounds().min.y, c.boundsMin.y, eps);
    EXPECT_NEAR(mesh->bounds().min.z, c.boundsMin.z, eps);
    EXPECT_NEAR(mesh->bounds().max.x, c.boundsMax.x, eps);
    EXPECT_NEAR(mesh->bounds().max.y, c.boundsMax.y, eps);
    EXPECT_NEAR(mesh->bounds().max.z, c.boundsMax.z, eps);
    // The plane's row holds 0: an open surface encloses nothing, and its signed sum would depend
    // on where the origin lies.
    if (c.volume > 0.0) {
        EXPECT_NEAR(signedVolume(*mesh), c.volume, c.volumeTolerance) << "closed and outward";
    }
}

const double kPi = glm::pi<double>();

// Expected counts: the box has 6 faces x 4 vertices and volume 2 x 3 x 4 = 24. The plane with 3
// segments a side has 4 x 4 vertices and 3 x 3 x 2 = 18 triangles. The cylinder has 8 x 2 side
// triangles plus 8 per cap, 32. The sphere's 64 segments and 32 bands need 33 x 65 vertices
// because the seam column is doubled; its two pole bands have one triangle a segment, so 64 x (2 x
// 30 + 2) = 3968.
INSTANTIATE_TEST_SUITE_P(
    All, MeshGenerators,
    ::testing::Values(GeneratorCase{"box",
                                    [] {
                                        return Mesh::box({2, 3, 4});
                                    },
                                    24,
                                    12,
                                    {-1, -1.5f, -2},
                                    {1, 1.5f, 2},
                                    24.0,
                                    1e-6},
                      GeneratorCase{
                          "plane", [] { return Mesh::plane(4, 6, 3); }, 16, 18, {-2, 0, -3}, {2, 0, 3}, 0.0, 0.0},
                      // 8 sides: side 9 x 2 vertices, caps 1 + 8 each; octagon prism volume 2 r^2 sqrt(2) h.
                      GeneratorCase{"cylinder",
                                    [] { return Mesh::cylinder(1, 2, 8); },
                                    36,
                                    32,
                                    {-1, -1, -1},
                                    {1, 1, 1},
                                    2.0 * std::sqrt(2.0) * 2.0,
                                    1e-4},
                      // A fine sphere is close to the true volume, a little under it.
                      GeneratorCase{"sphere",
                                    [] { return Mesh::sphere(1, 64); },
                                    33 * 65,
                                    2 * 64 * 31,
                                    {-1, -1, -1},
                                    {1, 1, 1},
                                    4.0 / 3.0 * kPi,
                                    0.02}),
    [](const ::testing::TestParamInfo<GeneratorCase>& tested) { return std::string(tested.param.name); });

TEST(Mesh, BadGeneratorArgumentsAreLoggedAndGiveAUsableMesh) {
    core::LogCapture log;
    const auto box = Mesh::box({-1, 0, std::nanf("")});
    EXPECT_EQ(box->triangleCount(), 12u);
    EXPECT_GT(box->bounds().size().x, 0.0f);
    // Each segment gives 2 side and 2 cap triangles, 12 in all.
    EXPECT_EQ(Mesh::cylinder(1, 1, 0)->triangleCount(), 3u * 4u) << "taken as 3 segments";
    EXPECT_GT(Mesh::sphere(-2, -5)->triangleCount(), 0u);
    EXPECT_EQ(Mesh::plane(1, 1, 0)->triangleCount(), 2u);
    // All four generators were given bad values, and one call may log more than once, hence at
    // least.
    EXPECT_GE(log.count(core::LogLevel::Warning), 4);
}

TEST(Mesh, FromDataRepairsBadInputAndComputesMissingNormals) {
    core::LogCapture log;
    // A quad in the xy plane wound towards +z, one triangle indexing past the end, and a
    // stray index.
    const auto mesh = Mesh::fromData("quad", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                                     {0, 1, 2, 0, 2, 3, 0, 2, 9, 1}, {{0, 0, 1}}, {{0, 0}}, {{1, 0, 0, 1}});
    // Ten indices lose the stray one, leaving three triangles; the one using 9 goes too, as there
    // are only four vertices.
    EXPECT_EQ(mesh->triangleCount(), 2u);
    // One normal for four vertices cannot be used, so these come from the winding: (1,0,0) x
    // (1,1,0) points along +z.
    for (const glm::vec3& n : mesh->normals()) EXPECT_NEAR(glm::dot(n, glm::vec3(0, 0, 1)), 1.0f, 1e-5f);
    EXPECT_EQ(mesh->uvs().size(), 4u);
    EXPECT_TRUE(mesh->colors().empty()) << "one colour for four vertices is dropped";
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "whole triangles"));
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "index past"));
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "normals"));
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "colours"));
    EXPECT_EQ(mesh->bounds().max, glm::vec3(1, 1, 0));
}

TEST(Mesh, SetDataBumpsTheVersionAndIdsAreUnique) {
    const auto a = Mesh::fromData("a", {{0, 0, 0}, {1, 0, 0}, {0, 0, -1}}, {0, 1, 2});
    const auto b = Mesh::box(glm::vec3(1));
    EXPECT_NE(a->id(), b->id());
    const auto before = a->version();
    a->setData({{0, 0, 0}, {2, 0, 0}, {0, 0, -2}}, {0, 1, 2});
    EXPECT_GT(a->version(), before);
    EXPECT_EQ(a->bounds().max.x, 2.0f);
    // (2,0,0) x (0,0,-2) = (0,4,0), which normalises to +y.
    EXPECT_NEAR(a->normals()[0].y, 1.0f, 1e-5f) << "computed from the winding";
    // Empty arrays still yield a mesh object, just one without triangles.
    const auto empty = Mesh::fromData("empty", {}, {});
    EXPECT_EQ(empty->triangleCount(), 0u);
}

}  // namespace
