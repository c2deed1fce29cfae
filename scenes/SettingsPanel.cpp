/*
 * Builds the settings card in code and keeps its controls in step with the stored settings. build
 * lays out the card, binds its buttons to operations by name and stores references to the parts
 * that change later. onStart loads the volumes into the sliders; from then on onUpdate carries
 * slider values to the settings, while the buttons call the Choose and Toggle operations. All of
 * these end in refresh, which repaints from the settings rather than from what was tapped, so the
 * card shows what is really in force.
 */
#include "scenes/SettingsPanel.h"

#include "game/PlayerSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/render/QualitySetting.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/vehicle/VehicleSettings.h"
#include "scenes/IconPainter.h"
#include "scenes/MenuKit.h"
#include "scenes/MusicVolumeLink.h"
#include "scenes/UiKit.h"

#include <string>

namespace {

using Icon = IconPainter::Icon;
using Level = render::RenderQuality::Level;
using vehicle::ControlMode;

constexpr float kWidth = 1000.0f;
constexpr float kInset = 56.0f;
constexpr float kInner = kWidth - 2.0f * kInset;
constexpr float kBand = 120.0f;
constexpr float kRow = 90.0f;
constexpr float kHeading = 54.0f;
// Three choices and two gaps of 18 fill the inner width: (888 - 36) / 3 = 284 each. The 18 appears
// again where build places them.
constexpr glm::vec2 kChoice{(kInner - 2.0f * 18.0f) / 3.0f, 96.0f};
constexpr glm::vec2 kToggle{200.0f, 84.0f};
constexpr float kSliderLeft = 330.0f;
constexpr float kValueWidth = 120.0f;

constexpr glm::vec4 kChosen = MenuKit::kBlue;
constexpr glm::vec4 kUnchosen{0.92f, 0.93f, 0.98f, 1.0f};
constexpr glm::vec4 kTrack{0.86f, 0.88f, 0.95f, 1.0f};
constexpr glm::vec4 kOff{0.78f, 0.8f, 0.88f, 1.0f};

// The order here is the order of the buttons in build: a button passes its index, and the Choose
// operations and refresh look it up in these arrays. Reorder one and the names and labels in build
// must follow.
constexpr ControlMode kModes[] = {ControlMode::SteeringWheel, ControlMode::Tilt, ControlMode::Buttons};
constexpr Level kLevels[] = {Level::Low, Level::Medium, Level::High};

// An icon and a name at the left of a row that starts `y` down the card.
void rowName(core::Engine& e, core::GameObject& card, const std::string& name, float y, float height, Icon icon,
             const std::string& text) {
    // Centred on the row's height: in a row of 90 the 48-high icon starts 21 down.
    core::GameObject& glyph =
        UiKit::element(e, name + "Icon", card, {0, 0}, {kInset, y + (height - 48.0f) * 0.5f}, {48, 48});
    UiKit::image(glyph, MenuKit::kSoftInk, 0, IconPainter::get(icon)).raycastTarget = false;
    core::GameObject& label = UiKit::element(e, name + "Label", card, {0, 0}, {kInset + 68.0f, y}, {250, height});
    UiKit::text(label, text, 36, MenuKit::kInk, ui::Text::Align::Left).wrap = false;
}

// The two parts of a volume row that build has to store: the slider is read every frame and the
// text rewritten from it.
struct Slide {
    ui::Slider* slider;
    ui::Text* value;
};

// A volume row: the name, a slider with a wide hit area, and the percentage at the right.
Slide volumeRow(core::Engine& e, core::GameObject& card, const std::string& name, float y, Icon icon,
                const std::string& text) {
    rowName(e, card, name, y, kRow, icon, text);
    // Clear of the percentage, with the handle at the far end.
    const float width = kWidth - kInset - kValueWidth - 36.0f - kSliderLeft;
    // The width comes to 1000 - 56 - 120 - 36 - 330 = 458. The slider object is as tall as the
    // row, far taller than its drawn track.
    core::GameObject& o = UiKit::element(e, name + "VolumeSlider", card, {0, 0}, {kSliderLeft, y}, {width, kRow});
    const UiKit::SliderParts parts = UiKit::slider(e, o, 12.0f, 44.0f, {kTrack, kChosen, kChosen});
    core::GameObject& dot = UiKit::element(e, "Dot", *parts.handle, {0.5f, 0.5f}, {0, 0}, {18, 18});
    UiKit::image(dot, MenuKit::kWhite, 9).raycastTarget = false;
    core::GameObject& valueObject =
        UiKit::element(e, name + "VolumeValue", card, {1, 0}, {-kInset, y}, {kValueWidth, kRow});
    // The text stands only until the first refresh writes the real percentage.
    ui::Text& value = UiKit::text(valueObject, "100%", 34, MenuKit::kInk, ui::Text::Align::Right);
    value.wrap = false;
    return {parts.slider, &value};
}

// A tappable face with a centred label, bound to the panel's operation.
SettingsPanel::Choice choice(core::Engine& e, const std::string& name, core::GameObject& parent, glm::vec2 anchor,
                             glm::vec2 position, glm::vec2 size, const std::string& text, core::GameObject& panel,
                             const char* operation, core::BindArg arg = {}) {
    ui::Button& button = UiKit::buttonFace(e, name, parent, anchor, position, size, kUnchosen);
    // The operation is a string of class and name, such as "SettingsPanel.ChooseControl", and has
    // to match a name added in bind.
    button.onClick.addBinding(panel, operation, std::move(arg));
    core::GameObject& label = UiKit::fill(e, "Label", button.gameObject(), 12.0f);
    // Wrapping is off, so the text is fitted to the face's width less 28, which is 256 for a
    // 284-wide choice.
    ui::Text& t = UiKit::text(label, text, UiKit::fitSize(text, size.x - 28.0f, 30.0f), MenuKit::kInk);
    t.wrap = false;
    return {*button.gameObject().getComponent<ui::Image>(), t};
}

void heading(core::Engine& e, core::GameObject& card, const std::string& name, float y, const std::string& text) {
    core::GameObject& o = UiKit::element(e, name, card, {0, 0}, {kInset, y}, {kInner, kHeading});
    UiKit::text(o, text, 30, MenuKit::kSoftInk, ui::Text::Align::Left).wrap = false;
}

// Paints a choice as picked or not; a missing face or label is skipped. The defaults suit the
// choice rows, and the vibration toggle passes its own pair of colours.
void show(const SettingsPanel::Choice& c, bool chosen, glm::vec4 on = kChosen, glm::vec4 off = kUnchosen) {
    if (ui::Image* face = c.face.get()) face->color = chosen ? on : off;
    if (ui::Text* label = c.label.get()) label->color = chosen ? MenuKit::kWhite : MenuKit::kInk;
}

}  // namespace

