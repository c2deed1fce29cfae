#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
class Sprite;
}

namespace sdk {

// One native ad of the mobile network: pictures and texts the game lays out in a panel of its
// own design. Registering a scene object as one of the ad's parts makes a tap on it a tap on
// the ad; the first registration counts the ad as seen. The content is fixed when the network
// makes the ad (on its thread); registering and tapping happen on the main thread.
class NativeAd : public std::enable_shared_from_this<NativeAd> {
public:
    static constexpr std::string_view kTag = "ADS";

    enum class Slot { Icon, AdChoicesLogo, Headline, CallToAction, Advertiser };
    static constexpr std::size_t kSlots = 5;

    struct Content {
        std::shared_ptr<ui::Sprite> icon;
        std::shared_ptr<ui::Sprite> adChoicesLogo;
        std::string headline;
        std::string callToAction;
        std::string advertiser;
        // Where a tap takes the player; empty opens nothing.
        std::string clickUrl;
    };

    explicit NativeAd(Content content);
    NativeAd(const NativeAd&) = delete;
    NativeAd& operator=(const NativeAd&) = delete;

    // Any thread.
    std::shared_ptr<ui::Sprite> getIconTexture() const { return content_.icon; }
    std::shared_ptr<ui::Sprite> getAdChoicesLogoTexture() const { return content_.adChoicesLogo; }
    std::string getHeadlineText() const { return content_.headline; }
    std::string getCallToActionText() const { return content_.callToAction; }
    std::string getAdvertiserText() const { return content_.advertiser; }
    const std::string& clickUrl() const { return content_.clickUrl; }

    // Main thread. False, and nothing registered, for an object already destroyed.
    bool registerIconImageGameObject(core::GameObject& object) { return registerObject(Slot::Icon, object); }
    bool registerAdChoicesLogoGameObject(core::GameObject& object) {
        return registerObject(Slot::AdChoicesLogo, object);
    }
    bool registerHeadlineTextGameObject(core::GameObject& object) { return registerObject(Slot::Headline, object); }
    bool registerCallToActionGameObject(core::GameObject& object) { return registerObject(Slot::CallToAction, object); }
    bool registerAdvertiserTextGameObject(core::GameObject& object) { return registerObject(Slot::Advertiser, object); }
    bool registerObject(Slot slot, core::GameObject& object);

    // A tap on a registered part: counted, logged, and the click-through link opened through
    // the browser of the engine its parts were registered in. Main thread.
    void click(Slot slot);

    // Main thread.
    int impressions() const { return impressions_; }
    int clicks() const { return clicks_; }
    // Empty until registered, and once the object is gone.
    core::GameObject* registered(Slot slot) const { return registered_.at(static_cast<std::size_t>(slot)).get(); }

    static std::string_view slotName(Slot slot);

private:
    // The engine of the parts registered first; null until then.
    core::Engine* engine_ = nullptr;
    const Content content_;
    std::array<core::Ref<core::GameObject>, kSlots> registered_;
    // Buttons of the game's own already forwarding to this ad, so registering again adds no
    // second listener.
    std::vector<core::Ref<core::GameObject>> hooked_;
    int impressions_ = 0;
    int clicks_ = 0;
};

}  // namespace sdk
