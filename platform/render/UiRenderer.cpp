/*
 * Turns UI canvases into GL draw calls in two steps. prepare walks a canvas's object tree and
 * records quads, as vertices, indices and batches, in a DrawList; draw later uploads that list and
 * issues its batches in the recorded order, which is the paint order since depth testing is off.
 * During the walk clip_, uiScale_ and list_ carry the current mask, scale and target list down to
 * push, where images and glyphs both end up. beginFrame makes the lists free for reuse, so a
 * handle from prepare holds until the next beginFrame. The GL context must be current for prepare
 * too, because looking up a sprite's texture may upload it.
 */
#include "platform/render/UiRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/render/TextureCache.h"
#include "platform/text/FontSet.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

namespace render {

namespace {

// Maps pixels with y down to clip space with y up: on an 800x600 framebuffer (0, 0) goes to (-1,
// 1), (400, 300) to (0, 0) and (800, 600) to (1, -1). The locations must agree with the attribute
// table in the UiRenderer constructor.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aShape;
layout(location = 5) in vec4 aFill;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vShape;
out vec4 vFill;
void main() {
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    vFill = aFill;
}
)";

// vShape: half size, corner radius (pixels). vFill: method (1 radial), amount, start angle
// clockwise from the top. One body, built per pass with only the work that pass needs: a
// software rasteriser pays for every line of it on every pixel, taken branch or not.
constexpr const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
in vec4 vFill;
out vec4 fragColor;
uniform sampler2D uTexture;
const float kTwoPi = 6.28318531;
void main() {
#ifdef GLYPH
    vec4 c = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r);
#elif defined(FLAT)
    vec4 c = vColor;
#else
    vec4 c = vColor * texture(uTexture, vUv);
#endif
#ifdef SHAPED
    float r = vShape.z;
    if (r > 0.0) {
        vec2 q = abs(vLocal) - (vShape.xy - vec2(r));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        c.a *= clamp(0.5 - d, 0.0, 1.0);
    }
    if (vFill.x > 0.5) {
        float angle = mod(atan(vLocal.x, -vLocal.y) - vFill.z + 2.0 * kTwoPi, kTwoPi);
        if (angle > vFill.y * kTwoPi) discard;
    }
#endif
#ifndef OPAQUE
    if (c.a <= 0.0) discard;
#endif
    fragColor = c;
}
)";

// The defines go in front so that the body's #ifdefs see them. In the SHAPED part d is the
// distance to the rounded outline, negative inside: with half size 50x20 and radius 10, the point
// (50, 0) has d = 0 and half alpha, while the corner (50, 20) has d of about 4.1 and alpha 0. A
// fill amount of 0.25 with start 0 keeps the quarter from the top round to the right.
std::string fragmentFor(const char* defines) { return std::string(defines) + kFragment; }

// The default takes the middle column, so Top and Bottom are centred horizontally.
text::TextLayout::HAlign horizontalOf(ui::Text::Align a) {
    switch (a) {
    case ui::Text::Align::TopLeft:
    case ui::Text::Align::Left:
    case ui::Text::Align::BottomLeft: return text::TextLayout::HAlign::Left;
    case ui::Text::Align::TopRight:
    case ui::Text::Align::Right:
    case ui::Text::Align::BottomRight: return text::TextLayout::HAlign::Right;
    default: return text::TextLayout::HAlign::Center;
    }
}

// The default takes the middle row, so Left and Right are centred vertically.
text::TextLayout::VAlign verticalOf(ui::Text::Align a) {
    switch (a) {
    case ui::Text::Align::TopLeft:
    case ui::Text::Align::Top:
    case ui::Text::Align::TopRight: return text::TextLayout::VAlign::Top;
    case ui::Text::Align::BottomLeft:
    case ui::Text::Align::Bottom:
    case ui::Text::Align::BottomRight: return text::TextLayout::VAlign::Bottom;
    default: return text::TextLayout::VAlign::Middle;
    }
}

// Rejects NaN, infinite, zero and negative sizes before they reach vertex data or the scissor-free
// quad arithmetic in addImage and addText.
bool finiteRect(const ui::Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h) && r.w > 0.0f &&
           r.h > 0.0f;
}

}  // namespace