// Buttons reach these operations by the class name, a dot and the name given here, so a rename
// must be matched in the strings build uses.
void SettingsPanel::bind(core::Bindings& b) {
    b.add("Open", &SettingsPanel::Open);
    b.add("Close", &SettingsPanel::Close);
    b.add("ChooseControl", &SettingsPanel::ChooseControl);
    b.add("ChooseQuality", &SettingsPanel::ChooseQuality);
    b.add("ToggleVibration", &SettingsPanel::ToggleVibration);
}

SettingsPanel& SettingsPanel::build(core::Engine& e, core::GameObject& panel) {
    auto& p = panel.addComponent<SettingsPanel>();
    // Comes to 120 + 30 + 180 + 20 + 348 + 84 + 48 = 830. The toggle, the last row, ends at 802. A
    // row added below needs its height added here too, as the card does not grow by itself.
    const float height =
        kBand + 30.0f + 2.0f * kRow + 20.0f + 2.0f * (kHeading + kChoice.y + 24.0f) + kToggle.y + 48.0f;
    core::GameObject& card = MenuKit::modalCard(e, panel, {kWidth, height});

    // The title band, its lower corners squared where it meets the card.
    core::GameObject& band = UiKit::element(e, "Band", card, {0.5f, 0.0f}, {0, 0}, {kWidth, kBand});
    UiKit::image(band, kChosen, 48).raycastTarget = false;
    core::GameObject& foot =
        UiKit::element(e, "BandFoot", card, {0.5f, 0.0f}, {0, kBand * 0.5f}, {kWidth, kBand * 0.5f});
    UiKit::image(foot, kChosen).raycastTarget = false;
    // 120 narrower on each side than the card, which clears the close button's 18 + 84 = 102 at
    // the right.
    core::GameObject& title = UiKit::element(e, "Title", card, {0.5f, 0.0f}, {0, 0}, {kWidth - 240.0f, kBand});
    UiKit::text(title, "SETTINGS", 60, MenuKit::kWhite).wrap = false;
    ui::Button& close = UiKit::button(e, "SettingsClose", card, {1.0f, 0.0f}, {-18, 18}, {84, 84},
                                      glm::vec4(1.0f, 1.0f, 1.0f, 0.24f), IconPainter::get(Icon::Remove), "");
    // Half the button's 84, which makes it a circle.
    close.gameObject().getComponent<ui::Image>()->cornerRadius = 42.0f;
    close.onClick.addBinding(panel, "SettingsPanel.Close");

    float y = kBand + 30.0f;
    const Slide musicRow = volumeRow(e, card, "Music", y, Icon::MusicNote, "Music");
    y += kRow + 20.0f;
    const Slide effectsRow = volumeRow(e, card, "Effects", y, Icon::VolumeLoud, "Effects");
    y += kRow + 20.0f;
    p.music = *musicRow.slider;
    p.musicValue = *musicRow.value;
    p.effects = *effectsRow.slider;
    p.effectsValue = *effectsRow.value;

    // Describes one heading with its three choices, so both groups share the layout loop; `into`
    // points at the panel's array that receives them.
    struct Row {
        const char* headingName;
        const char* heading;
        const char* names[3];
        const char* labels[3];
        const char* operation;
        std::array<Choice, 3>* into;
    };
    const Row rows[] = {{"ControlHeading",
                         "Controls",
                         {"ControlWheel", "ControlTilt", "ControlButtons"},
                         {"Steering wheel", "Tilt", "Buttons"},
                         "SettingsPanel.ChooseControl",
                         &p.controls},
                        {"QualityHeading",
                         "Picture quality",
                         {"QualityLow", "QualityMedium", "QualityHigh"},
                         {"Low", "Medium", "High"},
                         "SettingsPanel.ChooseQuality",
                         &p.qualities}};
    for (const Row& row : rows) {
        heading(e, card, row.headingName, y, row.heading);
        y += kHeading;
        for (int i = 0; i < 3; ++i) {
            // The choices start at 56, 358 and 660, and the last ends at 944, the right inset. The
            // index is both the slot in the array and the argument the button passes.
            const float x = kInset + static_cast<float>(i) * (kChoice.x + 18.0f);
            (*row.into)[static_cast<std::size_t>(i)] =
                choice(e, row.names[i], card, {0, 0}, {x, y}, kChoice, row.labels[i], panel, row.operation, i);
        }
        y += kChoice.y + 24.0f;
    }

    rowName(e, card, "Vibration", y, kToggle.y, Icon::Vibrate, "Vibration");
    p.vibration =
        choice(e, "VibrationToggle", card, {1, 0}, {-kInset, y}, kToggle, "ON", panel, "SettingsPanel.ToggleVibration");
    // Half the height rounds the ends fully.
    if (ui::Image* face = p.vibration.face.get()) face->cornerRadius = kToggle.y * 0.5f;
    return p;
}

