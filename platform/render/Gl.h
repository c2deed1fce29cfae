#pragma once

// The one place the GL headers come in. GL_GLEXT_PROTOTYPES (set on the library target) makes
// the GL 3.3 core entry points link straight from libGL, with no loader. The renderer keeps to
// what GLES 3.0 also has, so that a phone build only swaps this header.
#include <SDL_opengl.h>
