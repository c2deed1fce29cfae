/*
 * Hands out one sprite per key, from a shipped file where there is one and from the caller's
 * painter otherwise. A first request checks the made map, then the folder, then paints; later
 * requests return the same sprite. Meanwhile one worker walks the folder's list in key order, and
 * the two threads meet in the ahead map, whose entries change state under the mutex. Clearing or
 * changing the folder stops the worker before anything is dropped, and the next request starts it
 * again.
 */
#include "scenes/ArtShelf.h"

#include "platform/core/AssetPaths.h"
#include "platform/core/Log.h"
#include "platform/core/WorkerPool.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpritePrefetch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>

namespace {

constexpr const char* kTag = "ART";
constexpr int kMipmappedSide = 256;

// A shipped file on its way: waiting for the worker, being decoded by it, decoded, or taken
// by the main thread before the worker came to it.
struct Ahead {
    // An entry leaves Waiting once, under the mutex, so a file is claimed either by the worker or
    // by the main thread and is not decoded twice.
    enum class State { Waiting, Decoding, Decoded, Taken } state = State::Waiting;
    std::shared_ptr<ui::Sprite> sprite;
};

struct Shelf {
    // Main thread only.
    std::map<std::string, ArtShelf::Painter> asked;
    std::map<std::string, std::shared_ptr<ui::Sprite>> made;
    std::vector<std::string> painted;
    std::optional<std::filesystem::path> folder;
    bool started = false;

    // Shared with the worker.
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, Ahead> ahead;
    std::filesystem::path aheadFolder;
    bool working = false;
    std::atomic<bool> stop{false};
};

Shelf& shelf() {
    static Shelf s;
    return s;
}

// Made after the shelf, so gone (its job stopped and joined) before it.
// The worker hands its pictures to the prefetch list, so the list is made first and outlives it.
core::WorkerPool& pool() {
    ui::SpritePrefetch::shared();
    static core::WorkerPool p(1);
    return p;
}

// The lock is released for the slow load and the hand-over to the prefetch list, so the main
// thread can claim other entries meanwhile. The loop survives this because entries are neither
// added nor removed while the worker runs.
void decodeAhead(Shelf& s) {
    std::unique_lock lock(s.mutex);
    for (auto& [key, entry] : s.ahead) {
        if (s.stop) break;
        if (entry.state != Ahead::State::Waiting) continue;
        entry.state = Ahead::State::Decoding;
        const std::filesystem::path file = s.aheadFolder / (key + ".png");
        lock.unlock();
        auto sprite = ui::Sprite::load(file);
        // Small ones are icons, drawn smaller than they are in places; the large ones are
        // backdrops, stretched.
        if (sprite)
            ui::SpritePrefetch::shared().want(sprite, std::max(sprite->width(), sprite->height()) <= kMipmappedSide);
        lock.lock();
        // A file that failed to load also ends as Decoded, with a null sprite, so a thread waiting
        // for it still wakes.
        entry.sprite = std::move(sprite);
        entry.state = Ahead::State::Decoded;
        s.changed.notify_all();
    }
    s.working = false;
    s.changed.notify_all();
}

// Lists the folder's pictures and hands them to the worker, once per folder.
void startAhead(Shelf& s, const std::filesystem::path& dir) {
    // Set even if the folder proves empty or unreadable, so it is not listed again for each
    // picture.
    s.started = true;
    std::error_code ec;
    std::map<std::string, Ahead> files;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".png") files[it->path().stem().string()];
    if (files.empty()) return;
    std::lock_guard lock(s.mutex);
    s.aheadFolder = dir;
    s.ahead = std::move(files);
    s.stop = false;
    s.working = pool().run([&s] { decodeAhead(s); }, [&s] { s.stop = true; });
    // Without a worker nobody would ever decode these, so shipped() has to load each one on demand
    // instead of waiting.
    if (!s.working)
        for (auto& [key, entry] : s.ahead) entry.state = Ahead::State::Taken;
}

// The shipped picture for key, or nullptr when there is none.
std::shared_ptr<ui::Sprite> shipped(Shelf& s, const std::string& key, const std::filesystem::path& dir) {
    std::unique_lock lock(s.mutex);
    const auto it = s.ahead.find(key);
    if (it == s.ahead.end()) return nullptr;
    Ahead& entry = it->second;
    if (entry.state == Ahead::State::Waiting) entry.state = Ahead::State::Taken;
    if (entry.state == Ahead::State::Taken) {
        lock.unlock();
        return ui::Sprite::load(dir / (key + ".png"));
    }
    // The worker has this file in hand or is finished with it, so waiting beats loading it a
    // second time.
    s.changed.wait(lock, [&] { return entry.state == Ahead::State::Decoded; });
    // The sprite can be moved out because get() keeps it in made and does not come back for the
    // same key.
    return std::move(entry.sprite);
}

// The worker finishes the file in hand, then sees stop before the next one. The map may be cleared
// only after that, since the worker holds references into it.
void waitForWorker(Shelf& s) {
    std::unique_lock lock(s.mutex);
    s.stop = true;
    s.changed.wait(lock, [&] { return !s.working; });
    s.ahead.clear();
    s.started = false;
}

}  // namespace

std::shared_ptr<ui::Sprite> ArtShelf::get(const std::string& key, const Painter& paint) {
    Shelf& s = shelf();
    // References into a std::map stay valid on insertion, so this one holds even if the painter
    // asks for further pictures.
    auto& sprite = s.made[key];
    if (sprite) return sprite;
    s.asked.emplace(key, paint);
    const std::filesystem::path dir = folder();
    if (!dir.empty()) {
        if (!s.started) startAhead(s, dir);
        sprite = shipped(s, key, dir);
        if (!sprite && !s.ahead.count(key))
            core::Log::warning(kTag, "'" + key + "' is not among the shipped pictures in " + dir.string() +
                                         "; painting it now (tools/paint-art.sh ships it)");
    }
    if (!sprite) {
        sprite = paint();
        s.painted.push_back(key);
    }
    return sprite;
}

std::string ArtShelf::keyOf(const char* kind, std::initializer_list<float> values) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (float v : values) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        // Shifting takes the lowest byte first whatever the machine's byte order, so keys agree
        // between platforms. Values are compared by bits: 0.0f and -0.0f give different keys.
        for (int i = 0; i < 4; ++i) hash = (hash ^ ((bits >> (8 * i)) & 0xffu)) * 16777619u;
    }
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", hash);
    return std::string(kind) + "-" + hex;
}

const std::map<std::string, ArtShelf::Painter>& ArtShelf::asked() { return shelf().asked; }

const std::vector<std::string>& ArtShelf::paintedAtRunTime() { return shelf().painted; }

std::vector<std::string> ArtShelf::decodedAhead() {
    Shelf& s = shelf();
    std::lock_guard lock(s.mutex);
    std::vector<std::string> keys;
    for (const auto& [key, entry] : s.ahead)
        if (entry.state == Ahead::State::Decoded) keys.push_back(key);
    return keys;
}

void ArtShelf::finishDecodingAhead() {
    Shelf& s = shelf();
    std::unique_lock lock(s.mutex);
    s.changed.wait(lock, [&] { return !s.working; });
}

std::filesystem::path ArtShelf::folder() {
    const Shelf& s = shelf();
    return s.folder ? *s.folder : core::AssetPaths::resolve("art");
}

void ArtShelf::setFolder(const std::filesystem::path& folder) {
    clear();
    shelf().folder = folder;
}

void ArtShelf::clear() {
    Shelf& s = shelf();
    waitForWorker(s);
    s.asked.clear();
    s.made.clear();
    s.painted.clear();
}
