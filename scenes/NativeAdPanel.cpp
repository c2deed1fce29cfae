/*
 * Builds the ad card's widgets from code and hands them to a Native script on the holder. The tree
 * is made from the outside in, holder, card, then the widgets on the card, and the texts start
 * empty apart from the badge. The holder stays inactive until the last reference is set, so the
 * order at the end of build matters.
 */
#include "scenes/NativeAdPanel.h"

#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/MenuKit.h"
#include "scenes/UiKit.h"
#include "services/Native.h"

#include <string>

namespace {

constexpr glm::vec4 kCard{0.07f, 0.08f, 0.18f, 0.92f};
constexpr glm::vec4 kRim{1.0f, 1.0f, 1.0f, 0.10f};
constexpr glm::vec4 kMuted{0.7f, 0.74f, 0.9f, 1.0f};
constexpr glm::vec4 kBadgeInk{0.2f, 0.14f, 0.02f, 1.0f};
constexpr float kPad = 12.0f;
constexpr float kIcon = 96.0f;
// Left edge of the text column: 12 + 96 + 14 = 122, just past the icon and a gap.
constexpr float kColumn = kPad + kIcon + 14.0f;
// The width also limits the advertiser's line: 420 - 122 - 112 - 20 leaves it 166 units.
constexpr glm::vec2 kPill{112, 40};

ui::Text& label(core::Engine& e, const std::string& name, core::GameObject& parent, glm::vec2 anchor,
                glm::vec2 position, glm::vec2 size, float fontSize, glm::vec4 colour, ui::Text::Align align,
                const char* font) {
    core::GameObject& o = UiKit::element(e, name, parent, anchor, position, size);
    ui::Text& t = UiKit::text(o, "", fontSize, colour, align, font);
    // Each label is given the height of one line, so a long text must not wrap onto a second.
    t.wrap = false;
    return t;
}

}  // namespace

core::GameObject& NativeAdPanel::build(core::Engine& e, core::GameObject& parent) {
    core::GameObject& holder = UiKit::element(e, "NativeAd", parent, {0.0f, 1.0f}, kBottomLeft, kSize);
    // Built hidden, so that in a running scene the script is created only once it is wired.
    holder.setActive(false);

    // A faint rim under the card lifts it off a busy backdrop.
    core::GameObject& card = UiKit::fill(e, "Card", holder);
    UiKit::image(card, kRim, 24.0f);
    // The radius below is the rim's 24 less this inset of 2, which keeps the two rounded corners
    // parallel.
    core::GameObject& face = UiKit::fill(e, "Face", card, 2.0f);
    UiKit::image(face, kCard, 22.0f);

    core::GameObject& iconObject = UiKit::element(e, "Icon", card, {0.0f, 0.5f}, {kPad, 0.0f}, {kIcon, kIcon});
    ui::Image& icon = UiKit::image(iconObject, MenuKit::kWhite);
    // An icon that is not square keeps its proportions instead of being stretched to the box.
    icon.preserveAspect = true;

    // 420 - 122 - 40 = 258 wide, which stops short of the ad-choices logo in the corner.
    ui::Text& headline = label(e, "Headline", card, {0.0f, 0.0f}, {kColumn, 12.0f}, {kSize.x - kColumn - 40.0f, 36.0f},
                               27.0f, MenuKit::kWhite, ui::Text::Align::Left, UiKit::kBold);
    // Ends short of the pill below-right of it.
    ui::Text& advertiser =
        label(e, "Advertiser", card, {0.0f, 0.0f}, {kColumn, 48.0f}, {kSize.x - kColumn - kPill.x - 20.0f, 26.0f},
              18.0f, kMuted, ui::Text::Align::Left, UiKit::kRegular);

    // With its bottom 16 above the card's, the badge's top is at 120 - 16 - 26 = 78, just under
    // the advertiser's line, which ends at 48 + 26 = 74.
    core::GameObject& badge = UiKit::element(e, "AdBadge", card, {0.0f, 1.0f}, {kColumn, -16.0f}, {40.0f, 26.0f});
    UiKit::image(badge, MenuKit::kGold, 7.0f).raycastTarget = false;
    core::GameObject& badgeText = UiKit::fill(e, "Label", badge);
    UiKit::text(badgeText, "Ad", 17.0f, kBadgeInk, ui::Text::Align::Center, UiKit::kBold).wrap = false;

    // The label fills the pill, so once registered the whole pill takes the tap.
    core::GameObject& pill = UiKit::element(e, "CallToAction", card, {1.0f, 1.0f}, {-14.0f, -12.0f}, kPill);
    // The image gives up taps so they go to the label, which is the widget handed to Native. Half
    // the height as radius makes the ends round.
    UiKit::image(pill, MenuKit::kGreen, kPill.y * 0.5f).raycastTarget = false;
    core::GameObject& pillText = UiKit::fill(e, "Label", pill);
    ui::Text& callToAction = UiKit::text(pillText, "", 21.0f, MenuKit::kWhite, ui::Text::Align::Center, UiKit::kBold);
    callToAction.wrap = false;

    core::GameObject& logoObject = UiKit::element(e, "AdChoices", card, {1.0f, 0.0f}, {-9.0f, 9.0f}, {26.0f, 26.0f});
    ui::Image& logo = UiKit::image(logoObject, MenuKit::kWhite);
    logo.preserveAspect = true;

    auto& native = holder.addComponent<Native>();
    native.adNativePanel = card;
    native.adIcon = icon;
    native.adChoices = logo;
    native.adHeadline = headline;
    native.adCallToAction = callToAction;
    native.adAdvertiser = advertiser;
    holder.setActive(true);
    return holder;
}
