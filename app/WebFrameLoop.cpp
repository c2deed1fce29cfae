#include "app/WebFrameLoop.h"

#include "app/WindowedLoop.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/sdk/Toast.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

#include <emscripten.h>

#include <string>
#include <utility>

EM_JS(void, kestrova_publish_state, (double frames, int scene, const char* sceneName),
      { Module.kestrovaState = {frames : frames, scene : scene, sceneName : UTF8ToString(sceneName)}; });

// Saves the data folder if this frame changed it (web/persistence.js); one sync at a time.
EM_JS(void, kestrova_persist_frame, (), {
    if (Module.kestrovaPersistence) Module.kestrovaPersistence.endFrame();
});

// Why the data folder lives in memory only (web/persistence.js), into out; "" while it is kept.
EM_JS(void, kestrova_persist_problem, (char* out, int size), {
    const state = Module.kestrovaPersistence;
    stringToUTF8(!state ? "the page did not set up storage" : state.kept ? "" : state.reason || "unknown", out, size);
});

namespace {

struct Running {
    std::unique_ptr<WindowedLoop> loop;
    core::Engine* engine;
    ui::UiSystem* ui;
};

Running* g_running = nullptr;

void step(void* arg) {
    auto* running = static_cast<Running*>(arg);
    if (!running->loop->step()) {
        emscripten_cancel_main_loop();
        g_running = nullptr;
        delete running;
        return;
    }
    kestrova_persist_frame();
    const auto& scenes = running->engine->scenes();
    kestrova_publish_state(static_cast<double>(running->loop->frames()), scenes.activeIndex(),
                           scenes.activeName().c_str());
}

}  // namespace

// For the page's tests, between frames: where a shown element at a scene path lies, in drawable
// pixels, as JSON [x, y, w, h]; "null" when it is missing, hidden or not laid out.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kestrova_locate(const char* path) {
    static std::string answer;
    answer = "null";
    if (!g_running || !path) return answer.c_str();
    const core::GameObject* object = g_running->engine->findByPath(path);
    if (!object || !object->activeInHierarchy()) return answer.c_str();
    if (const auto rect = g_running->ui->rectOf(*object)) {
        answer = "[" + std::to_string(rect->x) + "," + std::to_string(rect->y) + "," + std::to_string(rect->w) + "," +
                 std::to_string(rect->h) + "]";
    }
    return answer.c_str();
}

// For the page's tests, between frames: the text a shown element at a scene path (or its first
// child with one) reads; "" when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kestrova_text(const char* path) {
    static std::string answer;
    answer.clear();
    if (!g_running || !path) return answer.c_str();
    const core::GameObject* object = g_running->engine->findByPath(path);
    if (!object || !object->activeInHierarchy()) return answer.c_str();
    if (const ui::Text* text = object->getComponentInChildren<ui::Text>()) answer = text->text;
    return answer.c_str();
}

void WebFrameLoop::start(std::unique_ptr<WindowedLoop> loop, core::Engine& engine, ui::UiSystem& ui) {
    char problem[256];
    kestrova_persist_problem(problem, sizeof problem);
    if (*problem) {
        // The same kind of sentence the desktop gives for a data folder it cannot write.
        const std::string sentence = "This browser cannot keep data: progress lasts until the page is closed.";
        core::Log::warning("KESTROVA", sentence + " (" + problem + ")");
        sdk::Toast::of(engine).show(sentence);
    }
    g_running = new Running{std::move(loop), &engine, &ui};
    // The browser paces the frames (requestAnimationFrame); the caller goes on and returns.
    emscripten_set_main_loop_arg(step, g_running, 0, false);
}
