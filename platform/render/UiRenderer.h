#pragma once

#include "platform/render/FontCache.h"
#include "platform/render/Gl.h"
#include "platform/render/ShaderProgram.h"
#include "platform/text/TextLayout.h"
#include "platform/ui/Rect.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace core {
class GameObject;
}

namespace ui {
class Canvas;
class Image;
class ScrollView;
class Text;
}  // namespace ui

namespace render {

class TextureCache;

// Draws a canvas's Images and Texts in the order UiSystem::hitTest reads them (parents before
// children, later siblings over earlier ones), as textured quads in window pixels batched by
// texture. Rounded corners and radial fills are shaped per pixel in the shader, anti-aliased;
// rects turn about their pivot by their screen rotation (positive turns counter-clockwise).
// Each quad goes through the cheapest pass that draws it the same: opaque pictures unblended,
// plain rects without the shaping, untextured rects without the texture read, glyphs from
// the atlas.
class UiRenderer {
public:
    explicit UiRenderer(TextureCache& textures);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool valid() const;
    // uiScale maps layout pixels to framebuffer pixels (1 unless the UI was laid out at
    // another size). Expects the full-window viewport.
    void drawCanvas(const ui::Canvas& canvas, glm::ivec2 framebuffer, glm::vec2 uiScale, std::uint64_t frame);

    // The same in two steps, so the caller can learn before drawing anything whether a canvas
    // hides all that would be drawn under it. prepare() gathers the canvas's quads and returns
    // a handle for the frame; handles last until beginFrame().
    // Also uploads a few pictures wanted soon (ui::SpritePrefetch), about kPrefetchMs' worth.
    void beginFrame();
    static constexpr double kPrefetchMs = 4.0;
    std::size_t prepare(const ui::Canvas& canvas, glm::ivec2 framebuffer, glm::vec2 uiScale, std::uint64_t frame);
    // True when the canvas paints every pixel of the framebuffer opaquely (an unturned, unclipped
    // opaque picture or colour over all of it).
    bool coversFramebuffer(std::size_t prepared) const;
    // Draws from the last quad that covers the framebuffer on; what is under it never shows.
    void draw(std::size_t prepared);
    void collect(std::uint64_t frame, std::uint64_t maxIdleFrames);

private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
        float localX, localY;
        float halfW, halfH, radius, mode;
        float fillMethod, fillAmount, fillStart, pad;
    };
    enum class Pass { Plain, Opaque, Shaped, Glyph, Flat, FlatShaped, Count };
    struct Batch {
        GLuint texture;
        Pass pass;
        GLuint sampler;  // 0: the texture's own filtering
        GLsizei first;
        GLsizei count;
        // Layout pixels its quads are cut to (a scroll view's rect); w < 0 for none.
        ui::Rect clip;
    };
    struct Quad {
        glm::vec2 min, max;  // layout pixels, unrotated
        glm::vec2 uvMin, uvMax;
        glm::vec4 color;
        glm::vec2 center;  // of the shape the corners and fill refer to
        glm::vec2 half;
        float radius = 0;
        float mode = 0;        // 0 rgba texture, 1 alpha atlas
        float fillMethod = 0;  // 0 none, 1 radial
        float fillAmount = 1;
        float fillStart = 0;  // radians clockwise from the top
        glm::vec2 pivot;
        float rotation = 0;
    };
    struct CachedText {
        std::string text;
        std::string font;
        int pixelSize = 0;
        glm::vec2 box{0.0f};
        int align = 0;
        bool wrap = false;
        int overflow = 0;
        text::TextLayout::Result layout;
        std::uint64_t lastUsed = 0;
        std::uint64_t shownSince = 0;  // the frame the marquee started from
    };

    void walk(const core::GameObject& object, float scale, std::uint64_t frame);
    // A scroll view's content: its own graphics, then only the rows it has in view.
    void walkList(const core::GameObject& list, const ui::ScrollView& view, float scale, std::uint64_t frame);
    void walkRows(const core::GameObject& list, const ui::ScrollView& view, float scale, std::uint64_t frame);
    void drawComponents(const core::GameObject& object, float scale, std::uint64_t frame);
    // Narrows clip_ to a RectMask's laid-out rect.
    void clipTo(const core::GameObject& mask);
    void addImage(const ui::Image& image, float scale, std::uint64_t frame);
    void addText(const ui::Text& text, float scale, std::uint64_t frame);
    // One canvas's quads as drawn, in window pixels.
    struct DrawList {
        std::vector<Vertex> vertices;
        std::vector<std::uint32_t> indices;
        std::vector<Batch> batches;
        glm::ivec2 framebuffer{0};
        glm::vec2 uiScale{1.0f};
        GLsizei coverFrom = -1;  // the first index of the last quad covering the framebuffer
    };

    void push(const Quad& q, GLuint texture, Pass pass, GLuint sampler);
    void usePass(Pass pass, glm::ivec2 framebuffer) const;
    // A draw of nothing (one point-sized triangle) in every pass with every kind of texture, so
    // a software rasteriser builds each pass's code now and not in the first frame with a menu.
    void warmUp();

    TextureCache& textures_;
    FontCache fonts_;
    std::array<std::unique_ptr<ShaderProgram>, static_cast<std::size_t>(Pass::Count)> programs_;
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    GLuint ibo_ = 0;
    GLuint mipmapSampler_ = 0;  // sprites drawn smaller than their size
    GLuint linearSampler_ = 0;
    glm::vec2 uiScale_{1.0f};
    // Kept from frame to frame so their buffers are reused; the first used_ are this frame's.
    std::vector<DrawList> lists_;
    std::size_t used_ = 0;
    DrawList* list_ = nullptr;  // the one being prepared
    ui::Rect clip_{0, 0, -1, -1};
    std::unordered_map<const ui::Text*, CachedText> texts_;
};

}  // namespace render
