#include "scenes/MusicPanel.h"

#include "music/MusicInfoManager.h"
#include "music/MusicPlayer.h"
#include "music/MusicTime.h"
#include "music/PlayList.h"
#include "music/PlayListItem.h"
#include "music/SoundIconManager.h"
#include "music/StreamLoader.h"
#include "music/UIEvents.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasFit.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TapThrough.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTheme.h"
#include "scenes/IconPainter.h"
#include "scenes/MusicVisuals.h"
#include "scenes/MusicVolumeLink.h"
#include "scenes/UiKit.h"
#include "visual/Rotate.h"

#include <string>

namespace {

using Icon = IconPainter::Icon;

constexpr glm::vec4 kBackdrop{0.02f, 0.03f, 0.08f, 0.66f};
constexpr glm::vec4 kCardColour = ui::UiTheme::kCard;
constexpr glm::vec4 kPane = ui::UiTheme::kPane;
constexpr glm::vec4 kAccent = ui::UiTheme::kAccent;
constexpr glm::vec4 kWhite = ui::UiTheme::kWhite;
constexpr glm::vec4 kMuted = ui::UiTheme::kMuted;
constexpr glm::vec4 kSoft = ui::UiTheme::kSoft;
constexpr glm::vec4 kTrack{1.0f, 1.0f, 1.0f, 0.12f};
constexpr glm::vec4 kLoaded{1.0f, 1.0f, 1.0f, 0.18f};
constexpr glm::vec4 kClear = ui::UiTheme::kClear;

constexpr float kMargin = 40.0f;
constexpr float kTop = 104.0f;
constexpr glm::vec2 kLeftPane{680, 870};
constexpr glm::vec2 kListPane{800, 870};
// Side by side on a wide window, the now-playing half over the playlist on a tall one.
constexpr glm::vec2 kWideCard{kMargin + kLeftPane.x + 40.0f + kListPane.x + kMargin, kTop + kLeftPane.y + 36.0f};
constexpr float kStackGap = 24.0f;
constexpr glm::vec2 kTallCard{kListPane.x + 2 * kMargin, kTop + kLeftPane.y + kStackGap + kListPane.y + kMargin};
// Kept clear at the window's edges, in the reference units of the game's other canvases.
constexpr glm::vec4 kWindowMargins{32, 32, 32, 32};
// The spectrum's strip, along the foot of the now-playing half.
constexpr float kStripTop = 778.0f;
constexpr glm::vec2 kStrip{kLeftPane.x - 40.0f, 84.0f};
constexpr float kArt = 320.0f;
constexpr float kRowWidth = 768.0f;
constexpr float kRowGap = 4.0f;
constexpr float kSwapSeconds = 0.4f;

// An element whose centre sits `centre` from the `anchor` point of its parent.
core::GameObject& centred(core::Engine& e, const std::string& name, core::GameObject& parent, glm::vec2 anchor,
                          glm::vec2 centre, glm::vec2 size) {
    core::GameObject& o = UiKit::element(e, name, parent, anchor, centre, size);
    o.getComponent<ui::RectTransform>()->pivot = {0.5f, 0.5f};
    return o;
}

// A round button with a white icon; `face` is the icon's image, which the player swaps.
ui::Button& roundButton(core::Engine& e, const std::string& name, core::GameObject& parent, glm::vec2 centre,
                        float side, glm::vec4 colour, Icon icon, core::GameObject& musicObject, const char* operation,
                        ui::Image** face = nullptr) {
    core::GameObject& o = centred(e, name, parent, {0.5f, 0.5f}, centre, {side, side});
    UiKit::image(o, colour, side * 0.5f);
    auto& button = o.addComponent<ui::Button>();
    core::GameObject& iconObject = centred(e, "Icon", o, {0.5f, 0.5f}, {0, 0}, glm::vec2(side * 0.62f));
    ui::Image& image = UiKit::image(iconObject, kWhite, 0, IconPainter::get(icon));
    image.raycastTarget = false;
    if (face) *face = &image;
    button.onClick.addBinding(musicObject, std::string("UIEvents.") + operation);
    return button;
}

struct Bar {
    ui::Slider* slider = nullptr;
    core::GameObject* trackArea = nullptr;
};

// A horizontal slider: a tall clear hit area around a thin rounded track, the accent fill and a
// round handle. Whatever the caller puts in the track area draws between track and fill.
Bar bar(core::Engine& e, const std::string& name, core::GameObject& parent, glm::vec2 anchor, glm::vec2 centre,
        float width, float thickness, float handle, const char* tag) {
    core::GameObject& o = centred(e, name, parent, anchor, centre, {width, 48});
    o.setTag(tag);
    const UiKit::SliderParts parts = UiKit::slider(e, o, thickness, handle, {kTrack, kAccent, kWhite});
    return {parts.slider, parts.track};
}

ui::Text& label(core::Engine& e, const std::string& name, core::GameObject& parent, glm::vec2 anchor,
                glm::vec2 position, glm::vec2 size, const std::string& text, float fontSize, glm::vec4 colour,
                ui::Text::Align align, const char* font = UiKit::kBold) {
    core::GameObject& o = UiKit::element(e, name, parent, anchor, position, size);
    ui::Text& t = UiKit::text(o, text, fontSize, colour, align, font);
    t.wrap = false;
    return t;
}

// The swap: cover and title fade and slide out, the new ones come back in; the content changes
// at the midpoint, when nothing shows.
void addSwapAnimation(ui::Animator& animator) {
    const float mid = kSwapSeconds * 0.5f;
    using P = ui::Animator::Property;
    ui::Animator::Clip idle{"Idle", 1.0f, true, {}, {}};
    ui::Animator::Clip swap;
    swap.name = "Swap";
    swap.length = kSwapSeconds;
    swap.events = {{mid, "MusicInfoManager.SetMusicInfo", {}, {}},
                   {kSwapSeconds, "Animator.Play", core::BindArg(std::string("Idle")), {}}};
    swap.tracks = {
        {"Art", P::Alpha, {{0.0f, 1.0f}, {mid, 0.0f}, {kSwapSeconds, 1.0f}}},
        {"Art", P::ScaleUniform, {{0.0f, 1.0f}, {mid, 0.9f}, {kSwapSeconds, 1.0f}}},
        {"Title", P::Alpha, {{0.0f, 1.0f}, {mid, 0.0f}, {kSwapSeconds, 1.0f}}},
        {"Title", P::PositionX, {{0.0f, 0.0f}, {mid, -48.0f}, {mid, 48.0f}, {kSwapSeconds, 0.0f}}},
        {"Art/Cover", P::Alpha, {{0.0f, 1.0f}, {mid, 0.0f}, {kSwapSeconds, 1.0f}}},
        {"Tags", P::Alpha, {{0.0f, 1.0f}, {mid, 0.0f}, {kSwapSeconds, 1.0f}}},
    };
    animator.addClip(std::move(idle));
    animator.addClip(std::move(swap));
    animator.addTransition({"Idle", "Toggle", "Swap"});
}

// The hidden row every playlist row is cloned from.
core::GameObject& rowTemplate(core::Engine& e, core::GameObject& parent) {
    core::GameObject& row =
        UiKit::element(e, "Row Template", parent, {0, 0}, {0, 0}, {kRowWidth, MusicPanel::kRowHeight});
    core::GameObject& back = UiKit::fill(e, "Back", row);
    UiKit::image(back, glm::vec4(1.0f, 1.0f, 1.0f, 0.035f), 20).raycastTarget = false;
    // The selected row's highlight, over the plain background and under the text.
    core::GameObject& coverObject = UiKit::fill(e, "Cover", row);
    ui::Image& cover = UiKit::image(coverObject, glm::vec4(kAccent.r, kAccent.g, kAccent.b, 0.34f), 20);
    cover.raycastTarget = false;
    coverObject.setActive(false);

    auto& item = row.addComponent<PlayListItem>();
    item.cover = cover;
    item.itemNumber = label(e, "Number", row, {0, 0.5f}, {8, 0}, {56, 40}, "", 24, kMuted, ui::Text::Align::Right);

    const float disc = 56.0f;
    core::GameObject& ring = centred(e, "PlayDisc", row, {0, 0.5f}, {78 + disc * 0.5f, 0}, {disc, disc});
    UiKit::image(ring, kSoft, disc * 0.5f).raycastTarget = false;
    core::GameObject& play = centred(e, "PlayButton", ring, {0.5f, 0.5f}, {0, 0}, {44, 44});
    ui::Image& face = UiKit::image(play, kWhite, 0, IconPainter::get(Icon::Play));
    auto& button = play.addComponent<ui::Button>();
    // Shown while streaming: the spinner stays bright.
    button.colors.disabled = glm::vec4(1.0f, 1.0f, 1.0f, 0.9f);
    button.onClick.addBinding(row, "PlayListItem.PlayButtonClickEvent");
    auto& spin = play.addComponent<Rotate>();
    spin.interactable = false;
    // Switched on only while it spins, so resting rows cost no frame step.
    spin.setEnabled(false);
    spin.speed = 360.0f;
    // Clockwise on screen.
    spin.direction = {0.0f, 0.0f, -1.0f};
    item.playButtonImage = face;

    item.itemName =
        label(e, "Name", row, {0, 0.5f}, {148, 0}, {400, 44}, "", 27, kWhite, ui::Text::Align::Left, UiKit::kRegular);
    item.itemName->overflow = ui::Text::Overflow::Ellipsis;
    item.itemLength = label(e, "Length", row, {1, 0.5f}, {-78, 0}, {150, 40}, "00:00", 23, kMuted,
                            ui::Text::Align::Right, UiKit::kRegular);
    ui::Button& remove = UiKit::button(e, "RemoveButton", row, {1, 0.5f}, {-12, 0}, {54, 54},
                                       glm::vec4(1.0f, 1.0f, 1.0f, 0.06f), IconPainter::get(Icon::Remove), "");
    remove.gameObject().getComponent<ui::Image>()->cornerRadius = 27.0f;
    remove.gameObject().findChild("Icon")->getComponent<ui::Image>()->color =
        glm::vec4(kMuted.r, kMuted.g, kMuted.b, 0.9f);
    item.removeBtn = remove;
    row.setActive(false);
    return row;
}

}  // namespace

