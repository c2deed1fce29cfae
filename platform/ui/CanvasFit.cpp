/*
 * Fits a canvas's content to the window by choosing an arrangement and a scale factor. arrange()
 * converts the window to reference units, grows a copy of each arrangement's margins around the
 * keepClear elements and compares how far each must shrink. The winner's placements, size and
 * offset go straight into the RectTransforms, while the factor is returned for the caller to
 * apply.
 */
#include "platform/ui/CanvasFit.h"

#include <algorithm>
#include <cmath>

namespace ui {

CanvasFit::Placement CanvasFit::keep(RectTransform& rect) {
    Placement p;
    p.rect = rect;
    p.anchor = rect.anchorMin;
    p.pivot = rect.pivot;
    p.position = rect.anchoredPosition;
    p.size = rect.sizeDelta;
    return p;
}

// Room 1920x1080, margins of 40 and size 2000x900 leave 1840x1000, so the width decides: 0.92.
// Margins larger than the room give a negative k, which is raised to low.
float CanvasFit::fitFor(const Arrangement& a, glm::vec2 room) const {
    const glm::vec2 free = room - glm::vec2(a.margins.x + a.margins.z, a.margins.y + a.margins.w);
    const glm::vec2 size = glm::max(a.size, glm::vec2(1.0f));
    const float k = std::min(free.x / size.x, free.y / size.y);
    const float low = std::isfinite(smallest) ? std::clamp(smallest, 0.001f, 1.0f) : 0.05f;
    return std::isfinite(k) ? std::clamp(k, low, 1.0f) : 1.0f;
}

glm::vec4 CanvasFit::clearMargins(const Arrangement& a, glm::vec2 room, float usualScale) const {
    glm::vec4 m = a.margins;
    // Taken before the margins grow. Growing them can only shrink the content, so the overlap test
    // below uses its widest extent.
    const float k = fitFor(a, room);
    // The content's left and right edges, centred between the side margins.
    const float centre = (room.x + m.x - m.z) * 0.5f;
    const float half = a.size.x * k * 0.5f;
    for (const core::Ref<RectTransform>& ref : keepClear) {
        const RectTransform* rt = ref.get();
        if (!rt || !rt->laidOut() || !rt->gameObject().activeInHierarchy()) continue;
        const Rect r = rt->screenRect();
        const float left = r.x / usualScale, right = (r.x + r.w) / usualScale;
        if (right <= centre - half || left >= centre + half) continue;
        const float top = r.y / usualScale, bottom = (r.y + r.h) / usualScale;
        // Compares the element's middle with the window's. One from 0 to 100 with a gap of 16
        // makes the top margin at least 116.
        if (top + bottom < room.y) m.y = std::max(m.y, bottom + clearGap);
        else m.w = std::max(m.w, room.y - top + clearGap);
    }
    return m;
}

float CanvasFit::arrange(glm::ivec2 screen, float usualScale) {
    if (!(usualScale > 0.0f) || !std::isfinite(usualScale)) return 1.0f;
    // The window in reference units at the usual scale.
    const glm::vec2 room = glm::vec2(std::max(screen.x, 1), std::max(screen.y, 1)) / usualScale;
    Arrangement single;
    if (arrangements.empty()) {
        if (const RectTransform* c = content.get()) single.size = c->sizeDelta;
        single.margins = margins;
    }
    const std::vector<Arrangement> one{single};
    std::vector<Arrangement> all = arrangements.empty() ? one : arrangements;
    // Done on copies, so the margins set by the owner do not grow from one layout to the next.
    for (Arrangement& a : all) a.margins = clearMargins(a, room, usualScale);

    // The largest fit wins; on a tie, the earlier arrangement.
    int best = 0;
    float bestK = -1.0f;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const float k = fitFor(all[i], room);
        // The tolerance keeps rounding noise from switching between equal fits. fitFor() is
        // positive, so the first arrangement beats the starting -1.
        if (k > bestK + 1e-4f) {
            best = static_cast<int>(i);
            bestK = k;
        }
    }
    const Arrangement& a = all.at(static_cast<std::size_t>(best));
    for (const Placement& p : a.placements) {
        RectTransform* rt = p.rect.get();
        if (!rt) continue;
        rt->anchorMin = rt->anchorMax = p.anchor;
        rt->pivot = p.pivot;
        rt->anchoredPosition = p.position;
        rt->sizeDelta = p.size;
    }
    if (RectTransform* c = content.get()) {
        c->sizeDelta = a.size;
        // Centred in the room the margins leave: margins are at the usual scale, positions at k of it.
        c->anchoredPosition = glm::vec2(a.margins.x - a.margins.z, a.margins.y - a.margins.w) * 0.5f / bestK;
    }
    chosen_ = best;
    factor_ = bestK;
    return bestK;
}

}  // namespace ui
