#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace ui {

class Sprite;

// Pictures the game will draw soon, so that the renderer can put them on the GPU a few at a
// time while a calm screen shows, rather than all in the first frame that draws them. Game
// code says what comes next; the renderer takes from the front. Only a weak hold: a picture
// dropped before its turn is skipped. Any thread may ask; one shared list per process.
class SpritePrefetch {
public:
    struct Wanted {
        std::weak_ptr<const Sprite> sprite;
        bool mipmaps = false;  // drawn smaller than its size somewhere
    };

    static SpritePrefetch& shared();

    void want(const std::shared_ptr<const Sprite>& sprite, bool mipmaps);
    // The next wanted picture still alive, or one with an empty sprite when none is left.
    Wanted next();
    std::size_t pending() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::deque<Wanted> queue_;
};

}  // namespace ui
