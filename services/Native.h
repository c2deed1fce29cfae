#pragma once

#include "platform/core/SceneRefCheck.h"
#include "platform/core/Bindings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"
#include "platform/sdk/AdLoader.h"
#include "platform/sdk/AdRequest.h"
#include "platform/sdk/NativeAd.h"
#include "platform/sdk/NativeAdEventArgs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// Fills a panel of the game's own with one native ad: icon, ad-choices logo, headline, call to
// action and advertiser. The panel stays hidden until an ad has arrived and been placed.
//
//   create       hides adNativePanel;
//   start        asks for one ad when idNative is set (else nothing, and the panel stays hidden);
//   loaded       (the network's thread) only stores the ad and raises nativeLoaded;
//   frame step   when nativeLoaded: clears it, reads the ad (icon, logo, headline, call to
//                action, advertiser), fills the widgets, registers them with the ad in the
//                same order, and shows the panel.
//
// No failure handler: an ad that never comes leaves the panel hidden, silently. One request per
// start; never refreshed, never hidden again, never retried. The script owns its loader and the
// network holds the loader weakly, so a destroyed script hears nothing.
class Native : public core::ScriptOf<Native> {
public:
    static constexpr std::string_view kClassName = "Native";
    static constexpr std::string_view kTag = "Native";
    static void bind(core::Bindings& b) { b.add("RequestNativeAd", &Native::RequestNativeAd); }

    // The ad that arrived last; written on the network's thread under the ad lock (storedAd()
    // reads it safely).
    std::shared_ptr<sdk::NativeAd> adNative;
    // An ad has arrived and not been placed yet.
    std::atomic<bool> nativeLoaded{false};
    // The native-ad unit; the start-up script sets it, null until then.
    static inline std::optional<std::string> idNative;
    // Scene-set.
    core::Ref<core::GameObject> adNativePanel;
    core::Ref<ui::Image> adIcon;
    core::Ref<ui::Image> adChoices;
    core::Ref<ui::Text> adHeadline;
    core::Ref<ui::Text> adCallToAction;
    core::Ref<ui::Text> adAdvertiser;

    Native() = default;
    // A copy keeps the scene references only: it has no ad and no request of its own.
    Native(const Native& other);

    void RequestNativeAd();
    sdk::AdRequest AdRequestBuild() const;
    void HandleOnNativeAdLoaded(sdk::AdLoader& sender, const sdk::NativeAdEventArgs& args);

    std::shared_ptr<sdk::NativeAd> storedAd() const;
    const std::shared_ptr<sdk::AdLoader>& loader() const { return loader_; }

protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

private:
    void place(const std::shared_ptr<sdk::NativeAd>& ad);

    mutable std::mutex adMutex_;
    std::shared_ptr<sdk::AdLoader> loader_;
    SceneRefCheck refs_{std::string(kTag)};
};
