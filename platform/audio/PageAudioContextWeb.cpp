#include "platform/audio/PageAudioContext.h"

#include <emscripten.h>

// The page's script as written: the formatter would split its arrows and comparisons.
// clang-format off
// SDL keeps its context on Module['SDL2'] once the device is open.
EM_JS(int, kestrova_audio_suspended, (), {
    const context = Module['SDL2'] && Module['SDL2'].audioContext;
    return context && context.state === 'suspended' ? 1 : 0;
});

// Listens in the capture phase on the document, so a handler that stops the event (SDL's own
// on the canvas) cannot hide it; the listeners go once the context runs.
EM_JS(void, kestrova_audio_resume_on_gesture, (), {
    if (Module.kestrovaAudioResume) return;
    const kinds = [ 'touchend', 'click', 'keydown' ];
    const resume = () => {
        const context = Module['SDL2'] && Module['SDL2'].audioContext;
        if (!context) return;
        if (context.state === 'suspended') {
            context.resume().then(() => {}, (error) => console.warn('audio: ' + error));
            return;
        }
        kinds.forEach((kind) => document.removeEventListener(kind, resume, true));
    };
    Module.kestrovaAudioResume = resume;
    kinds.forEach((kind) => document.addEventListener(kind, resume, true));
});
// clang-format on

namespace audio {

bool PageAudioContext::suspended() { return kestrova_audio_suspended() != 0; }

void PageAudioContext::resumeOnFirstGesture() { kestrova_audio_resume_on_gesture(); }

}  // namespace audio
