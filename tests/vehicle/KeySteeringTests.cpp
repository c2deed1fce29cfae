#include "tests/vehicle/VehicleTest.h"

#include <functional>
#include <vector>

namespace {

using testing_support::velocityOf;

// A held turn on a flat plain, as each kind of steering gives it, with the game's drift rule
// counted beside the car: points while the steering lies beyond 0.22 and short of full lock,
// with the throttle open, above 20 km/h.
class KeySteering : public testing_support::VehicleTest {
protected:
    struct Turn {
        int points = 0;
        float steer = 0.0f;
        float radius = 0.0f;
        float speedKmh = 0.0f;
    };

    Turn holdTurn(const std::function<void(core::Input&)>& press, double seconds = 6.0) {
        vehicle::VehicleController& car = makeCar();
        Turn turn;
        car.driftCounter = [&turn](const vehicle::VehicleController& c, double dt) {
            const float s = c.steeringInput();
            if (s == 0.0f || c.throttleInput() == 0.0f || c.speedKmh() <= 20.0f) return;
            if (std::abs(s) > 0.22f && std::abs(s) < 1.0f) turn.points += static_cast<int>(dt * 70.0);
        };
        drive(0.5);
        engine.input().setDown(core::Key::Up, true);
        drive(2.0);
        press(engine.input());
        // The circle: centred where the chassis turns about, from the last half of the hold.
        std::vector<glm::vec2> path;
        std::uint64_t frame = 0;
        const std::uint64_t frames = core::FrameLoop::framesFor(seconds);
        drive(seconds, [&] {
            if (++frame > frames / 2) {
                const glm::vec3 p = car.gameObject().transform().position();
                path.emplace_back(p.x, p.z);
            }
        });
        glm::vec2 lo = path.front(), hi = path.front();
        for (glm::vec2 p : path) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        turn.radius = 0.25f * ((hi.x - lo.x) + (hi.y - lo.y));
        turn.steer = car.steeringInput();
        turn.speedKmh = glm::length(velocityOf(car)) * 3.6f;
        engine.input().releaseAll();
        engine.destroy(car.gameObject());
        stepFrames(1);
        return turn;
    }
};

TEST_F(KeySteering, AHeldKeyTurnsShortOfFullLockAndScoresWhileTheStickReachesTheStop) {
    // Before: a held key was full lock, 22 points in 6 s.
    const Turn fullLock = holdTurn([](core::Input& in) { in.setAxis(core::PadAxis::LeftX, 1.0f); });
    EXPECT_FLOAT_EQ(fullLock.steer, 1.0f);
    EXPECT_LT(fullLock.points, 60);

    struct Case {
        const char* name;
        std::function<void(core::Input&)> press;
        float steer;
    };
    const Case cases[] = {
        {"right arrow key", [](core::Input& in) { in.setDown(core::Key::Right, true); }, 0.95f},
        {"A key", [](core::Input& in) { in.setDown(core::Key::A, true); }, -0.95f},
        {"d-pad right", [](core::Input& in) { in.setDown(core::PadButton::DPadRight, true); }, 0.95f},
        {"both keys and the stick",
         [](core::Input& in) {
             in.setDown(core::Key::D, true);
             in.setDown(core::Key::Right, true);
             in.setAxis(core::PadAxis::LeftX, 0.12f + 0.02f * 0.88f);
         },
         0.97f},
        {"stick at 0.6", [](core::Input& in) { in.setAxis(core::PadAxis::LeftX, 0.12f + 0.6f * 0.88f); }, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Turn t = holdTurn(c.press);
        EXPECT_NEAR(t.steer, c.steer, 1e-3f);
        // Most of the hold scores (100 points a second at most).
        EXPECT_GT(t.points, 380);
        // Keys turn as tightly as full lock does: steering stays sharp.
        if (std::abs(c.steer) > 0.9f) {
            EXPECT_LT(t.radius, fullLock.radius * 1.1f);
            EXPECT_GT(t.speedKmh, 30.0f);
        }
    }
}

}  // namespace
