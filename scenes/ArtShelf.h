#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Sprite;
}

// The painted pictures as the game ships them: tools/paint-art.sh paints each into
// assets/art/<key>.png, so a run only decodes them. The first picture asked for starts a
// worker that decodes the rest of the folder meanwhile (the start-up scene gives it time), so
// the menu finds its pictures decoded, and each decoded picture goes to ui::SpritePrefetch for
// the renderer to upload a few a frame meanwhile; one asked for before the worker reached it is decoded
// on the spot. A picture that is not shipped (or whose file is damaged) is painted there and
// then, with a line in the log. Each is made once per run. Main thread only.
class ArtShelf {
public:
    using Painter = std::function<std::shared_ptr<ui::Sprite>()>;

    static std::shared_ptr<ui::Sprite> get(const std::string& key, const Painter& paint);
    // The key of a picture painted from these numbers: kind, a dash and a hash of their bits,
    // so the same numbers find the same file.
    static std::string keyOf(const char* kind, std::initializer_list<float> values);

    // Every picture asked for this run, with its painter, by key.
    static const std::map<std::string, Painter>& asked();
    // The keys that had to be painted during this run, in order.
    static const std::vector<std::string>& paintedAtRunTime();
    // The keys the worker decoded ahead of being asked.
    static std::vector<std::string> decodedAhead();
    // Returns once the worker has gone through the folder (tests).
    static void finishDecodingAhead();

    // assets/art unless set; an empty path ships nothing, so everything is painted.
    static std::filesystem::path folder();
    // Also forgets every picture made so far.
    static void setFolder(const std::filesystem::path& folder);
    // Forgets every picture made so far, after the worker is done (tests, the painting tool).
    static void clear();
};
