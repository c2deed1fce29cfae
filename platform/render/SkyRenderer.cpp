/*
 * Draws a sky behind the finished opaque scene, from a cube texture or a three-colour gradient.
 * Each draw first asks for the cube texture, which is uploaded again only when the material or one
 * of its faces changed. A result of 0 switches the shader to the gradient, so bad faces still give
 * a sky. It changes depth, blend and cull state and restores only the depth mask, so later passes
 * set what they need.
 */
#include "platform/render/SkyRenderer.h"

#include "platform/core/Log.h"
#include "platform/render/SkyMaterial.h"
#include "platform/ui/Sprite.h"

namespace render {

namespace {

// Vertices 0, 1 and 2 land on (-1,-1), (3,-1) and (-1,3), a triangle that covers the whole
// viewport without a vertex buffer.
constexpr const char* kVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    // On the far plane: it shows only where nothing was drawn.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojects two depths under the same pixel and subtracts them. The camera position cancels out,
// leaving the view direction; in an orthographic view it is the same for every pixel.
constexpr const char* kFragment = R"(
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInverseViewProjection;
uniform int uCube;
uniform samplerCube uCubeTexture;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uExponent;
void main() {
    vec4 a = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInverseViewProjection * vec4(vNdc, 0.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 color;
    if (uCube == 1) {
        color = texture(uCubeTexture, dir).rgb;
    } else {
        float t = pow(abs(dir.y), uExponent);
        color = mix(uHorizon, dir.y >= 0.0 ? uTop : uBottom, t);
    }
    fragColor = vec4(color, 1.0);
}
)";

// Id 3 with version 5 gives 3145733. The two parts stay apart while versions are below 2^20; a
// missing face gives 0.
std::uint64_t keyOf(const std::shared_ptr<ui::Sprite>& s) { return s ? (s->id() << 20) ^ s->version() : 0; }

}  // namespace

// A core profile refuses to draw without a bound vertex array, even though this one has no
// attributes.
SkyRenderer::SkyRenderer() : program_("sky", kVertex, kFragment) {
    glGenVertexArrays(1, &vao_);
// WebGL always filters across cube faces and refuses the switch.
#if defined(GL_TEXTURE_CUBE_MAP_SEAMLESS) && !defined(__EMSCRIPTEN__)
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
#endif
}

SkyRenderer::~SkyRenderer() {
    if (cube_) glDeleteTextures(1, &cube_);
    glDeleteVertexArrays(1, &vao_);
}

GLuint SkyRenderer::cubeFor(const SkyMaterial& sky) {
    std::array<std::uint64_t, 6> keys{};
    for (std::size_t i = 0; i < 6; ++i) keys[i] = keyOf(sky.faces[i]);
    // Bad results are remembered as well, so a faulty sky logs once instead of every frame. The
    // owner pointer is only compared, never followed.
    if (&sky == cubeOwner_ && keys == cubeKeys_) return cubeBad_ ? 0 : cube_;
    cubeOwner_ = &sky;
    cubeKeys_ = keys;
    // Assumed bad until the upload is done, so the early return below needs no bookkeeping.
    cubeBad_ = true;
    const ui::Sprite* first = sky.faces[0].get();
    for (const auto& face : sky.faces) {
        if (!face || face->width() <= 0 || face->width() != face->height() || !first ||
            face->width() != first->width() ||
            face->pixels().size() <
                static_cast<std::size_t>(face->width()) * static_cast<std::size_t>(face->height()) * 4) {
            core::Log::error("RENDER", "cube sky needs six square faces of one size; drawing the gradient");
            return 0;
        }
    }
    if (!cube_) glGenTextures(1, &cube_);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int i = 0; i < 6; ++i) {
        const ui::Sprite& f = *sky.faces[static_cast<std::size_t>(i)];
        glTexImage2D(static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i), 0, GL_RGBA8, f.width(), f.height(), 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, f.pixels().data());
    }
    // The default minifying filter expects mipmaps; with only level 0 uploaded the texture would
    // be incomplete.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    cubeBad_ = false;
    return cube_;
}

void SkyRenderer::draw(const SkyMaterial& sky, const glm::mat4& viewProjection) {
    if (!program_.use()) return;
    const GLuint cube = sky.kind == SkyMaterial::Kind::Cube ? cubeFor(sky) : 0;
    glEnable(GL_DEPTH_TEST);
    // The triangle sits at depth 1.0, equal to a cleared depth buffer, so GL_LESS would reject it
    // everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    program_.set("uInverseViewProjection", glm::inverse(viewProjection));
    program_.set("uCube", cube ? 1 : 0);
    program_.set("uCubeTexture", 1);
    glActiveTexture(GL_TEXTURE1);
    // A sampler object left on this unit would override the filter and wrap modes set on the cube
    // texture.
    glBindSampler(1, 0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
    glActiveTexture(GL_TEXTURE0);
    program_.set("uTop", sky.topColor);
    program_.set("uHorizon", sky.horizonColor);
    program_.set("uBottom", sky.bottomColor);
    program_.set("uExponent", sky.safeExponent());
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // Depth clears obey this mask, so leaving it off would stop the next clear from working.
    glDepthMask(GL_TRUE);
}

}  // namespace render
