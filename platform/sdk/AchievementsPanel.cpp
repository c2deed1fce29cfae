/*
 * Builds and fills the achievements screen. of() finds the engine's panel or creates it with
 * backdrop, card, empty labels and Close button; show() then copies the entries, makes missing
 * rows through row(), refreshes the parts of each and turns the panel on last. Rows and their
 * parts are found again by name, so row(), show() and part() depend on the same child names. The
 * two badge sprites are painted pixel by pixel from distance functions and shared by the rows.
 */
#include "platform/sdk/AchievementsPanel.h"

#include "platform/core/Engine.h"
#include "platform/sdk/PanelKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasFit.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace sdk {

namespace {

using K = PanelKit;
using Align = ui::Text::Align;

constexpr glm::vec2 kCardSize{1240, 820};
constexpr float kMargin = 56.0f;
constexpr float kRowsTop = 176.0f;
// 820 - 176 - 40 = 604: what the card has left under the header, less 40 at its foot. show()
// divides this height among the rows.
constexpr float kRowsHeight = kCardSize.y - kRowsTop - 40.0f;
constexpr float kRowWidth = kCardSize.x - 2 * kMargin;
constexpr float kRowHeight = 112.0f;
constexpr float kRowGap = 12.0f;
constexpr float kBadge = 76.0f;
// The text column starts right of the badge: 24 margin + 76 badge + 28 gap = 128. The 24 is
// repeated in row() where the badge is placed, so change both together.
constexpr float kTextLeft = 24.0f + kBadge + 28.0f;
constexpr float kBarWidth = 260.0f;
constexpr float kBarHeight = 12.0f;
constexpr glm::vec2 kCloseSize{80, 80};
constexpr glm::vec4 kUnlockedPane{0.2f, 0.17f, 0.4f, 1.0f};
constexpr glm::vec4 kBarTrack{1.0f, 1.0f, 1.0f, 0.12f};

// --- The badges, painted once into small sprites: a check on an accent disc when unlocked,
// a padlock on a dim disc when not. Shapes are distance fields, so the edges come out smooth.
constexpr int kBadgePixels = 128;

// Turns a distance in pixels, positive inside the shape, into coverage over a ramp one pixel wide:
// -0.5 gives 0, the edge itself 0.5, and 0.5 or more gives 1.
float cover(float distanceInside) { return std::clamp(distanceInside + 0.5f, 0.0f, 1.0f); }

// Distance from p to the nearest point of the segment a-b. Clamping t keeps that point between the
// ends, which gives strokes round caps. For a (40, 66), b (56, 82) and p (40, 82), t is 256 / 512
// = 0.5, the nearest point (48, 74) and the distance about 11.3. The ends must differ, or the
// division is by zero.
float segmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + t * ab));
}

// Signed distance to the box's edge, negative inside, so callers negate it for cover(). For the
// lock's body (half 25 by 20, radius 6) the centre gives q = (-19, -14), hence -14 - 6 = -20: the
// nearest edge is 20 pixels away.
float roundedBoxDistance(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float radius) {
    const glm::vec2 q = glm::abs(p - centre) - half + glm::vec2(radius);
    return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// A square picture with straight, not premultiplied, alpha that starts fully transparent. Shapes
// are laid over one another in the order of the paint() calls, with y growing downwards.
struct Canvas {
    std::vector<glm::vec4> px = std::vector<glm::vec4>(kBadgePixels * kBadgePixels, glm::vec4(0));
    template <class Coverage>
    void paint(glm::vec4 colour, Coverage coverage) {
        for (int y = 0; y < kBadgePixels; ++y)
            for (int x = 0; x < kBadgePixels; ++x) {
                // Sampled at the pixel's centre, hence the half; kMid is then equally far from
                // opposite edges.
                const float a = coverage(glm::vec2(x + 0.5f, y + 0.5f)) * colour.a;
                // Besides saving work, this keeps outA above zero for the division below.
                if (a <= 0) continue;
                glm::vec4& d = px[static_cast<std::size_t>(y * kBadgePixels + x)];
                // Source-over blending. White at 0.22 over an opaque disc gives outA = 0.22 + 1 *
                // 0.78 = 1, and the colour is 22 % white with 78 % of what was there.
                const float outA = a + d.a * (1 - a);
                const glm::vec3 rgb = (glm::vec3(colour) * a + glm::vec3(d) * d.a * (1 - a)) / outA;
                d = glm::vec4(rgb, outA);
            }
    }
    std::shared_ptr<ui::Sprite> sprite(const char* name) const {
        std::vector<std::uint8_t> rgba;
        rgba.reserve(px.size() * 4);
        // Clamped before rounding because a channel may lie above 1, and the cast to a byte would
        // wrap it.
        for (const glm::vec4& p : px)
            for (int c = 0; c < 4; ++c)
                rgba.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(p[c], 0.0f, 1.0f) * 255.0f)));
        return ui::Sprite::fromPixels(name, kBadgePixels, kBadgePixels, std::move(rgba));
    }
};