core::GameObject& MusicPanel::build(core::Engine& e, core::GameObject& musicObject) {
    if (!musicObject.getComponent<audio::AudioSource>()) musicObject.addComponent<audio::AudioSource>();
    MusicPlayer* found = musicObject.getComponent<MusicPlayer>();
    MusicPlayer& player = found ? *found : musicObject.addComponent<MusicPlayer>();
    if (!musicObject.getComponent<UIEvents>()) musicObject.addComponent<UIEvents>();
    StreamLoader* loader = musicObject.getComponent<StreamLoader>();
    if (!loader) loader = &musicObject.addComponent<StreamLoader>();
    player.audioSource = *musicObject.getComponent<audio::AudioSource>();

    core::GameObject& panel = e.createObject("Music Panel", &musicObject);
    panel.setSiblingIndex(0);
    panel.addComponent<ui::RectTransform>().stretch();
    auto& canvas = panel.addComponent<ui::Canvas>();
    canvas.renderMode = ui::Canvas::RenderMode::Overlay;
    canvas.sortingOrder = kSortingOrder;
    canvas.referenceResolution = {1920, 1080};
    canvas.matchWidthOrHeight = 0.5f;

    // The dimmed game behind takes the taps, so nothing under the panel reacts.
    core::GameObject& backdrop = UiKit::fill(e, "Backdrop", panel);
    UiKit::image(backdrop, kBackdrop);
    core::GameObject& card = centred(e, "Card", panel, {0.5f, 0.5f}, {0, 0}, kWideCard);
    UiKit::image(card, kCardColour, 48);

    // Header: the title, and the spot for the close button.
    core::GameObject& badge = UiKit::element(e, "Badge", card, {0, 0}, {kMargin, 28}, {64, 64});
    UiKit::image(badge, kAccent, 32).raycastTarget = false;
    core::GameObject& badgeIcon = centred(e, "Icon", badge, {0.5f, 0.5f}, {0, 0}, {40, 40});
    UiKit::image(badgeIcon, kWhite, 0, IconPainter::get(Icon::Music)).raycastTarget = false;
    label(e, "Title", card, {0, 0}, {kMargin + 84, 26}, {500, 68}, "MUSIC", 44, kWhite, ui::Text::Align::Left);
    UiKit::element(e, "CloseButtonSpot", card, {1, 0}, {-24, 24}, {84, 84});

    // Left: what is playing, and the controls.
    core::GameObject& left = UiKit::element(e, "NowPlaying", card, {0, 0}, {kMargin, kTop}, kLeftPane);

    // The music in a strip of its own across the foot of the half, clear of the cover: the
    // bars span the strip's width and are cut to it however tall they grow.
    core::GameObject& strip = centred(e, "SpectrumStrip", left, {0.5f, 0}, {0, kStripTop + kStrip.y * 0.5f}, kStrip);
    UiKit::image(strip, kSoft, 18).raycastTarget = false;
    strip.addComponent<ui::RectMask>();
    MusicVisuals::Row bars;
    bars.colour = glm::vec4(kAccent.r, kAccent.g, kAccent.b, 0.85f);
    bars.barWidth = 7.0f;
    bars.spacing = (kStrip.x - 24.0f - bars.barWidth) / static_cast<float>(bars.bars - 1);
    bars.minHeight = 4.0f;
    // On the root of the magnitude a mix at ordinary loudness fills a good share of the strip;
    // full scale reaches past its top, where the strip cuts it.
    bars.magnitude = audio::Magnitude::Root;
    bars.gain = (kStrip.y - 8.0f) * 1.25f;
    MusicVisuals::spectrumRow(e, strip, "Spectrum", {0, 1}, {12.0f, -4.0f},
                              musicObject.getComponent<audio::AudioSource>(), bars);

    const float titleY = kArt + 16.0f;
    // The line of the track's own tags, under the title.
    constexpr float kTagLine = 34.0f;
    core::GameObject& infoObject =
        UiKit::element(e, "Music Info", left, {0.5f, 0}, {0, 0}, {kLeftPane.x, titleY + 56.0f + kTagLine});
    core::GameObject& art = centred(e, "Art", infoObject, {0.5f, 0}, {0, kArt * 0.5f}, {kArt, kArt});
    ui::Image& artImage = UiKit::image(art, kWhite, 32, IconPainter::emptyCover());
    artImage.raycastTarget = false;
    // The track's embedded picture over the empty art, shown only when it has one.
    core::GameObject& coverObject = UiKit::fill(e, "Cover", art);
    ui::Image& cover = UiKit::image(coverObject, kWhite, 32);
    cover.raycastTarget = false;
    coverObject.setActive(false);
    ui::Text& title = label(e, "Title", infoObject, {0.5f, 0}, {0, titleY}, {kLeftPane.x - 20.0f, 56}, "", 40, kWhite,
                            ui::Text::Align::Center);
    // A long title scrolls slowly to and fro in its line.
    title.overflow = ui::Text::Overflow::Marquee;
    ui::Text& tags = label(e, "Tags", infoObject, {0.5f, 0}, {0, titleY + 52.0f}, {kLeftPane.x - 20.0f, kTagLine}, "",
                           26, kMuted, ui::Text::Align::Center, UiKit::kRegular);
    tags.overflow = ui::Text::Overflow::Ellipsis;
    auto& animator = infoObject.addComponent<ui::Animator>();
    // The title changes while a level is paused under the panel too.
    animator.unscaledTime = true;
    addSwapAnimation(animator);
    auto& info = infoObject.addComponent<MusicInfoManager>();
    info.musicIcon = artImage;
    info.musicName = title;
    info.musicTags = tags;
    info.musicCover = cover;
    info.musicInfoAnimator = animator;
    info.emptyArt = IconPainter::emptyCover();
    player.musicInfoAnimator = animator;

    // Position: the download bar sits in the track, under the played part.
    const float sliderY = titleY + 84.0f + kTagLine - 6.0f;
    Bar position = bar(e, "MusicSlider", left, {0.5f, 0}, {0, sliderY}, kLeftPane.x - 60.0f, 10, 30, "MusicSlider");
    core::GameObject& loaded = UiKit::fill(e, "Download", *position.trackArea);
    ui::Image& loadedImage = UiKit::image(loaded, kLoaded, 5);
    loadedImage.raycastTarget = false;
    loadedImage.type = ui::Image::Type::Filled;
    loadedImage.fillMethod = ui::Image::FillMethod::Horizontal;
    loadedImage.setFillAmount(0.0f);
    position.slider->onPointerDown.addBinding(musicObject, "UIEvents.MusicSliderPotentialDrag");
    position.slider->onClick.addBinding(musicObject, "UIEvents.MusicSliderClick");
    position.slider->onEndDrag.addBinding(musicObject, "UIEvents.MusicSliderEndDrag");
    player.musicSlider = *position.slider;
    player.downloadProgressImage = loadedImage;

    const float readoutY = sliderY + 28.0f;
    core::GameObject& pill = UiKit::element(e, "TrackNumber", left, {0, 0}, {30, readoutY}, {120, 40});
    UiKit::image(pill, kSoft, 20).raycastTarget = false;
    core::GameObject& numberObject = UiKit::fill(e, "Label", pill);
    ui::Text& number = UiKit::text(numberObject, "0/0", 24, kMuted, ui::Text::Align::Center);
    number.wrap = false;
    player.musicClipNumber = number;
    ui::Text& time = label(e, "MusicTime", left, {1, 0}, {-30, readoutY}, {360, 40}, "00:00 / 00:00", 24, kMuted,
                           ui::Text::Align::Right, UiKit::kRegular);
    time.gameObject().setTag("MusicTime");
    player.musicTime = time.gameObject().addComponent<MusicTime>();
    player.musicTime->timeText = time;

    // The transport, around the big play button.
    core::GameObject& transport = centred(e, "Transport", left, {0.5f, 0}, {0, readoutY + 128.0f}, {kLeftPane.x, 140});
    ui::Image* face = nullptr;
    roundButton(e, "PlayButton", transport, {0, 0}, 136, kAccent, Icon::Play, musicObject, "PlayButtonEvent", &face);
    player.playButtonImage = *face;
    roundButton(e, "PreviousButton", transport, {-150, 0}, 100, kSoft, Icon::Previous, musicObject,
                "PreviousMusicButtonEvent");
    roundButton(e, "NextButton", transport, {150, 0}, 100, kSoft, Icon::Next, musicObject, "NextMusicButtonEvent");
    roundButton(e, "ShuffleButton", transport, {-272, 0}, 84, kClear, Icon::ShuffleOff, musicObject,
                "ShuffleButtonEvent", &face);
    player.shuffleButtonImage = *face;
    roundButton(e, "LoopButton", transport, {272, 0}, 84, kClear, Icon::Loop, musicObject, "LoopButtonEvent", &face);
    player.loopButtonImage = *face;

    // Stop, mute and the volume.
    core::GameObject& lower = centred(e, "Volume", left, {0.5f, 0}, {0, readoutY + 256.0f}, {kLeftPane.x, 80});
    roundButton(e, "StopButton", lower, {-262, 0}, 72, kSoft, Icon::Stop, musicObject, "StopButtonEvent");
    ui::Button& sound = roundButton(e, "SoundButton", lower, {-150, 0}, 72, kClear, Icon::VolumeLoud, musicObject,
                                    "SoundButtonEvent", &face);
    auto& icons = sound.gameObject().addComponent<SoundIconManager>();
    icons.soundButtonImage = *face;
    player.soundButtonImage = *face;
    Bar volume = bar(e, "SoundLevelSlider", lower, {0.5f, 0.5f}, {84, 0}, 400, 8, 28, "SoundLevelSlider");
    // The kept volume, and kept again when it moves here or on the settings panel.
    musicObject.addComponent<MusicVolumeLink>().add(*volume.slider);
    volume.slider->onPointerDown.addBinding(musicObject, "UIEvents.SoundLevelSliderPotentialDrag");
    player.soundLevelSlider = *volume.slider;
    icons.soundLevelSlider = *volume.slider;

    // Right: the playlist.
    core::GameObject& list = UiKit::element(e, "PlayList", card, {1, 0}, {-kMargin, kTop}, kListPane);
    UiKit::image(list, kPane, 36).raycastTarget = false;
    label(e, "Header", list, {0, 0}, {32, 18}, {400, 56}, "Playlist", 34, kWhite, ui::Text::Align::Left);
    UiKit::element(e, "ImportButtonSpot", list, {1, 0}, {-18, 14}, {64, 64});
    // The rows scroll in a view under the header: only the ones in view are laid out and drawn.
    const float listTop = 88.0f;
    const float listHeight = kListPane.y - listTop - 24.0f;
    core::GameObject& content = UiKit::element(e, "Content", list, {0, 0}, {8, listTop}, {kRowWidth, listHeight});
    // Clear, but it takes the wheel and the drags that start between rows.
    UiKit::image(content, kClear);
    auto& scroll = content.addComponent<ui::ScrollView>();
    scroll.content = content;
    scroll.rowHeight = kRowHeight;
    scroll.spacing = kRowGap;
    scroll.wheelStep = 3.0f * (kRowHeight + kRowGap);
    // The thumb in a thin track at the pane's right edge; hidden while every row fits.
    core::GameObject& track =
        UiKit::element(e, "ScrollBar", list, {0, 0}, {kRowWidth + 12.0f, listTop}, {10, listHeight});
    UiKit::image(track, kSoft, 5);
    core::GameObject& thumb = UiKit::fill(e, "Thumb", track);
    UiKit::image(thumb, glm::vec4(kMuted.r, kMuted.g, kMuted.b, 0.7f), 5);
    scroll.thumb = *thumb.getComponent<ui::RectTransform>();
    // Beside the rows, not among them: clearing the list empties the whole container.
    core::GameObject& row = rowTemplate(e, list);
    auto& view = list.addComponent<PlayList>();
    view.playListItemTemplate = row;
    view.playListItemParent = content;
    view.streamLoader = *loader;
    player.playList = view;

    // Whatever the window's shape, the card fits inside it.
    auto& fit = panel.addComponent<ui::CanvasFit>();
    fit.content = *card.getComponent<ui::RectTransform>();
    auto* nowPlaying = left.getComponent<ui::RectTransform>();
    auto* playlist = list.getComponent<ui::RectTransform>();
    fit.arrangements = {
        {kWideCard,
         kWindowMargins,
         {{*nowPlaying, {0, 0}, {0, 0}, {kMargin, kTop}, kLeftPane},
          {*playlist, {1, 0}, {1, 0}, {-kMargin, kTop}, kListPane}}},
        {kTallCard,
         kWindowMargins,
         {{*nowPlaying, {0.5f, 0}, {0.5f, 0}, {0, kTop}, kLeftPane},
          {*playlist, {0.5f, 0}, {0.5f, 0}, {0, kTop + kLeftPane.y + kStackGap}, kListPane}}},
    };
    // The buttons that open the panel from other canvases take their taps through it.
    panel.addComponent<ui::TapThrough>();

    player.playIcon = IconPainter::get(Icon::Play);
    player.pauseIcon = IconPainter::get(Icon::Pause);
    player.loadingIcon = IconPainter::get(Icon::Loading);
    player.loopIcons = {IconPainter::get(Icon::LoopOff), IconPainter::get(Icon::Loop)};
    player.shuffleIcons = {IconPainter::get(Icon::ShuffleOff), IconPainter::get(Icon::Shuffle)};
    player.soundVolumeIcons = {IconPainter::get(Icon::VolumeLoud), IconPainter::get(Icon::VolumeMedium),
                               IconPainter::get(Icon::VolumeLow), IconPainter::get(Icon::VolumeMuted)};
    return panel;
}
