/*
 * The desktop's constant answers, so callers need no platform check.
 */
#include "platform/audio/PageAudioContext.h"

namespace audio {

bool PageAudioContext::suspended() { return false; }

void PageAudioContext::resumeOnFirstGesture() {}

}  // namespace audio