constexpr glm::vec2 kMid{kBadgePixels * 0.5f, kBadgePixels * 0.5f};
// 64 - 2 = 62, which leaves a clear border so the disc's soft edge is not cut off by the sprite's.
constexpr float kDiscRadius = kBadgePixels * 0.5f - 2.0f;

std::shared_ptr<ui::Sprite> paintUnlocked() {
    Canvas c;
    c.paint(K::kAccent, [](glm::vec2 p) { return cover(kDiscRadius - glm::length(p - kMid)); });
    // A faint inner ring gives the medal some depth.
    c.paint(glm::vec4(1, 1, 1, 0.22f),
            [](glm::vec2 p) { return cover(3.0f - std::abs(glm::length(p - kMid) - (kDiscRadius - 10.0f))); });
    // The check's three corners: a short stroke down from a to b, then a long one up to d. Taking
    // the smaller distance joins both into one shape, 14 pixels wide.
    const glm::vec2 a{40, 66}, b{56, 82}, d{89, 47};
    const float half = 7.0f;
    c.paint(K::kWhite,
            [&](glm::vec2 p) { return cover(half - std::min(segmentDistance(p, a, b), segmentDistance(p, b, d))); });
    return c.sprite("achievement-unlocked");
}

std::shared_ptr<ui::Sprite> paintLocked() {
    Canvas c;
    c.paint(K::kPane * glm::vec4(1.35f, 1.35f, 1.35f, 1.0f),
            [](glm::vec2 p) { return cover(kDiscRadius - glm::length(p - kMid)); });
    const glm::vec4 lock = K::kMuted;
    // The shackle: the upper half of a ring, and its two legs down into the body.
    const glm::vec2 hub{64, 56};
    // The ring's centre line has radius 15 and reaches 4.5 to either side, so the shackle runs
    // from 10.5 to 19.5 pixels off the hub.
    const float ring = 15.0f, thick = 4.5f;
    c.paint(lock, [&](glm::vec2 p) {
        float dist = std::abs(glm::length(p - hub) - ring);
        // Below the hub the distance is to the two upright lines x = 49 and x = 79, growing again
        // past y = 66. The legs fade out near y = 70, hidden by the body, which starts at y = 58
        // and is painted next.
        if (p.y > hub.y) dist = std::min(std::abs(std::abs(p.x - hub.x) - ring) + std::max(0.0f, p.y - 66.0f), 1e9f);
        return cover(thick - dist);
    });
    c.paint(lock, [](glm::vec2 p) { return cover(-roundedBoxDistance(p, {64, 78}, {25, 20}, 6)); });
    // The keyhole, cut back to the disc's colour.
    c.paint(K::kPane * glm::vec4(1.35f, 1.35f, 1.35f, 1.0f), [](glm::vec2 p) {
        // The larger of two inside distances is the union of the shapes: a round hole of radius 5
        // and a slot 5 wide reaching down to y = 90.
        return cover(
            std::max(5.0f - glm::length(p - glm::vec2(64, 74)), -roundedBoxDistance(p, {64, 82}, {2.5f, 8}, 2.5f)));
    });
    return c.sprite("achievement-locked");
}

