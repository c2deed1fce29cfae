// A tiny program in the browser build's clothes, to prove the page, the server and the smoke
// harness before the game itself builds for the web. It uses what the game will: threads,
// WebGL 2 through the html5 API, and IDBFS storage that outlives a reload. What it does is
// published on Module.kestrovaState for the harness to wait on.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <GLES3/gl3.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>

#define SAVE_DIR "/persist"
#define SAVE_FILE SAVE_DIR "/launches.txt"

static const float kColours[][3] = {
    {0.90f, 0.20f, 0.20f},
    {0.20f, 0.80f, 0.30f},
    {0.20f, 0.35f, 0.90f},
};
static const int kColourCount = sizeof kColours / sizeof kColours[0];

static EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context;
static int colour;
static int frames;
static int launches;
static atomic_int workerAnswer;

static void* worker(void* arg) {
    (void)arg;
    atomic_store(&workerAnswer, 42);
    return NULL;
}

EM_JS(void, publishState, (int colour, int frames, int launches, int threadAnswer), {
    Object.assign(Module.kestrovaState, {colour, frames, launches, threadAnswer});
});

EM_JS(void, saveFiles, (void), {
    FS.syncfs(
        false, function(error) {
            if (error) console.error("saving failed: " + error);
            Module.kestrovaState.saved = !error;
        });
});

// IDBFS brings the saved files in asynchronously, then calls back into the program.
EM_JS(void, loadFiles, (const char* dir), {
    Module.kestrovaState = {isolated : self.crossOriginIsolated, saved : false};
    const path = UTF8ToString(dir);
    FS.mkdir(path);
    FS.mount(IDBFS, {}, path);
    FS.syncfs(
        true, function(error) {
            if (error) console.error("loading saved files failed: " + error);
            Module._standinStorageLoaded();
        });
});

static void publish(void) { publishState(colour, frames, launches, atomic_load(&workerAnswer)); }

static EM_BOOL onClick(int type, const EmscriptenMouseEvent* event, void* user) {
    (void)type;
    (void)event;
    (void)user;
    colour = (colour + 1) % kColourCount;
    return EM_TRUE;
}

static void frame(void) {
    int width = 0;
    int height = 0;
    emscripten_get_canvas_element_size("#canvas", &width, &height);
    glViewport(0, 0, width, height);
    glClearColor(kColours[colour][0], kColours[colour][1], kColours[colour][2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ++frames;
    publish();
}

EMSCRIPTEN_KEEPALIVE void standinStorageLoaded(void) {
    FILE* in = fopen(SAVE_FILE, "r");
    if (in) {
        if (fscanf(in, "%d", &launches) != 1) launches = 0;
        fclose(in);
    }
    ++launches;
    FILE* out = fopen(SAVE_FILE, "w");
    if (out) {
        fprintf(out, "%d\n", launches);
        fclose(out);
    }
    publish();
    saveFiles();
}

int main(void) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    context = emscripten_webgl_create_context("#canvas", &attributes);
    if (context <= 0) {
        fprintf(stderr, "no WebGL 2 context (%d)\n", (int)context);
        return 1;
    }
    emscripten_webgl_make_context_current(context);
    emscripten_set_click_callback("#canvas", NULL, EM_TRUE, onClick);

    pthread_t thread;
    if (pthread_create(&thread, NULL, worker, NULL) == 0) pthread_detach(thread);

    loadFiles(SAVE_DIR);
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
