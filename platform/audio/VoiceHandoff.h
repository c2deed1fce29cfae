#pragma once

#include "platform/audio/SpscRing.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace audio {

// Hands voices (V: a Voice, a SynthVoice) from the main thread to the audio side and back
// without either side waiting.
//
// Main thread, once per render turn: beginTurn(), then keep() or add() each voice still
// wanted, then endTurn(), which sends back every voice not named this turn. A sent-back voice
// stays alive here until the audio side says it has let go, so it is always freed on the main
// thread. Audio side: apply() picks up what was added and removed; live() is what to mix.
// Every held voice has at most one add and one remove in flight, so the queues cannot overflow.
template <class V>
class VoiceHandoff {
public:
    explicit VoiceHandoff(std::size_t capacity)
        : capacity_(capacity), commands_(capacity * 2), released_(capacity), live_(capacity, nullptr) {}
    VoiceHandoff(const VoiceHandoff&) = delete;
    VoiceHandoff& operator=(const VoiceHandoff&) = delete;

    // Main thread.
    std::size_t held() const { return active_.size() + releasing_.size(); }
    bool full() const { return held() >= capacity_; }

    void beginTurn() {
        ++turn_;
        V* voice = nullptr;
        while (released_.pop(&voice, 1) == 1) {
            const auto it =
                std::find_if(releasing_.begin(), releasing_.end(), [voice](const auto& v) { return v.get() == voice; });
            if (it != releasing_.end()) releasing_.erase(it);
        }
    }
    // True when `voice` is already on the audio side; it stays there this turn.
    bool keep(const V* voice) {
        const auto it = active_.find(voice);
        if (it == active_.end()) return false;
        it->second.seen = turn_;
        return true;
    }
    // Hands a voice over; the caller has checked full().
    void add(const std::shared_ptr<V>& voice) {
        const Command add{Kind::Add, voice.get()};
        commands_.push(&add, 1);
        active_.emplace(voice.get(), Entry{voice, turn_});
    }
    // Sends back the voices not kept or added this turn, calling gone(V&) for each first.
    template <class Gone>
    void endTurn(Gone&& gone) {
        for (auto it = active_.begin(); it != active_.end();) {
            if (it->second.seen == turn_) {
                ++it;
                continue;
            }
            gone(*it->second.voice);
            const Command remove{Kind::Remove, it->second.voice.get()};
            commands_.push(&remove, 1);
            releasing_.push_back(std::move(it->second.voice));
            it = active_.erase(it);
        }
    }
    void endTurn() {
        endTurn([](V&) {});
    }
    template <class Visit>
    void forEachActive(Visit&& visit) {
        for (auto& [key, entry] : active_) visit(*entry.voice);
    }

    // Audio side.
    void apply() {
        Command c;
        while (commands_.pop(&c, 1) == 1) {
            if (c.kind == Kind::Add) {
                if (liveCount_ < live_.size()) live_[liveCount_++] = c.voice;
                continue;
            }
            const auto end = live_.begin() + static_cast<std::ptrdiff_t>(liveCount_);
            const auto it = std::find(live_.begin(), end, c.voice);
            if (it != end) *it = live_[--liveCount_];
            released_.push(&c.voice, 1);
        }
    }
    V* const* live() const { return live_.data(); }
    std::size_t liveCount() const { return liveCount_; }

private:
    enum class Kind : std::uint8_t { Add, Remove };
    struct Command {
        Kind kind = Kind::Add;
        V* voice = nullptr;
    };
    struct Entry {
        std::shared_ptr<V> voice;
        std::uint64_t seen = 0;
    };

    const std::size_t capacity_;
    // Main thread.
    std::unordered_map<const V*, Entry> active_;
    std::vector<std::shared_ptr<V>> releasing_;
    std::uint64_t turn_ = 0;
    // Main -> audio side and back.
    SpscRing<Command> commands_;
    SpscRing<V*> released_;
    // Audio side: sized once, never grows.
    std::vector<V*> live_;
    std::size_t liveCount_ = 0;
};

}  // namespace audio
