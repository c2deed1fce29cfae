#pragma once

namespace audio {

// The web page's audio context, which SDL's device plays through in the browser. Browsers
// keep it suspended until the player's first gesture; SDL resumes it on a touch's start, a
// click or a key, but phones count only a touch's end as a gesture. On the desktop there is
// no page: never suspended, nothing to do.
class PageAudioContext {
public:
    // True while the context exists and the browser keeps it suspended.
    static bool suspended();
    // Resumes the context at the first touch's end, click or key that can; once is enough.
    static void resumeOnFirstGesture();
};

}  // namespace audio