// The first call paints both sprites, whichever is asked for; later calls hand out the same two.
const std::shared_ptr<ui::Sprite>& badge(bool unlocked) {
    static const std::shared_ptr<ui::Sprite> on = paintUnlocked();
    static const std::shared_ptr<ui::Sprite> off = paintLocked();
    return unlocked ? on : off;
}

// A part of a row this panel built; the row always has it.
template <class T>
T& part(core::GameObject& row, std::string_view path) {
    // Neither the child nor the component is checked, so a name or component changed in row() has
    // to change in show() as well.
    return *row.findChild(path)->getComponent<T>();
}

bool unlocked(const AchievementsPanel::Entry& e) { return e.percent >= 100.0; }

ui::Text& label(core::GameObject& o, const std::string& s, float size, glm::vec4 colour, Align align,
                const char* font) {
    return K::text(o, s, size, colour, align, font, false);
}

}  // namespace

AchievementsPanel& AchievementsPanel::of(core::Engine& e) {
    if (AchievementsPanel* found = e.service<AchievementsPanel>(); found && !found->isDestroyed()) return *found;
    core::GameObject& root = K::overlay(e, "Achievements", kSortingOrder);
    auto& panel = root.addComponent<AchievementsPanel>();
    panel.provision_.provide(e, panel);
    // The button's listener holds this Ref rather than the panel itself and asks it again at each
    // click, so a click after the panel is gone does nothing.
    const core::Ref<AchievementsPanel> owner(panel);

    // Modal, like the phone's screen: taps meant for the game behind land on the backdrop.
    K::image(K::fill(e, "Backdrop", root), K::kBackdrop, 0, true);
    core::GameObject& card = K::element(e, "Card", root, {0.5f, 0.5f}, {0, 0}, kCardSize);
    K::image(card, K::kCard, 48, true);
    // However small or tall the window, the card and its close button stay inside it.
    root.addComponent<ui::CanvasFit>().content = *card.getComponent<ui::RectTransform>();
    label(K::element(e, "Title", card, {0, 0}, {kMargin, 44}, {800, 66}), "Achievements", 54, K::kWhite, Align::Left,
          K::kBold);
    panel.player_ = label(K::element(e, "Player", card, {0, 0}, {kMargin, 116}, {700, 42}), "", 28, K::kMuted,
                          Align::Left, K::kRegular);
    panel.summary_ = label(K::element(e, "Summary", card, {1, 0}, {-kMargin, 116}, {420, 42}), "", 28, K::kAccent,
                           Align::Right, K::kBold);
    panel.rows_ = K::element(e, "Rows", card, {0, 0}, {kMargin, kRowsTop}, {kRowWidth, kRowsHeight});

    // Close hangs on the root, not the card, so its place is measured from the middle of the
    // screen: (620 - 32 - 40, -410 + 32 + 40) = (548, -338), which is 32 in from the card's top
    // right corner.
    const glm::vec2 closeCentre{kCardSize.x * 0.5f - 32 - kCloseSize.x * 0.5f,
                                -kCardSize.y * 0.5f + 32 + kCloseSize.y * 0.5f};
    K::button(e, "Close", root, {0.5f, 0.5f}, closeCentre, kCloseSize, K::kSoft, "X", 36).onClick.addListener([owner] {
        if (AchievementsPanel* p = owner.get()) p->close();
    });
    return panel;
}