// Values are set without notifying, so loading a setting does not count as the player changing it.
// When a music link exists the slider is handed to it, and linked_ then keeps onUpdate from
// writing the music volume as well.
void SettingsPanel::onStart() {
    if (ui::Slider* fx = effects.get()) fx->setValueWithoutNotify(PlayerSettings::of(engine()).effectsVolume());
    if (ui::Slider* m = music.get()) {
        if (MusicVolumeLink* link = MusicVolumeLink::of(engine())) {
            link->add(*m);
            linked_ = true;
        } else {
            m->setValueWithoutNotify(PlayerSettings::of(engine()).musicVolume());
        }
    }
    refresh();
}

void SettingsPanel::onUpdate() {
    const bool escape = engine().input().isDown(core::Key::Escape);
    // Closes on the frame Escape goes down, not while it stays held; the held state is stored
    // before the early return so that it is right either way.
    const bool closing = escape && !escapeHeld_;
    escapeHeld_ = escape;
    if (closing) {
        Close();
        return;
    }
    followEffects();
    // Without a music object the slider is the music volume's only face.
    if (ui::Slider* m = music.get(); m && !linked_ && !m->isPressed())
        PlayerSettings::of(engine()).setMusicVolume(m->value());
    refresh();
}

// A drag only previews the volume. After release the first frame finds the slider different from
// the setting and saves it, and later frames find them equal and write nothing. This relies on the
// slider having been loaded from the setting beforehand.
void SettingsPanel::followEffects() {
    ui::Slider* fx = effects.get();
    if (!fx) return;
    PlayerSettings& settings = PlayerSettings::of(engine());
    // Heard while dragged, kept once let go.
    if (fx->isPressed()) {
        settings.previewEffectsVolume(fx->value());
    } else if (fx->value() != settings.effectsVolume()) {
        settings.setEffectsVolume(fx->value());
    }
}

