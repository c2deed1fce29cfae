/*
 * Checks the camera's matrices, field of view, viewport and layer mask as plain arithmetic,
 * without opening a window or a GL context. Most tests place a camera with camera(), push a world
 * point through clip() and judge the clip-space result, either with inside() or after dividing by
 * w. The remaining ones call the camera's own functions and compare numbers.
 */
#include "tests/support/EngineFixture.h"

#include "platform/render/Camera.h"

#include <cmath>

namespace {

using render::Camera;

class CameraMaths : public testing_support::EngineFixture {
protected:
    Camera& camera(glm::vec3 eye, glm::vec3 target) {
        core::GameObject& o = make("Camera");
        o.transform().setLocalPosition(eye);
        o.transform().setLocalRotation(Camera::lookRotation(target - eye));
        return o.addComponent<Camera>();
    }
    // Returns the point before the perspective divide, so that inside() can still tell by w
    // whether it lies in front.
    static glm::vec4 clip(const Camera& c, glm::vec3 world, float aspect = 16.0f / 9.0f) {
        return c.projectionMatrix(aspect) * c.viewMatrix() * glm::vec4(world, 1.0f);
    }
    // OpenGL's clip volume, -w to w on each axis. A perspective view gives points behind the eye a
    // negative w; an orthographic one keeps w at 1, so there the z test has to reject them.
    static bool inside(const glm::vec4& p) {
        return p.w > 0.0f && std::abs(p.x) <= p.w && std::abs(p.y) <= p.w && std::abs(p.z) <= p.w;
    }
};

TEST_F(CameraMaths, PointsInFrontProjectIntoClipSpaceAndPointsBehindDoNot) {
    for (bool ortho : {false, true}) {
        // The eye is at z = -5 looking along +z. The points below are therefore 10 and 5 ahead, 3
        // behind, 5005 ahead and 0.05 ahead, which needs a near plane beyond 0.05 and a far plane
        // short of 5005.
        Camera& c = camera({3, 2, -5}, {3, 2, 5});
        c.orthographic = ortho;
        EXPECT_TRUE(inside(clip(c, {3, 2, 5}))) << "ahead, ortho " << ortho;
        EXPECT_TRUE(inside(clip(c, {3.5f, 2.5f, 0}))) << "ahead and a little off, ortho " << ortho;
        EXPECT_FALSE(inside(clip(c, {3, 2, -8}))) << "behind, ortho " << ortho;
        EXPECT_FALSE(inside(clip(c, {3, 2, 5000}))) << "past the far plane, ortho " << ortho;
        EXPECT_FALSE(inside(clip(c, {3, 2, -4.95f}))) << "before the near plane, ortho " << ortho;
    }
}

TEST_F(CameraMaths, LookRotationAimsAtTheTargetWithUpUpAndPlusXOnTheLeft) {
    Camera& c = camera({0, 10, 0}, {20, 0, 20});
    const glm::vec4 target = clip(c, {20, 0, 20});
    EXPECT_NEAR(target.x / target.w, 0.0f, 1e-4f);
    EXPECT_NEAR(target.y / target.w, 0.0f, 1e-4f);

    // With +z forward and +y up, right is forward cross up, which is -x. That is why +x appears on
    // the left.
    Camera& level = camera({0, 0, 0}, {0, 0, 10});
    const glm::vec4 above = clip(level, {0, 1, 10});
    EXPECT_GT(above.y / above.w, 0.0f) << "world up is up on screen";
    const glm::vec4 plusX = clip(level, {1, 0, 10});
    EXPECT_LT(plusX.x / plusX.w, 0.0f) << "the camera's +x is on the left of the picture";
}

TEST_F(CameraMaths, FieldOfViewIsVerticalAndWidensForPortraitWhenAsked) {
    Camera& c = camera({0, 0, 0}, {0, 0, 1});
    c.fieldOfView = 60.0f;
    // A point 30 degrees up sits on the top edge whatever the aspect.
    const glm::vec3 edge{0, std::tan(glm::radians(30.0f)) * 10.0f, 10.0f};
    for (float aspect : {0.5f, 1.0f, 2.0f}) {
        const glm::vec4 p = clip(c, edge, aspect);
        EXPECT_NEAR(p.y / p.w, 1.0f, 1e-4f) << aspect;
    }
    // At aspect 2 a vertical 60 degrees already gives about 98 across and stays. At 0.5 the half
    // angle needs a tangent of 1 / 0.5 = 2, so the vertical angle grows to about 127 degrees.
    c.minHorizontalFieldOfView = 90.0f;
    EXPECT_NEAR(c.verticalFieldOfView(2.0f), 60.0f, 1e-4f) << "wide enough already";
    const float portrait = c.verticalFieldOfView(0.5f);
    EXPECT_NEAR(std::tan(glm::radians(portrait) * 0.5f) * 0.5f, 1.0f, 1e-4f) << "90 degrees across";
}

TEST_F(CameraMaths, BadSettingsStillGiveAUsableProjection) {
    Camera& c = camera({0, 0, 0}, {0, 0, 1});
    c.fieldOfView = std::nanf("");
    c.nearClip = -3.0f;
    c.farClip = -10.0f;
    // The last aspect is a normal one, so the bad angle and clip planes are also tried on their
    // own.
    for (float aspect : {0.0f, -1.0f, INFINITY, 1.5f}) {
        const glm::mat4 m = c.projectionMatrix(aspect);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) ASSERT_TRUE(std::isfinite(m[i][j])) << aspect;
    }
    // The angle is still NaN and the near plane still negative; a valid far plane alone must be
    // enough to show a point 10 ahead.
    c.farClip = 100.0f;
    EXPECT_TRUE(inside(clip(c, {0, 0, 10})));
}

