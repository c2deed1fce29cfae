/*
 * Loads one native ad and copies its parts into the scene's widgets. The work is split across two
 * threads: the load handler stores the ad and raises a flag, and onUpdate takes the flag down and
 * does all the widget work on the frame step. The ad pointer is guarded by a mutex, while the
 * atomic flag tells the frame step when there is something new to place.
 */
#include "services/Native.h"

#include "platform/sdk/NativeAdNetwork.h"

#include <utility>

// Written by hand because the mutex and the atomic cannot be copied. Members not listed take their
// default initialisers, so a new scene reference has to be added here to survive a copy.
Native::Native(const Native& other)
    : ScriptOf(other),
      adNativePanel(other.adNativePanel),
      adIcon(other.adIcon),
      adChoices(other.adChoices),
      adHeadline(other.adHeadline),
      adCallToAction(other.adCallToAction),
      adAdvertiser(other.adAdvertiser) {}

void Native::onCreate() { refs_.setActive(adNativePanel, "adNativePanel", gameObject(), false); }

void Native::onStart() {
    if (idNative) RequestNativeAd();
}

void Native::RequestNativeAd() {
    // A call through the binding can come before idNative is set; the unit is then an empty
    // string.
    loader_ = sdk::AdLoader::Builder(sdk::NativeAdNetwork::of(engine()), idNative.value_or(std::string()))
                  .forNativeAd()
                  .build();
    // The handler runs on the network's thread: it holds the script only while it runs, so a
    // script destroyed meanwhile is never written to after it is gone.
    std::weak_ptr<core::Component> self = weak_from_this();
    loader_->onNativeAdLoaded([self](sdk::AdLoader& sender, const sdk::NativeAdEventArgs& args) {
        if (auto alive = self.lock()) static_cast<Native&>(*alive).HandleOnNativeAdLoaded(sender, args);
    });
    loader_->loadAd(AdRequestBuild());
}

sdk::AdRequest Native::AdRequestBuild() const { return sdk::AdRequest::Builder().build(); }

void Native::HandleOnNativeAdLoaded(sdk::AdLoader&, const sdk::NativeAdEventArgs& args) {
    {
        std::lock_guard lock(adMutex_);
        adNative = args.nativeAd;
    }
    // Raised only after the ad is stored. The other way round, a frame could clear the flag, find
    // no ad, and never place the one that follows.
    nativeLoaded.store(true);
}

std::shared_ptr<sdk::NativeAd> Native::storedAd() const {
    std::lock_guard lock(adMutex_);
    return adNative;
}

void Native::onUpdate() {
    // Reads and clears in one step, so an ad arriving just afterwards leaves the flag up for the
    // next frame. If two arrive between frames, only the later one is placed.
    if (!nativeLoaded.exchange(false)) return;
    if (std::shared_ptr<sdk::NativeAd> ad = storedAd()) place(ad);
}

void Native::place(const std::shared_ptr<sdk::NativeAd>& ad) {
    auto icon = ad->getIconTexture();
    auto logo = ad->getAdChoicesLogoTexture();
    const std::string headline = ad->getHeadlineText();
    const std::string callToAction = ad->getCallToActionText();
    const std::string advertiser = ad->getAdvertiserText();

    core::GameObject& self = gameObject();
    ui::Image* iconImage = refs_.get(adIcon, "adIcon", self);
    ui::Image* logoImage = refs_.get(adChoices, "adChoices", self);
    ui::Text* headlineText = refs_.get(adHeadline, "adHeadline", self);
    ui::Text* callToActionText = refs_.get(adCallToAction, "adCallToAction", self);
    ui::Text* advertiserText = refs_.get(adAdvertiser, "adAdvertiser", self);

    // Each widget is checked by itself, so a missing one is skipped here and at registration while
    // the others are still filled.
    if (iconImage) iconImage->sprite = std::move(icon);
    if (logoImage) logoImage->sprite = std::move(logo);
    if (headlineText) headlineText->text = headline;
    if (advertiserText) advertiserText->text = advertiser;
    if (callToActionText) callToActionText->text = callToAction;

    if (iconImage) ad->registerIconImageGameObject(iconImage->gameObject());
    if (logoImage) ad->registerAdChoicesLogoGameObject(logoImage->gameObject());
    if (headlineText) ad->registerHeadlineTextGameObject(headlineText->gameObject());
    if (callToActionText) ad->registerCallToActionGameObject(callToActionText->gameObject());
    if (advertiserText) ad->registerAdvertiserTextGameObject(advertiserText->gameObject());

    refs_.setActive(adNativePanel, "adNativePanel", self, true);
}
