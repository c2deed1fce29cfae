/*
 * Walks a canvas's object tree from the top down and turns anchors, offsets and scales into rects
 * in window pixels. Each object derives its frame from its parent's, stores it in its rect and
 * graphics, and hands it on to its children, so a parent must be placed first. One Pass goes along
 * with the walk and carries the canvas, the count of placed rects and the lists of graphics and
 * controls met. The content of a scroll view takes a path of its own that visits just the rows in
 * view.
 */
#include "platform/ui/UiLayout.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasFit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TapThrough.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <typeinfo>

namespace ui {
namespace {

// The rotation about z of a transform, read from where it turns the x axis.
float zRotation(const core::Transform& t) {
    // The angle is in radians: a quarter turn sends (1, 0, 0) to (0, 1, 0), and atan2(1, 0) is pi
    // / 2.
    const glm::vec3 x = t.localRotation() * glm::vec3(1, 0, 0);
    return std::atan2(x.y, x.x);
}

bool finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// A failed dynamic_cast compares type names as strings, and layout asks about every component
// of every element each frame, so the usual parts are recognised by their exact type first
// (type_info objects are unique in the program; if they were not, the casts below still answer).
template <class T>
bool isExactly(const core::Component& c) {
    return &typeid(c) == &typeid(T);
}

// The roles one component plays in layout, null where it does not play them. The pointers lead to
// the same component, and several may be set: a Slider is both selectable and slider.
struct Parts {
    RectTransform* rect = nullptr;
    Graphic* graphic = nullptr;
    Selectable* selectable = nullptr;
    Slider* slider = nullptr;
    ScrollView* scroll = nullptr;
};

Parts partsOf(core::Component& c) {
    if (isExactly<RectTransform>(c)) return {.rect = static_cast<RectTransform*>(&c)};
    if (isExactly<Image>(c)) return {.graphic = static_cast<Image*>(&c)};
    if (isExactly<Text>(c)) return {.graphic = static_cast<Text*>(&c)};
    if (isExactly<Button>(c)) return {.selectable = static_cast<Button*>(&c)};
    if (isExactly<Slider>(c)) return {.selectable = static_cast<Slider*>(&c), .slider = static_cast<Slider*>(&c)};
    if (isExactly<ScrollView>(c)) return {.scroll = static_cast<ScrollView*>(&c)};
    // Scripts and canvases are never parts; other types may be parts made elsewhere.
    if (c.asScript() || isExactly<Canvas>(c) || isExactly<CanvasFit>(c) || isExactly<TapThrough>(c) ||
        isExactly<RectMask>(c))
        return {};
    // A class derived from one of the parts misses the exact checks above and is asked for each
    // role here, at the cost of the casts each time it is met.
    return {dynamic_cast<RectTransform*>(&c), dynamic_cast<Graphic*>(&c), dynamic_cast<Selectable*>(&c),
            dynamic_cast<Slider*>(&c)};
}

}  // namespace

float UiLayout::scaleFactorFor(const Canvas& canvas, glm::ivec2 screen) {
    glm::vec2 ref = canvas.referenceResolution;
    // Written as negated tests so that NaN fails them too. One bad axis replaces both, which keeps
    // the pair's proportions sensible.
    if (!(ref.x > 0.0f) || !(ref.y > 0.0f) || !finite(ref)) ref = {1920, 1080};
    float match = canvas.matchWidthOrHeight;
    // std::clamp would let NaN through, so it is replaced first.
    match = std::isnan(match) ? 0.5f : std::clamp(match, 0.0f, 1.0f);
    // At least one pixel, or the logarithm below would be infinite for an empty window.
    const float w = static_cast<float>(std::max(screen.x, 1));
    const float h = static_cast<float>(std::max(screen.y, 1));
    const float logW = std::log2(w / ref.x);
    const float logH = std::log2(h / ref.y);
    // Mixing logarithms blends the two ratios by multiplication. A 3840 x 1080 window against 1920
    // x 1080 has logarithms 1 and 0: match 0 gives 2, match 1 gives 1, and 0.5 gives about 1.41.
    return std::exp2(logW + (logH - logW) * match);
}

std::size_t UiLayout::layoutCanvas(Canvas& canvas, glm::ivec2 screen, Scratch& scratch) {
    // The scale must be final before the walk starts, since every placement reads it. It is also
    // among the inputs compared there, so a new scale makes the rects it reaches be placed again.
    canvas.scaleFactor_ = scaleFactorFor(canvas, screen);
    // A panel that must stay inside the window arranges itself and may lower the scale.
    if (auto* fit = canvas.gameObject().getComponent<CanvasFit>())
        canvas.scaleFactor_ *= fit->arrange(screen, canvas.scaleFactor_);
    // The frame's scale holds only the product of the transforms' scales and so starts at 1; place
    // multiplies the canvas's scale in where it turns units into pixels.
    const Frame frame{Rect{0, 0, static_cast<float>(screen.x), static_cast<float>(screen.y)}, glm::vec2(1.0f), 0.0f};
    scratch.drawn.clear();
    scratch.tinted.clear();
    Pass pass{canvas, scratch};
    visit(canvas.gameObject(), frame, true, pass);
    // After every graphic is reset, since a control may tint a graphic anywhere in the tree.
    for (const Scratch::Tinted& t : scratch.tinted)
        if (t.graphic) t.graphic->tint_ = t.control->currentTint();
    return pass.placed;
}

Canvas* UiLayout::canvasOn(const core::GameObject& object) {
    for (const auto& c : object.components())
        if (!c->isDestroyed()) {
            if (isExactly<Canvas>(*c)) return static_cast<Canvas*>(c.get());
            if (c->asScript() || isExactly<RectTransform>(*c) || isExactly<Image>(*c) || isExactly<Text>(*c) ||
                isExactly<Button>(*c) || isExactly<Slider>(*c))
                continue;
            // Only a component that the checks above leave open pays for this cast, which still
            // finds a class derived from Canvas.
            if (Canvas* canvas = dynamic_cast<Canvas*>(c.get())) return canvas;
        }
    return nullptr;
}

// Finds the pivot's place in the parent first, then hangs the scaled size about it. In a 1000 x
// 500 parent at the origin with k = 2, anchors and pivot at 0.5, anchoredPosition (10, 0) and
// sizeDelta (200, 100), the pivot lands at (520, 250), the size is 400 x 200 and the corner is
// (320, 150).
UiLayout::Frame UiLayout::place(const RectTransform& rt, const core::Transform& transform, const Frame& parent,
                                const Canvas& canvas) {
    const Rect& p = parent.rect;
    // Pixels per unit from the canvas and the ancestors. The element's own scale is left out, so
    // it changes the size but not the offset from the anchor.
    const glm::vec2 k = canvas.scaleFactor_ * parent.scale;
    const glm::vec2 origin{p.x, p.y};
    const glm::vec2 size{p.w, p.h};
    const glm::vec2 aMin = origin + rt.anchorMin * size;
    const glm::vec2 aMax = origin + rt.anchorMax * size;
    const glm::vec2 span = aMax - aMin;
    const glm::vec2 pivotAt = aMin + span * rt.pivot + rt.anchoredPosition * k;
    const glm::vec3 local = transform.localScale();
    const glm::vec2 own{local.x, local.y};
    // Floored at zero before the own scale is applied, so a sizeDelta that takes away more than
    // the span leaves an empty rect and not a flipped one.
    const glm::vec2 scaled = glm::max(span + rt.sizeDelta * k, glm::vec2(0.0f)) * own;
    const glm::vec2 corner = pivotAt - glm::abs(scaled) * rt.pivot;
    // A negative scale still gives a positive width and height; its sign lives on in the frame's
    // scale, which the children multiply by.
    Frame f{Rect{corner.x, corner.y, std::abs(scaled.x), std::abs(scaled.y)}, parent.scale * own,
            parent.rotation + zRotation(transform)};
    // One NaN or infinity would otherwise pass to the children as their parent's rect.
    if (!finite(corner) || !finite(scaled)) f.rect = Rect{};
    return f;
}

UiLayout::Frame UiLayout::placeIfChanged(RectTransform& rt, const core::Transform& transform, const Frame& parent,
                                         bool root, Pass& pass) {
    // Whatever place reads has to be listed here: with an input missing, a change to that input
    // alone would leave the old rect standing.
    const RectTransform::Inputs now{rt.anchorMin,
                                    rt.anchorMax,
                                    rt.pivot,
                                    rt.anchoredPosition,
                                    rt.sizeDelta,
                                    transform.localScale(),
                                    transform.localRotation(),
                                    parent.rect,
                                    parent.scale,
                                    parent.rotation,
                                    pass.canvas.scaleFactor_,
                                    pass.canvas.serial_,
                                    root};
    // laidOut_ comes first because a rect that was never placed has no earlier result to return.
    if (rt.laidOut_ && rt.placedFrom_ == now) return Frame{rt.screenRect_, rt.screenScale_, rt.screenRotation_};
    const Frame frame = root ? parent : place(rt, transform, parent, pass.canvas);
    rt.screenRect_ = frame.rect;
    rt.screenRotation_ = frame.rotation;
    rt.screenScale_ = frame.scale;
    rt.canvas_ = pass.canvas;
    rt.laidOut_ = true;
    rt.placedFrom_ = now;
    ++pass.placed;
    return frame;
}

UiLayout::Frame UiLayout::placeSelf(core::GameObject& object, const Frame& parent, bool root, Pass& pass,
                                    ScrollView** scroll) {
    RectTransform* rt = nullptr;
    std::vector<Drawn>& drawn = pass.scratch.drawn;
    // The lists are shared by the whole walk, so these marks tell this object's own entries from
    // those added before it.
    const std::size_t firstGraphic = drawn.size();
    const std::size_t firstControl = pass.scratch.tinted.size();
    for (const auto& component : object.components()) {
        if (component->isDestroyed()) continue;
        const Parts parts = partsOf(*component);
        if (parts.rect && !rt) rt = parts.rect;
        // Added before the children are visited, so a parent's graphics lie beneath those of its
        // children, and a later sibling's above an earlier one's.
        if (parts.graphic) drawn.push_back(Drawn{parts.graphic, parts.graphic->serial_});
        if (parts.scroll && scroll && !*scroll) *scroll = parts.scroll;
        if (parts.selectable) {
            pass.scratch.tinted.push_back({parts.selectable, nullptr});
            // The slider's parts follow its value before they are placed.
            if (Slider* slider = parts.slider) {
                const float n = slider->normalizedValue();
                if (RectTransform* fill = slider->fillRect.get()) fill->anchorMax.x = n;
                // Both anchors at one x make the handle's span zero, so its width comes from
                // sizeDelta alone. A value of 0.25 puts it a quarter of the way along its parent.
                if (RectTransform* handle = slider->handleRect.get()) handle->anchorMin.x = handle->anchorMax.x = n;
            }
        }
    }
    // What Selectable::graphic answers, without asking the object for its Graphic by a cast:
    // the given target, else the first graphic here.
    for (std::size_t i = firstControl; i < pass.scratch.tinted.size(); ++i) {
        Scratch::Tinted& t = pass.scratch.tinted[i];
        // A target that was given is used even when get() finds nothing; the control then tints no
        // graphic, as layoutCanvas skips null.
        if (!t.control->targetGraphic.sameTarget(core::Ref<Graphic>())) t.graphic = t.control->targetGraphic.get();
        else if (drawn.size() > firstGraphic) t.graphic = drawn[firstGraphic].graphic;
    }
    // An object without a RectTransform hands its parent's frame on as it is: its graphics cover
    // the parent's rect, and its own scale and rotation play no part.
    const Frame frame = rt ? placeIfChanged(*rt, object.transform(), parent, root, pass) : parent;
    // Cheaper to write than to compare; a graphic added to a rect that kept its place needs it.
    for (std::size_t i = firstGraphic; i < drawn.size(); ++i) {
        Graphic* g = drawn[i].graphic;
        g->rect_ = frame.rect;
        g->rotation_ = frame.rotation;
        g->tint_ = glm::vec4(1.0f);
    }
    return frame;
}

void UiLayout::visit(core::GameObject& object, const Frame& parent, bool root, Pass& pass) {
    ScrollView* scroll = nullptr;
    const Frame frame = placeSelf(object, parent, root, pass, &scroll);
    // The content is treated as a list when it is the scroll view's own object or a direct child
    // of it. Null matches no child, so without content all children are visited in the ordinary
    // way.
    const core::GameObject* list = scroll ? scroll->content.get() : nullptr;
    // A scroll view may hold its rows itself.
    if (list == &object) {
        placeRows(object, frame, *scroll, pass);
        return;
    }
    for (const auto& child : object.children()) {
        // This leaves out the whole subtree, whose rects keep their last placement.
        if (child->isDestroyed() || !child->activeSelf()) continue;
        if (child.get() == list) visitList(*child, frame, *scroll, pass);
        else visit(*child, frame, false, pass);
    }
}

void UiLayout::visitList(core::GameObject& list, const Frame& parent, ScrollView& view, Pass& pass) {
    // The null means that a ScrollView on the content object itself is not looked for.
    placeRows(list, placeSelf(list, parent, false, pass, nullptr), view, pass);
}

// Works out from the offset which rows show and places just those. With rowHeight 40, spacing 10,
// an offset of 120 and a view 100 high, the pitch is 50 and the loop starts at row 2 (100 to 140),
// placed at y = -20; row 4 starts at 200, before the bottom at 220, and row 5 at 250 ends it.
void UiLayout::placeRows(core::GameObject& list, const Frame& frame, ScrollView& view, Pass& pass) {
    const float k = pass.canvas.scaleFactor_ * frame.scale.y;
    // A scale of zero or one that is not finite would spoil the division below, so 1 takes its
    // place.
    view.pixelsPerUnit_ = std::isfinite(k) && k > 0.0f ? k : 1.0f;
    view.viewHeight_ = frame.rect.h / view.pixelsPerUnit_;
    // One pass over the flags of every row; only the rows in view are placed and visited.
    const auto& children = list.children();
    std::vector<std::size_t>& shown = view.shown_;
    // Holds child indexes, so hidden children take up no space: with child 1 hidden, row 1 is
    // child 2.
    shown.clear();
    for (std::size_t i = 0; i < children.size(); ++i)
        if (!children[i]->isDestroyed() && children[i]->activeSelf()) shown.push_back(i);
    view.rowCount_ = shown.size();
    // Clamped at each layout, since the rows or the window may have changed after the offset was
    // set.
    view.offset_ = std::clamp(view.offset_, 0.0f, view.maxOffset());
    view.inView_.clear();
    view.firstChild_ = view.endChild_ = 0;
    // Divided by below, so a sum that is zero, negative or NaN becomes 1.
    const float pitch = view.rowHeight + view.spacing > 0.0f ? view.rowHeight + view.spacing : 1.0f;
    const float bottom = view.offset_ + view.viewHeight_;
    for (auto i = static_cast<std::size_t>(std::max(0.0f, std::floor(view.offset_ / pitch)));
         i < shown.size() && static_cast<float>(i) * pitch < bottom; ++i) {
        core::GameObject& row = *children[shown[i]];
        // The first row may lie wholly above the view when the offset falls in the spacing: at 145
        // in the example, row 2 has ended at 140.
        if (static_cast<float>(i) * pitch + view.rowHeight <= view.offset_) continue;
        if (RectTransform* rt = row.getComponent<RectTransform>()) {
            // The view owns these fields of a row and overwrites them before the visit, so that
            // the row is placed from the new values.
            rt->anchorMin = rt->anchorMax = rt->pivot = {0.0f, 0.0f};
            rt->anchoredPosition = {0.0f, static_cast<float>(i) * pitch - view.offset_};
        }
        if (view.inView_.empty()) view.firstChild_ = shown[i];
        // A half-open range of child indexes. It may span hidden children, while inView_ holds
        // exactly the rows shown.
        view.endChild_ = shown[i] + 1;
        view.inView_.push_back(&row);
        visit(row, frame, false, pass);
    }
    if (RectTransform* thumb = view.thumb.get()) {
        const float total = view.contentHeight();
        // The half unit of slack keeps rounding from bringing the thumb up, and makes total
        // greater than zero for the divisions below.
        const bool needed = total > view.viewHeight_ + 0.5f;
        if (thumb->gameObject().activeSelf() != needed) thumb->gameObject().setActive(needed);
        if (needed) {
            // With an offset of 120, a view of 100 and a total of 400 the thumb spans 0.3 to 0.55.
            // A thumb visited earlier in the walk than the list takes these values at the next
            // layout.
            thumb->anchorMin.y = view.offset_ / total;
            thumb->anchorMax.y = std::min(1.0f, (view.offset_ + view.viewHeight_) / total);
        }
    }
}

}  // namespace ui