TEST_F(CameraMaths, ViewportsMapToGlPixelsFromTheBottomLeft) {
    Camera& c = camera({0, 0, 0}, {0, 0, 1});
    struct Case {
        glm::vec4 viewport;
        glm::ivec4 pixels;
    };
    // Viewports are fractions of the window with y from the top; GL counts y from the bottom. For
    // the minimap, 720 - 0 - 180 gives the bottom edge 540. Clamping applies to the edges and not
    // to the width: -0.5 to 0.5 becomes 0 to 0.5, which is 640 pixels.
    const Case cases[] = {
        {{0, 0, 1, 1}, {0, 0, 1280, 720}},
        {{0.75f, 0.0f, 0.25f, 0.25f}, {960, 540, 320, 180}},  // top-right minimap
        {{0.0f, 0.5f, 0.5f, 0.5f}, {0, 0, 640, 360}},         // bottom-left quarter
        {{-0.5f, 0.5f, 1.0f, 2.0f}, {0, 0, 640, 360}},        // clamped to the window
        {{1.5f, 0.0f, 0.5f, 0.5f}, {1280, 360, 0, 360}},      // off screen: empty
    };
    for (const Case& k : cases) {
        c.viewport = k.viewport;
        EXPECT_EQ(c.pixelViewport({1280, 720}), k.pixels)
            << k.viewport.x << "," << k.viewport.y << "," << k.viewport.z << "," << k.viewport.w;
    }
}

TEST_F(CameraMaths, CullingMaskHasOneBitPerLayer) {
    Camera& c = camera({0, 0, 0}, {0, 0, 1});
    c.cullingMask = ~(1u << Camera::kMinimapLayer);
    EXPECT_TRUE(c.seesLayer(0));
    EXPECT_TRUE(c.seesLayer(31));
    EXPECT_FALSE(c.seesLayer(Camera::kMinimapLayer));
    // Layers run from 0 to 31. Outside that range a 32-bit shift is undefined in C++, so the
    // answer must be a plain no.
    EXPECT_FALSE(c.seesLayer(-1));
    EXPECT_FALSE(c.seesLayer(32));
}

}  // namespace
