/*
 * Copies the car's counters each frame one is found; without a car the last copy stays as it was.
 */
#include "scenes/RunRecord.h"

#include "game/CarBehavior.h"
#include "game/DriftCounter.h"
#include "platform/core/Engine.h"

RunRecord::Counters RunRecord::read(const CarBehavior& car) {
    Counters c;
    c.drift = DriftCounter::Drift;
    c.driftTarget = car.driftpoint;
    c.flags = car.flag_collect;
    c.flagTarget = car.flag;
    c.checkpoints = car.checkpoint_collect;
    c.checkpointTarget = car.checkpoint;
    const ui::Slider* bar = car.health.get();
    // Either sign is enough; without a health bar the flag alone decides.
    c.wrecked = CarBehavior::car_destroyed || (bar && bar->value() <= 0.0f);
    return c;
}

void RunRecord::onUpdate() {
    if (const CarBehavior* car = car_.get(engine())) {
        counters_ = read(*car);
        kept_ = true;
    }
}