// Returns the row of that index, building it only the first time. New rows have empty texts, no
// badge sprite and a bar of zero width; show() sets these and the row's place on every call.
core::GameObject& AchievementsPanel::row(std::size_t index) {
    core::GameObject& rows = *rows_.get();
    const std::string name = "Row " + std::to_string(index);
    if (core::GameObject* made = rows.findChild(name)) return *made;

    core::Engine& e = gameObject().engine();
    core::GameObject& r = K::element(e, name, rows, {0, 0}, {0, 0}, {kRowWidth, kRowHeight});
    K::image(K::fill(e, "Back", r), K::kPane, 28);
    K::image(K::element(e, "Badge", r, {0, 0.5f}, {24, 0}, {kBadge, kBadge}), K::kWhite, 0);
    label(K::element(e, "Name", r, {0, 0.5f}, {kTextLeft, -20}, {kRowWidth - kTextLeft - kBarWidth - 72, 46}), "", 34,
          K::kWhite, Align::Left, K::kBold);
    label(K::element(e, "Description", r, {0, 0.5f}, {kTextLeft, 22}, {kRowWidth - kTextLeft - kBarWidth - 72, 40}), "",
          26, K::kMuted, Align::Left, K::kRegular);
    label(K::element(e, "Status", r, {1, 0.5f}, {-28, -20}, {kBarWidth, 44}), "", 28, K::kWhite, Align::Right,
          K::kBold);
    core::GameObject& bar = K::element(e, "Bar", r, {1, 0.5f}, {-28, 24}, {kBarWidth, kBarHeight});
    K::image(bar, kBarTrack, kBarHeight * 0.5f);
    K::image(K::element(e, "Fill", bar, {0, 0.5f}, {0, 0}, {0, kBarHeight}), K::kAccent, kBarHeight * 0.5f);
    return r;
}

void AchievementsPanel::show(const std::string& playerName, const std::vector<Entry>& entries) {
    entries_ = entries;
    if (ui::Text* p = player_.get()) p->text = "Signed in as " + playerName;
    const auto done = std::count_if(entries_.begin(), entries_.end(), unlocked);
    if (ui::Text* s = summary_.get())
        s->text = std::to_string(done) + " of " + std::to_string(entries_.size()) + " unlocked";

    // Rows keep their height while they fit, and close up when there are many.
    const float n = static_cast<float>(std::max<std::size_t>(entries_.size(), 1));
    // Up to four rows keep the full pitch of 124. With eight it is (604 + 12) / 8 = 77 and the
    // height 69. n is at least 1, so an empty list does not divide by zero.
    const float pitch = std::min(kRowHeight + kRowGap, (kRowsHeight + kRowGap) / n);
    const float height = std::min(kRowHeight, pitch - 8.0f);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        const bool on = unlocked(entry);
        core::GameObject& r = row(i);
        r.setActive(true);
        r.getComponent<ui::RectTransform>()->place({0, 0}, {0, static_cast<float>(i) * pitch}, {kRowWidth, height});
        part<ui::Image>(r, "Back").color = on ? kUnlockedPane : K::kPane;
        part<ui::Image>(r, "Badge").sprite = badge(on);
        part<ui::Text>(r, "Name").text = entry.name;
        part<ui::Text>(r, "Description").text = entry.description;
        ui::Text& status = part<ui::Text>(r, "Status");
        status.text = statusOf(entry);
        status.color = on ? K::kAccent : entry.percent > 0 ? K::kWhite : K::kMuted;
        core::GameObject& fill = *r.findChild("Bar/Fill");
        const float share = static_cast<float>(std::clamp(entry.percent, 0.0, 100.0) / 100.0);
        // 45 percent gives 0.45 * 260 = 117. The clamp keeps the fill within its track for values
        // outside 0 to 100.
        fill.getComponent<ui::RectTransform>()->sizeDelta.x = share * kBarWidth;
        fill.setActive(share > 0);
    }
    // Hides rows left from a longer list: after five entries, showing three turns off rows 3 and 4
    // and stops at the missing 5. This works because rows are made in order from 0, without gaps.
    for (std::size_t i = entries_.size();; ++i) {
        core::GameObject* extra = rows_.get()->findChild("Row " + std::to_string(i));
        if (!extra) break;
        extra->setActive(false);
    }
    gameObject().setActive(true);
}

std::string AchievementsPanel::statusOf(const Entry& entry) {
    if (unlocked(entry)) return "Unlocked";
    if (entry.percent <= 0) return "Locked";
    // The cast drops the fraction, so 99.6 reads "99 %" and "100 %" never appears before the entry
    // is unlocked. 0.4 reads "0 %", not "Locked".
    return std::to_string(static_cast<int>(entry.percent)) + " %";
}

// Only hides: the rows and entries() stay as they are until the next show().
void AchievementsPanel::close() { gameObject().setActive(false); }

bool AchievementsPanel::isShown() const { return gameObject().activeSelf(); }

}  // namespace sdk