void SettingsPanel::refresh() {
    if (ui::Text* t = musicValue.get(); t && music.get()) t->text = PlayerSettings::percent(music->value());
    if (ui::Text* t = effectsValue.get(); t && effects.get()) t->text = PlayerSettings::percent(effects->value());
    const ControlMode mode = vehicle::VehicleSettings::of(engine()).mode();
    for (std::size_t i = 0; i < controls.size(); ++i) show(controls[i], kModes[i] == mode);
    const render::QualitySetting* quality = engine().service<render::QualitySetting>();
    // Without a quality service no level is lit and the three buttons cannot be pressed.
    for (std::size_t i = 0; i < qualities.size(); ++i) {
        show(qualities[i], quality && quality->quality() == kLevels[i]);
        if (ui::Image* face = qualities[i].face.get())
            if (auto* button = face->gameObject().getComponent<ui::Button>()) button->interactable = quality != nullptr;
    }
    const bool on = PlayerSettings::of(engine()).vibration();
    show(vibration, on, MenuKit::kGreen, kOff);
    if (ui::Text* t = vibration.label.get()) {
        t->text = on ? "ON" : "OFF";
        // Comes after show, which would leave the label dark while vibration is off.
        t->color = MenuKit::kWhite;
    }
}

void SettingsPanel::Open() {
    gameObject().setActive(true);
    // Takes the key's present state, so an Escape already down when the panel opens does not close
    // it at once.
    escapeHeld_ = engine().input().isDown(core::Key::Escape);
    // Needed because the setting may have changed while the panel was hidden: followEffects would
    // see the old slider value as a new choice and save it over the change.
    if (ui::Slider* fx = effects.get()) fx->setValueWithoutNotify(PlayerSettings::of(engine()).effectsVolume());
    refresh();
}

// Hides the object and keeps it, so Open can show the same card again.
void SettingsPanel::Close() { gameObject().setActive(false); }

void SettingsPanel::ChooseControl(int index) {
    // The index comes from a binding, so one outside the array is ignored before it is used.
    if (index < 0 || index >= 3) return;
    vehicle::VehicleSettings::of(engine()).setMode(kModes[index]);
    refresh();
}

void SettingsPanel::ChooseQuality(int index) {
    render::QualitySetting* quality = engine().service<render::QualitySetting>();
    // With no quality service there is nothing to set, and the choice is dropped.
    if (!quality || index < 0 || index >= 3) return;
    quality->setQuality(kLevels[index]);
    refresh();
}

void SettingsPanel::ToggleVibration() {
    PlayerSettings& settings = PlayerSettings::of(engine());
    // Flips the stored value, not what the toggle shows; the refresh then repaints it without
    // waiting for the next update.
    settings.setVibration(!settings.vibration());
    refresh();
}