// Needs a current GL context. The vertex array object remembers the attribute layout and the index
// buffer, so draw has to bind just that and refill the two buffers.
UiRenderer::UiRenderer(TextureCache& textures) : textures_(textures) {
    // Made here, so the first frame that shows a canvas links nothing.
    const auto make = [&](Pass pass, const char* name, const char* defines) {
        programs_[static_cast<std::size_t>(pass)] =
            std::make_unique<ShaderProgram>(name, kVertex, fragmentFor(defines));
    };
    make(Pass::Plain, "ui", "");
    make(Pass::Opaque, "ui opaque", "#define OPAQUE\n");
    make(Pass::Shaped, "ui shaped", "#define SHAPED\n");
    make(Pass::Glyph, "ui glyphs", "#define GLYPH\n");
    make(Pass::Flat, "ui flat", "#define FLAT\n");
    make(Pass::FlatShaped, "ui flat shaped", "#define FLAT\n#define SHAPED\n");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const GLsizei stride = sizeof(Vertex);
    const auto offset = [](std::size_t bytes) { return reinterpret_cast<const void*>(bytes); };
    // Each row gives a shader location, its number of floats and where they start in Vertex. The
    // four-float rows run on over the neighbouring fields, so the order of Vertex's fields, the
    // order in which push fills them and the shader's vec4s have to change together.
    const struct {
        GLuint index;
        GLint size;
        std::size_t at;
    } attributes[] = {{0, 2, offsetof(Vertex, x)},     {1, 2, offsetof(Vertex, u)},
                      {2, 4, offsetof(Vertex, r)},     {3, 2, offsetof(Vertex, localX)},
                      {4, 4, offsetof(Vertex, halfW)}, {5, 4, offsetof(Vertex, fillMethod)}};
    for (const auto& a : attributes) {
        glEnableVertexAttribArray(a.index);
        glVertexAttribPointer(a.index, a.size, GL_FLOAT, GL_FALSE, stride, offset(a.at));
    }
    // Unbound so that later index buffer bindings elsewhere do not alter this vertex array object.
    glBindVertexArray(0);

    // A bound sampler object overrides the texture's own filter settings, so one texture can be
    // drawn with mipmaps in one batch and without in the next.
    for (GLuint* sampler : {&mipmapSampler_, &linearSampler_}) {
        glGenSamplers(1, sampler);
        glSamplerParameteri(*sampler, GL_TEXTURE_MIN_FILTER,
                            sampler == &mipmapSampler_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glSamplerParameteri(*sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(*sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(*sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // Comes last because it draws with the programs, buffers and samplers made above.
    warmUp();
}

// Draws one triangle with each pass and the kinds of texture that pass meets, so a driver that
// finishes its shader work at the first draw does it now. The three vertices are all zero and
// share one point, so the triangle has no area and colours no pixel.
void UiRenderer::warmUp() {
    if (!valid()) return;
    const Vertex nothing[3] = {};
    const std::uint32_t indices[3] = {0, 1, 2};
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(nothing), nothing, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STREAM_DRAW);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    const auto drawWith = [&](GLuint texture, GLuint sampler) {
        glBindSampler(0, sampler);
        glBindTexture(GL_TEXTURE_2D, texture);
        glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
    };
    const std::vector<GLuint>& samples = textures_.samples();
    for (Pass pass : {Pass::Plain, Pass::Opaque, Pass::Shaped}) {
        // A 1x1 screen size keeps the vertex shader's division by uScreen finite.
        usePass(pass, {1, 1});
        drawWith(textures_.white(), linearSampler_);
        // Samples alternate: one level only, then with mipmaps.
        for (std::size_t i = 0; i < samples.size(); ++i)
            drawWith(samples[i], i % 2 == 1 ? mipmapSampler_ : linearSampler_);
    }
    for (Pass pass : {Pass::Flat, Pass::FlatShaped}) {
        usePass(pass, {1, 1});
        drawWith(textures_.white(), linearSampler_);
    }
    usePass(Pass::Glyph, {1, 1});
    // The glyph pass is drawn with a page texture made the way the font cache makes them, and with
    // sampler 0, which leaves the texture's own filtering in force just as addText does.
    const GLuint page = FontCache::makePageTexture(4);
    drawWith(page, 0);
    glDeleteTextures(1, &page);
    glBindSampler(0, 0);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// One missing or failed program turns the whole renderer off: warmUp returns early and prepare
// hands out empty lists, which draw ignores.
bool UiRenderer::valid() const {
    return std::all_of(programs_.begin(), programs_.end(), [](const auto& p) { return p && p->valid(); });
}

// Callers must have seen valid() hold, since the program pointer is dereferenced unchecked.
// Uniform values belong to a program, so they are set again at each switch; uTexture 0 is the unit
// that GL_TEXTURE0 selects.
void UiRenderer::usePass(Pass pass, glm::ivec2 framebuffer) const {
    const ShaderProgram& program = *programs_[static_cast<std::size_t>(pass)];
    program.use();
    program.set("uScreen", glm::vec2(framebuffer));
    program.set("uTexture", 0);
    // An opaque picture covers what is under it whether blended or not.
    if (pass == Pass::Opaque) glDisable(GL_BLEND);
    else glEnable(GL_BLEND);
}

// The texture cache is borrowed from the caller and outlives this call; the programs go with their
// unique_ptrs.
UiRenderer::~UiRenderer() {
    glDeleteSamplers(1, &linearSampler_);
    glDeleteSamplers(1, &mipmapSampler_);
    glDeleteBuffers(1, &ibo_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

// Resetting the count rather than the lists keeps the storage of earlier frames for reuse, and
// ends the handles given out before.
void UiRenderer::beginFrame() {
    used_ = 0;
    textures_.prefetch(kPrefetchMs);
}

// texts_ is keyed by the label's address and is not told when a label goes away, so age is what
// removes its entry.
void UiRenderer::collect(std::uint64_t frame, std::uint64_t maxIdleFrames) {
    fonts_.collect();
    std::erase_if(texts_, [&](const auto& kv) { return frame - kv.second.lastUsed > maxIdleFrames; });
}

// For a caller that needs nothing between the two steps; calling prepare and draw apart allows
// asking coversFramebuffer in between.
void UiRenderer::drawCanvas(const ui::Canvas& canvas, glm::ivec2 framebuffer, glm::vec2 uiScale, std::uint64_t frame) {
    draw(prepare(canvas, framebuffer, uiScale, frame));
}

std::size_t UiRenderer::prepare(const ui::Canvas& canvas, glm::ivec2 framebuffer, glm::vec2 uiScale,
                                std::uint64_t frame) {
    // A handle is an index, so it still fits after lists_ has grown for a later canvas.
    if (used_ == lists_.size()) lists_.emplace_back();
    const std::size_t handle = used_++;
    DrawList& list = lists_[handle];
    list.vertices.clear();
    list.indices.clear();
    list.batches.clear();
    list.framebuffer = framebuffer;
    list.uiScale = uiScale;
    list.coverFrom = -1;
    // The handle is valid even here: its list was just emptied, so draw returns at once and
    // coversFramebuffer says false.
    if (!valid() || framebuffer.x <= 0 || framebuffer.y <= 0) return handle;
    uiScale_ = uiScale;
    list_ = &list;
    // A zero, negative or non-finite factor counts as 1, so sizes derived from it stay usable.
    const float scale =
        std::isfinite(canvas.scaleFactor()) && canvas.scaleFactor() > 0.0f ? canvas.scaleFactor() : 1.0f;
    walk(canvas.gameObject(), scale, frame);
    // push writes through list_, so it may be called during the walk and not outside it.
    list_ = nullptr;
    return handle;
}

// True when the list holds an opaque quad over the whole framebuffer, which tells the caller that
// anything drawn beneath this canvas would be hidden.
bool UiRenderer::coversFramebuffer(std::size_t prepared) const {
    return prepared < used_ && lists_[prepared].coverFrom >= 0;
}

void UiRenderer::draw(std::size_t prepared) {
    if (prepared >= used_) return;
    const DrawList& list = lists_[prepared];
    if (list.batches.empty()) return;
    // Comes before the batches because glyph quads sample the font pages, which the glyph lookups
    // in prepare may have added to.
    fonts_.upload();

    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Giving the buffer a new store each time lets the GPU go on reading the data of an earlier
    // draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(Vertex)), list.vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)),
                 list.indices.data(), GL_STREAM_DRAW);

    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // Alpha has its own factors so that coverage adds up in the framebuffer: 0.5 over 0.5 gives
    // 0.5 + 0.5 x 0.5 = 0.75, where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    const glm::ivec2 framebuffer = list.framebuffer;
    // Indices before the last covering quad are skipped, as that quad would paint over them. With
    // coverFrom 12, a batch of 12 indices starting at 6 draws its last 6, from byte offset 48. A
    // coverFrom of -1 becomes 0 and skips nothing.
    const GLsizei from = std::max<GLsizei>(0, list.coverFrom);
    // Count matches no recorded pass, so the first batch drawn selects its program.
    Pass current = Pass::Count;
    for (const Batch& b : list.batches) {
        if (b.first + b.count <= from) continue;
        const GLsizei first = std::max(b.first, from);
        if (b.pass != current) usePass(current = b.pass, framebuffer);
        // A negative width means no clip, while a width of 0 is a real clip that hides everything.
        // Edges are rounded outwards to keep partly covered pixels, and y is flipped: with height
        // 600, a clip from y 100 to 300 becomes a box at 300, 200 high.
        if (b.clip.w >= 0.0f) {
            // Scissor boxes count from the framebuffer's lower-left corner.
            const float x0 = std::floor(b.clip.x * list.uiScale.x);
            const float x1 = std::ceil((b.clip.x + b.clip.w) * list.uiScale.x);
            const float y1 = std::ceil((b.clip.y + b.clip.h) * list.uiScale.y);
            const float y0 = std::floor(b.clip.y * list.uiScale.y);
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(framebuffer.y) - y1),
                      static_cast<GLsizei>(std::max(0.0f, x1 - x0)), static_cast<GLsizei>(std::max(0.0f, y1 - y0)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindSampler(0, b.sampler);
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glDrawElements(GL_TRIANGLES, b.first + b.count - first, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::size_t>(first) * sizeof(std::uint32_t)));
    }
    // Leaves scissor, sampler, blending and depth writes in a plain state for whatever draws next;
    // a sampler left bound would override the filters of other textures on unit 0.
    glDisable(GL_SCISSOR_TEST);
    glBindSampler(0, 0);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// Components draw in their stored order, so a later one lies over an earlier one on the same
// object.
void UiRenderer::drawComponents(const core::GameObject& object, float scale, std::uint64_t frame) {
    for (const auto& c : object.components()) {
        if (c->isDestroyed() || !c->enabled()) continue;
        if (const auto* image = dynamic_cast<const ui::Image*>(c.get())) addImage(*image, scale, frame);
        else if (const auto* text = dynamic_cast<const ui::Text*>(c.get())) addText(*text, scale, frame);
    }
}

// Goes depth first: an object's own graphics, then its children in order, so children lie over
// their parent and later siblings over earlier ones. An inactive object drops its whole subtree.
// clip_ is put back on both ways out past the mask, so siblings and the next canvas start with the
// clip they had before.
void UiRenderer::walk(const core::GameObject& object, float scale, std::uint64_t frame) {
    if (object.isDestroyed() || !object.activeInHierarchy()) return;
    // A mask cuts what it and everything under it draws to its rect.
    const ui::Rect outer = clip_;
    if (object.getComponent<ui::RectMask>()) clipTo(object);
    drawComponents(object, scale, frame);
    const ui::ScrollView* view = object.getComponent<ui::ScrollView>();
    const core::GameObject* list = view ? view->content.get() : nullptr;
    // Here the view's content is the very object being walked. Its components are already drawn
    // above, so this goes straight to the rows; walkList would draw them a second time.
    if (list == &object) {
        walkRows(object, *view, scale, frame);
        clip_ = outer;
        return;
    }
    // A canvas inside this one is part of it, as in the layout.
    for (const auto& child : object.children()) {
        if (child.get() == list) walkList(*child, *view, scale, frame);
        else walk(*child, scale, frame);
    }
    clip_ = outer;
}

// Narrows clip_ to its overlap with the mask's rect; a mask not yet laid out changes nothing. The
// caller restores clip_.
void UiRenderer::clipTo(const core::GameObject& mask) {
    const ui::RectTransform* rt = mask.getComponent<ui::RectTransform>();
    if (!rt || !rt->laidOut()) return;
    const ui::Rect r = rt->screenRect();
    if (clip_.w < 0.0f) {
        clip_ = r;
        return;
    }
    const float x0 = std::max(clip_.x, r.x), y0 = std::max(clip_.y, r.y);
    const float x1 = std::min(clip_.x + clip_.w, r.x + r.w), y1 = std::min(clip_.y + clip_.h, r.y + r.h);
    // Without an overlap the size must stop at 0. A clip from x 0 to 100 and a mask from 150 to
    // 200 give x1 - x0 = -50, and a negative width would read as no clip at all.
    clip_ = ui::Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The list's own graphics are drawn first, under the surrounding clip, so they lie behind the
// rows.
void UiRenderer::walkList(const core::GameObject& list, const ui::ScrollView& view, float scale, std::uint64_t frame) {
    if (list.isDestroyed() || !list.activeInHierarchy()) return;
    drawComponents(list, scale, frame);
    walkRows(list, view, scale, frame);
}

void UiRenderer::walkRows(const core::GameObject& list, const ui::ScrollView& view, float scale, std::uint64_t frame) {
    // The rect comes from the view and not from the list, whose rows may extend beyond what the
    // view shows.
    const ui::RectTransform* rt = view.gameObject().getComponent<ui::RectTransform>();
    if (!rt || !rt->laidOut()) return;
    // Rows reaching past the view's edges are cut at them; rows out of view are not visited.
    const ui::Rect outer = clip_;
    clip_ = rt->screenRect();
    const auto& rows = list.children();
    // The range is half open and also bounded by the number of children, so an end index past the
    // last row is harmless. It only narrows the search: a row inside it is still tested with
    // inView.
    for (std::size_t i = view.firstChildInView(); i < view.endChildInView() && i < rows.size(); ++i) {
        if (view.inView(*rows[i])) walk(*rows[i], scale, frame);
    }
    clip_ = outer;
}

namespace {

// The pivot the rect turns about, in layout pixels.
glm::vec2 pivotOf(const ui::Graphic& g, const ui::Rect& rect) {
    // Takes the graphic's own transform, else its parent's, else the middle. A rect at x 100 with
    // width 200 and pivot 0.5 turns about x = 200.
    const ui::RectTransform* rt = g.gameObject().getComponent<ui::RectTransform>();
    if (!rt && g.gameObject().parent()) rt = g.gameObject().parent()->getComponent<ui::RectTransform>();
    const glm::vec2 pivot = rt ? rt->pivot : glm::vec2(0.5f);
    return {rect.x + pivot.x * rect.w, rect.y + pivot.y * rect.h};
}

}  // namespace

// Builds a quad in framebuffer pixels from the image's rect, cuts it for a partial fill, then
// picks the cheapest pass and sampler that draw it correctly and hands it to push.
void UiRenderer::addImage(const ui::Image& image, float scale, std::uint64_t frame) {
    const ui::Rect layoutRect = image.screenRect();
    if (!finiteRect(layoutRect)) return;
    const glm::vec4 color = image.drawColor();
    // Written as a negation so that a NaN alpha is dropped as well.
    if (!(color.a > 0.0f)) return;
    // drawRect may answer with a different rect from the one checked above, hence the second
    // check.
    const ui::Rect rect = image.sprite ? image.drawRect(layoutRect) : layoutRect;
    if (!finiteRect(rect)) return;

    Quad q;
    q.min = glm::vec2(rect.x, rect.y) * uiScale_;
    q.max = glm::vec2(rect.x + rect.w, rect.y + rect.h) * uiScale_;
    q.uvMin = {0.0f, 0.0f};
    q.uvMax = {1.0f, 1.0f};
    q.color = color;
    // Centre and half size are taken before any fill cuts the quad, so rounded corners and the
    // radial sweep keep following the full picture.
    q.center = (q.min + q.max) * 0.5f;
    q.half = (q.max - q.min) * 0.5f;
    const float radius = std::isfinite(image.cornerRadius) ? image.cornerRadius * scale * uiScale_.x : 0.0f;
    // The radius cannot pass half the shorter side: a 100x40 rect asked for 30 gets 20. Negative
    // values become 0.
    q.radius = std::clamp(radius, 0.0f, std::min(q.half.x, q.half.y));
    // The pivot is that of the layout rect, even when the picture occupies another rect.
    q.pivot = pivotOf(image, layoutRect) * uiScale_;
    q.rotation = std::isfinite(image.screenRotation()) ? image.screenRotation() : 0.0f;

    if (image.type == ui::Image::Type::Filled) {
        const float amount = std::clamp(image.fillAmount(), 0.0f, 1.0f);
        if (amount <= 0.0f) return;
        const glm::vec2 size = q.max - q.min;
        switch (image.fillMethod) {
        case ui::Image::FillMethod::Horizontal:
            // Position and uv are cut by the same share, so the picture is revealed and not
            // squeezed. A quad from x 100 to 300 at amount 0.25 becomes 250 to 300 with uv from
            // 0.75 for origin 1, and 100 to 150 with uv up to 0.25 otherwise.
            if (image.fillOrigin == 1) {
                q.min.x = q.max.x - size.x * amount;
                q.uvMin.x = 1.0f - amount;
            } else {
                q.max.x = q.min.x + size.x * amount;
                q.uvMax.x = amount;
            }
            break;
        case ui::Image::FillMethod::Vertical:
            // y points down, so origin 1 grows from the top edge and any other origin from the
            // bottom.
            if (image.fillOrigin == 1) {
                q.max.y = q.min.y + size.y * amount;
                q.uvMax.y = amount;
            } else {
                q.min.y = q.max.y - size.y * amount;
                q.uvMin.y = 1.0f - amount;
            }
            break;
        case ui::Image::FillMethod::Radial360:
            // The quad stays whole and the fragment shader discards what lies beyond the angle. A
            // full circle needs no test, so it keeps fillMethod 0 and can use an unshaped pass.
            if (amount < 1.0f) {
                q.fillMethod = 1.0f;
                q.fillAmount = amount;
                // The double remainder brings any origin, negative ones too, into 0 to 3 quarter
                // turns: -1 gives (-1 + 4) % 4 = 3, or 270 degrees.
                q.fillStart = static_cast<float>(((image.fillOrigin % 4) + 4) % 4) * glm::half_pi<float>();
            }
            break;
        }
    }
    // Mipmaps only where the picture is drawn smaller than it is: drawn at its size or larger
    // no mipmap level is ever read.
    const glm::vec2 drawn = glm::max(q.max - q.min, glm::vec2(1e-6f));
    // Counts just the texels the cut quad shows: a sprite 256 wide, half filled and drawn 128
    // wide, compares 128 with 128 and is not minified.
    const glm::vec2 texels =
        glm::abs(q.uvMax - q.uvMin) *
        (image.sprite ? glm::vec2(image.sprite->width(), image.sprite->height()) : glm::vec2(1.0f));
    const bool minified = texels.x > drawn.x || texels.y > drawn.y;
    const TextureCache::Texture& texture =
        textures_.get(image.sprite, frame, minified ? TextureCache::Filter::Mipmapped : TextureCache::Filter::Linear);
    const bool shaped = q.radius > 0.0f || q.fillMethod != 0.0f;
    // Untextured rects skip the texture read; a software rasteriser pays for it on every pixel.
    const bool flat = texture.id == textures_.white();
    // Shaped quads cannot be opaque, since their edges fade or are discarded. An untextured rect
    // at full alpha takes Opaque and not Flat, so it skips blending and can count as covering the
    // framebuffer.
    Pass pass = shaped ? (flat ? Pass::FlatShaped : Pass::Shaped)
                       : (texture.opaque && color.a >= 1.0f ? Pass::Opaque : (flat ? Pass::Flat : Pass::Plain));
    push(q, texture.id, pass, minified && texture.mipmapped ? mipmapSampler_ : linearSampler_);
}

// Lays the label out, or reuses the cached layout, then pushes one quad for each visible glyph.
void UiRenderer::addText(const ui::Text& label, float scale, std::uint64_t frame) {
    if (label.text.empty()) return;
    const ui::Rect layoutRect = label.screenRect();
    if (!finiteRect(layoutRect)) return;
    const glm::vec4 color = label.drawColor();
    if (!(color.a > 0.0f)) return;
    // The font size is in canvas units and becomes framebuffer pixels here; under one pixel
    // nothing is drawn.
    const float size = label.fontSize * scale * uiScale_.y;
    if (!std::isfinite(size) || size < 1.0f) return;
    text::FontSet& fonts = text::FontSet::shared();
    const text::Font* font = fonts.font(label.font);
    if (!font) return;
    // Whole pixels, so each glyph is drawn once per size.
    const int px = static_cast<int>(std::clamp(std::round(size), 1.0f, text::Font::kMaxPixelSize));

    const glm::vec2 boxMin = glm::vec2(layoutRect.x, layoutRect.y) * uiScale_;
    const glm::vec2 boxSize = glm::vec2(layoutRect.w, layoutRect.h) * uiScale_;
    CachedText& cached = texts_[&label];
    const int align = static_cast<int>(label.alignment);
    const int overflow = static_cast<int>(label.overflow);
    // A lastUsed of 0 marks an entry just created by the lookup. The box's position is not
    // compared, because the layout is relative to the box: a label that moves keeps its layout,
    // one that is resized gets a new one.
    if (cached.lastUsed == 0 || cached.text != label.text || cached.font != font->name() || cached.pixelSize != px ||
        cached.box != boxSize || cached.align != align || cached.wrap != label.wrap || cached.overflow != overflow) {
        // The marquee clock restarts for new text but not for a new size or alignment, so resizing
        // does not jump the scroll back.
        if (cached.lastUsed == 0 || cached.text != label.text) cached.shownSince = frame;
        cached.text = label.text;
        cached.font = font->name();
        cached.pixelSize = px;
        cached.box = boxSize;
        cached.align = align;
        cached.wrap = label.wrap;
        cached.overflow = overflow;
        text::TextLayout::Options options;
        options.h = horizontalOf(label.alignment);
        options.v = verticalOf(label.alignment);
        options.wrap = label.wrap;
        options.overflow = label.overflow;
        cached.layout = text::TextLayout::layout(fonts, *font, static_cast<float>(px), label.text, boxSize, options);
    }
    cached.lastUsed = frame;

    // A marquee scrolls about 40 reference units a second, reckoned at 60 frames a second.
    float scroll = 0.0f;
    bool clip = false;
    if (label.overflow == ui::Text::Overflow::Marquee && !cached.layout.lineWidths.empty()) {
        // Scrolling is driven by the first line alone, and text that fits stays still and uncut.
        const float excess = cached.layout.lineWidths.front() - boxSize.x;
        if (excess > 0.0f) {
            const double seconds = static_cast<double>(frame - cached.shownSince) / 60.0;
            const float offset =
                std::round(text::TextLayout::marqueeOffset(excess, seconds, 40.0f * scale * uiScale_.x));
            // Left-to-right text moves left to bring its end into view, right-to-left text moves
            // right.
            scroll = cached.layout.rightToLeft ? offset : -offset;
            clip = true;
        }
    }

    const glm::vec2 origin = glm::round(boxMin);
    const glm::vec2 pivot = pivotOf(label, layoutRect) * uiScale_;
    const float rotation = std::isfinite(label.screenRotation()) ? label.screenRotation() : 0.0f;
    const float clipMin = origin.x;
    const float clipMax = origin.x + boxSize.x;
    for (const text::TextLayout::PlacedGlyph& g : cached.layout.glyphs) {
        const FontCache::Quad glyph = fonts_.glyph(*g.font, px, g.id);
        // Skipping leaves no gap to correct, as the following glyphs have their positions from the
        // layout.
        if (!glyph.texture) continue;
        Quad q;
        // Scroll and origin are rounded together, which keeps a moving glyph on whole pixels too.
        q.min = origin + glm::vec2(std::round(g.origin.x + scroll), std::round(g.origin.y)) + glyph.offset;
        q.max = q.min + glyph.size;
        q.uvMin = glyph.uvMin;
        q.uvMax = glyph.uvMax;
        if (clip) {
            // The scrolled line shows only inside its box.
            if (q.max.x <= clipMin || q.min.x >= clipMax) continue;
            // The quad is trimmed here, before push rotates it, so the cut edge turns with the
            // label, which a scissor box could not do. du is uv per pixel: a glyph 10 wide
            // spanning 0.2 to 0.3 has 0.01, so losing 4 pixels on the left moves uvMin.x to 0.24.
            // It is worked out before either side is trimmed.
            const float du = (q.uvMax.x - q.uvMin.x) / glyph.size.x;
            if (q.min.x < clipMin) {
                q.uvMin.x += (clipMin - q.min.x) * du;
                q.min.x = clipMin;
            }
            if (q.max.x > clipMax) {
                q.uvMax.x -= (q.max.x - clipMax) * du;
                q.max.x = clipMax;
            }
        }
        q.color = color;
        q.center = (q.min + q.max) * 0.5f;
        q.half = (q.max - q.min) * 0.5f;
        q.mode = 1.0f;
        q.pivot = pivot;
        q.rotation = rotation;
        // Neighbouring glyphs on the same page share texture, pass and sampler, so push joins them
        // into one batch.
        push(q, glyph.texture, Pass::Glyph, 0);
    }
}

// Appends a quad as four vertices and six indices, extends or opens a batch, and notes whether the
// quad hides everything before it.
void UiRenderer::push(const Quad& q, GLuint texture, Pass pass, GLuint sampler) {
    DrawList& list = *list_;
    const std::uint32_t base = static_cast<std::uint32_t>(list.vertices.size());
    const float c = std::cos(q.rotation);
    const float s = std::sin(q.rotation);
    // Corners run top-left, top-right, bottom-right, bottom-left; the uvs and the two triangles in
    // the index list rely on this order. With base 8 the indices are 8, 9, 10 and 8, 10, 11.
    const glm::vec2 corners[4] = {{q.min.x, q.min.y}, {q.max.x, q.min.y}, {q.max.x, q.max.y}, {q.min.x, q.max.y}};
    const glm::vec2 uvs[4] = {
        {q.uvMin.x, q.uvMin.y}, {q.uvMax.x, q.uvMin.y}, {q.uvMax.x, q.uvMax.y}, {q.uvMin.x, q.uvMax.y}};
    for (int i = 0; i < 4; ++i) {
        glm::vec2 p = corners[i];
        if (q.rotation != 0.0f) {
            // y points down, so this turns counter-clockwise on screen for a positive angle.
            const glm::vec2 d = p - q.pivot;
            // For a quarter turn c is 0 and s is 1, so an offset of (10, 0) becomes (0, -10), from
            // the right of the pivot to above it.
            p = q.pivot + glm::vec2(d.x * c + d.y * s, -d.x * s + d.y * c);
        }
        // Measured from the unrotated corner, so corner rounding and radial fill turn along with
        // the quad.
        const glm::vec2 local = corners[i] - q.center;
        list.vertices.push_back({p.x, p.y, uvs[i].x, uvs[i].y, q.color.r, q.color.g, q.color.b, q.color.a, local.x,
                                 local.y, q.half.x, q.half.y, q.radius, q.mode, q.fillMethod, q.fillAmount, q.fillStart,
                                 0.0f});
    }
    const GLsizei first = static_cast<GLsizei>(list.indices.size());
    list.indices.insert(list.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    const auto sameClip = [this](const ui::Rect& r) {
        return r.x == clip_.x && r.y == clip_.y && r.w == clip_.w && r.h == clip_.h;
    };
    std::vector<Batch>& batches = list.batches;
    // Only the last batch may grow. Joining an earlier one with the same state would paint this
    // quad beneath those recorded in between.
    if (!batches.empty() && batches.back().texture == texture && batches.back().pass == pass &&
        batches.back().sampler == sampler && sameClip(batches.back().clip)) {
        batches.back().count += 6;
    } else {
        batches.push_back({texture, pass, sampler, first, 6, clip_});
    }
    // An opaque quad over every pixel (pixel centres are what rasterising covers) hides all
    // quads before it.
    const glm::vec2 size(list.framebuffer);
    const bool unclipped =
        clip_.w < 0.0f || (clip_.x * uiScale_.x <= 0.0f && clip_.y * uiScale_.y <= 0.0f &&
                           (clip_.x + clip_.w) * uiScale_.x >= size.x && (clip_.y + clip_.h) * uiScale_.y >= size.y);
    // The extent is tested on unrotated corners, so rotated quads are left out. A later covering
    // quad replaces an earlier one, which lets draw start as far on as possible.
    if (pass == Pass::Opaque && q.rotation == 0.0f && unclipped && q.min.x <= 0.0f && q.min.y <= 0.0f &&
        q.max.x >= size.x && q.max.y >= size.y)
        list.coverFrom = first;
}

}  // namespace render
