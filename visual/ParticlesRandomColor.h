#pragma once

#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"
#include "platform/core/Task.h"
#include "platform/render/ParticleEmitter.h"

#include <string_view>

// Gives an emitter's new particles a random colour every sleepTime seconds of game time while
// isRunning; switching it off ends the cycle for good.
class ParticlesRandomColor : public core::ScriptOf<ParticlesRandomColor> {
public:
    static constexpr std::string_view kClassName = "ParticlesRandomColor";

    core::Ref<render::ParticleEmitter> ps;
    // On the 0..255 scale.
    float alpha = 126.0f;
    bool isRunning = false;
    float sleepTime = 0.5f;

protected:
    void onStart() override;

private:
    core::Task cycle();
};
