/*
 * Looks up the button and the music manager at creation, then lets each click flip the panel,
 * which is found afresh every time.
 */
#include "music/MusicPlayerCanvas.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Wait.h"

void MusicPlayerCanvas::onCreate() {
    button = gameObject().getComponent<ui::Button>();
    manager = engine().findObjectOfType<MusicManager>(true);
    if (ui::Button* b = button.get()) {
        core::Ref<MusicPlayerCanvas> self(this);
        b->onClick.addListener([self] {
            if (MusicPlayerCanvas* canvas = self.get()) canvas->Active();
        });
    }
}

core::GameObject* MusicPlayerCanvas::panel() const {
    MusicManager* m = manager.get();
    // Covers a manager that was not found at creation or is gone by now.
    if (!m) m = MusicManager::Instance.get();
    if (!m || m->gameObject().childCount() == 0) return nullptr;
    return &m->gameObject().child(0);
}

void MusicPlayerCanvas::Active() {
    core::GameObject* p = panel();
    if (!p) {
        core::Log::warning("MUSIC", "the music panel is undefined in <i>" + gameObject().name() + "</i>");
        return;
    }
    p->setActive(!p->activeSelf());
    // Runs on hiding as well as on showing, since the test looks only at the scene.
    if (engine().scenes().activeIndex() == kDrivingScene) time().setTimeScale(kPausedScale);
}

core::Task MusicPlayerCanvas::Aewein() {
    co_await core::Wait::seconds(0.2);
    if (core::GameObject* p = panel()) p->setActive(false);
}
