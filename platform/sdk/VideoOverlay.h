#pragma once

#include "platform/core/Provision.h"
#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"

#include <functional>
#include <string>
#include <string_view>

namespace core {
class Engine;
}
namespace ui {
class Text;
}

namespace sdk {

// A shown video ad, drawn by the game: an overlay canvas "Video Ad" (kept across scene loads,
// above every other panel) with a dark backdrop that takes every tap, the network's name, a
// countdown ("Video/Countdown") and a close button ("Video/Close"). It counts real time, so a
// paused game does not stop a video. Watched to the end it finishes; closed early it is
// skipped. It lives on the main thread and only tells the network how the video ended.
class VideoOverlay : public core::ScriptOf<VideoOverlay> {
public:
    static constexpr std::string_view kClassName = "VideoOverlay";
    static constexpr int kSortingOrder = 1000;

    enum class Outcome { Finished, Skipped, Failed };
    // Called once on the main thread when the shown video ends.
    using Ended = std::function<void(Outcome)>;

    // The engine's overlay, built hidden the first time.
    static VideoOverlay& of(core::Engine& engine);

    // Replaces a video still showing, which then counts as skipped.
    void show(const std::string& network, double seconds, Ended ended);
    bool isShown() const;
    // Real seconds left; 0 once the video has run to its end or is hidden.
    double remaining() const { return remaining_; }
    std::string countdownText() const;

    // Watched to the end at once (automation), closed (the button), or broken while playing.
    void finish() { end(Outcome::Finished); }
    void close() { end(Outcome::Skipped); }
    void fail() { end(Outcome::Failed); }

protected:
    void onUpdate() override;

private:
    void end(Outcome outcome);
    void showRemaining();

    double remaining_ = 0;
    Ended ended_;
    core::Ref<ui::Text> countdown_;
    core::Ref<ui::Text> network_;
    core::Provision<VideoOverlay> provision_;
};

}  // namespace sdk
