/*
 * Builds a complete car object from a table of six designs. Each design function returns plain
 * data: coloured primitive shapes, wheel positions, a collider box and the tuning values that
 * differ from the defaults. buildCar picks one design, adds the physics and the vehicle
 * controller, merges the shapes into a body mesh and a light mesh, then adds shadow, wheels, game
 * scripts, damage effects and minimap marker. The HUD's controls and read-outs are passed through
 * to the controller and to CarBehavior. The finished car comes back inactive, for the caller to
 * switch on.
 */
#include "scenes/CarFactory.h"

#include "game/CarBehavior.h"
#include "game/CarRespawn.h"
#include "game/DriftCounter.h"
#include "game/Levels.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleTuning.h"
#include "scenes/GameplayHud.h"
#include "scenes/IconPainter.h"
#include "scenes/MeshBatch.h"
#include "sound/CarSounds.h"

#include <glm/gtc/quaternion.hpp>

#include <array>
#include <string>
#include <vector>

namespace {

using Shape = MeshBatch::Shape;

// Body and Accent take their colour from the design, while the others look the same on each car.
// HeadLight, TailLight and Amber also send a part to the unlit mesh, as glows() decides.
enum class Paint { Body, Accent, Glass, Trim, Chrome, White, HeadLight, TailLight, Amber };

// One primitive of a car, in the car's own space. Sizes are full extents, not halves: the hatch's
// main box is 1.72 wide, just like its collider. For a cylinder, y is the length before rotation,
// so {0.1, 0.2, 0.1} turned 90 degrees about x is a pipe 0.2 long pointing along z.
struct Part {
    Shape shape;
    Paint paint;
    glm::vec3 centre;
    glm::vec3 size;
    glm::vec3 degrees{0.0f};  // about x, then y, then z
};

// A car as data. Its space: x to its left, y up, z forward; the wheel centres sit at y = 0,
// so the ground is about one wheel radius below.
struct CarDesign {
    const char* name;
    glm::vec3 body;
    glm::vec3 accent;
    Paint rim;
    // The figure that counts for both looks and physics: the wheel mesh and shadow height use it,
    // and buildCar writes it over tuning.wheelRadius.
    float wheelRadius;
    float wheelWidth;
    float track;  // wheel centres this far either side
    float front;  // axle positions along z
    float rear;
    // The box covers the lower body and not the roof. The hatch's is centred at 0.3 and 0.9 tall,
    // so it spans y -0.15 to 0.75 while the roof reaches about 1.05. With the ground near -0.33,
    // that leaves roughly 0.18 of clearance.
    glm::vec3 colliderCentre;
    glm::vec3 colliderSize;
    glm::vec3 engineBay;  // where damage smokes
    std::vector<Part> parts;
    // Starts with the defaults of VehicleTuning, so a design function sets just the values in
    // which its car differs, and a changed default reaches each car that does not override it.
    vehicle::VehicleTuning tuning;
};

constexpr glm::vec3 kGlass{0.16f, 0.24f, 0.36f};
constexpr glm::vec3 kTrim{0.14f, 0.15f, 0.19f};
constexpr glm::vec3 kChrome{0.86f, 0.88f, 0.92f};
// Has no Paint value because no Part uses it; wheelMesh passes it on directly.
constexpr glm::vec3 kTyre{0.12f, 0.12f, 0.14f};

// The baseline car: it assigns no tuning at all, so it drives on the defaults, with 6500 N on 900
// kg, or about 7.2 N per kg. The two empty braces at the end of the initializer stand for parts
// and tuning.
CarDesign hatch() {
    CarDesign d{"Hatch", {1.0f, 0.36f, 0.32f}, {1.0f, 1.0f, 1.0f},  Paint::White,    0.33f, 0.26f, 0.83f, 1.2f,
                -1.22f,  {0, 0.3f, 0},         {1.72f, 0.9f, 3.7f}, {0, 0.6f, 1.3f}, {},    {}};
    // Parts overlap or stand out slightly so that no gaps show and no two faces share a plane. The
    // main box ends at y 0.47 and the glass starts at 0.46; the accent band is 1.74 wide on a 1.72
    // body, so it shows by 0.01 on either side. Keep such offsets when resizing, or surfaces will
    // flicker against each other. Left and right pairs differ in the sign of x and must be edited
    // together.
    d.parts = {
        {Shape::Box, Paint::Body, {0, 0.17f, 0}, {1.72f, 0.6f, 3.7f}},
        {Shape::Box, Paint::Glass, {0, 0.72f, -0.3f}, {1.54f, 0.52f, 2.0f}},
        {Shape::Box, Paint::Body, {0, 1.0f, -0.4f}, {1.58f, 0.09f, 1.8f}},
        {Shape::Box, Paint::Glass, {0, 0.7f, 0.78f}, {1.5f, 0.06f, 0.72f}, {36, 0, 0}},
        {Shape::Box, Paint::Body, {0, 0.49f, 1.3f}, {1.66f, 0.1f, 1.0f}, {5, 0, 0}},
        {Shape::Box, Paint::Accent, {0, 0.3f, 0}, {1.74f, 0.1f, 2.9f}},
        {Shape::Box, Paint::Trim, {0, -0.03f, 1.86f}, {1.76f, 0.22f, 0.2f}},
        {Shape::Box, Paint::Trim, {0, -0.03f, -1.86f}, {1.76f, 0.22f, 0.2f}},
        {Shape::Box, Paint::Trim, {0, 0.2f, 1.86f}, {0.8f, 0.12f, 0.04f}},
        {Shape::Box, Paint::Body, {0.86f, 0.66f, 0.62f}, {0.12f, 0.1f, 0.2f}},
        {Shape::Box, Paint::Body, {-0.86f, 0.66f, 0.62f}, {0.12f, 0.1f, 0.2f}},
        {Shape::Box, Paint::HeadLight, {0.56f, 0.33f, 1.86f}, {0.34f, 0.14f, 0.05f}},
        {Shape::Box, Paint::HeadLight, {-0.56f, 0.33f, 1.86f}, {0.34f, 0.14f, 0.05f}},
        {Shape::Box, Paint::TailLight, {0.62f, 0.36f, -1.86f}, {0.3f, 0.16f, 0.05f}},
        {Shape::Box, Paint::TailLight, {-0.62f, 0.36f, -1.86f}, {0.3f, 0.16f, 0.05f}},
        {Shape::Box, Paint::Body, {0.71f, 0.72f, -1.24f}, {0.12f, 0.5f, 0.14f}},
        {Shape::Box, Paint::Body, {-0.71f, 0.72f, -1.24f}, {0.12f, 0.5f, 0.14f}},
        {Shape::Box, Paint::Body, {0, 1.03f, -1.32f}, {1.5f, 0.06f, 0.32f}, {-8, 0, 0}},
        {Shape::Box, Paint::White, {0, 0.15f, -1.87f}, {0.5f, 0.14f, 0.03f}},
        {Shape::Cylinder, Paint::Chrome, {0.5f, -0.1f, -1.9f}, {0.1f, 0.2f, 0.1f}, {90, 0, 0}},
    };
    return d;
}

// Long, heavy and rear-driven, since frontDriveShare stays at its default of 0. Its wheels reach
// 0.915 + 0.16 = 1.075 from the centre line, 0.1 beyond the body's half width of 0.975.
CarDesign muscle() {
    CarDesign d{"Muscle", {1.0f, 0.78f, 0.16f}, {0.1f, 0.1f, 0.12f}, Paint::Chrome,    0.37f, 0.32f, 0.915f, 1.45f,
                -1.45f,   {0, 0.3f, 0},         {1.95f, 0.9f, 4.7f}, {0, 0.65f, 1.5f}, {},    {}};
    // The two stripes are cut into three lengths, each following the surface below it. The bonnet
    // slab tops out at 0.55 and its stripes at 0.57, the roof at 0.97 and 0.985, the rear deck at
    // 0.48 and 0.495. Raising one of those panels means raising its stripes as well, or they sink
    // out of sight.
    d.parts = {
        {Shape::Box, Paint::Body, {0, 0.17f, 0}, {1.95f, 0.62f, 4.7f}},
        {Shape::Box, Paint::Glass, {0, 0.68f, -0.45f}, {1.6f, 0.46f, 1.7f}},
        {Shape::Box, Paint::Body, {0, 0.93f, -0.55f}, {1.64f, 0.08f, 1.45f}},
        {Shape::Box, Paint::Glass, {0, 0.66f, 0.55f}, {1.56f, 0.06f, 0.62f}, {42, 0, 0}},
        {Shape::Box, Paint::Body, {0, 0.5f, 1.4f}, {1.84f, 0.1f, 1.75f}},
        {Shape::Box, Paint::Trim, {0, 0.6f, 1.25f}, {0.52f, 0.14f, 0.8f}},
        {Shape::Box, Paint::Accent, {0.22f, 0.56f, 1.4f}, {0.2f, 0.02f, 1.76f}},
        {Shape::Box, Paint::Accent, {-0.22f, 0.56f, 1.4f}, {0.2f, 0.02f, 1.76f}},
        {Shape::Box, Paint::Accent, {0.22f, 0.975f, -0.55f}, {0.2f, 0.02f, 1.46f}},
        {Shape::Box, Paint::Accent, {-0.22f, 0.975f, -0.55f}, {0.2f, 0.02f, 1.46f}},
        {Shape::Box, Paint::Accent, {0.22f, 0.485f, -1.8f}, {0.2f, 0.02f, 1.1f}},
        {Shape::Box, Paint::Accent, {-0.22f, 0.485f, -1.8f}, {0.2f, 0.02f, 1.1f}},
        {Shape::Box, Paint::Trim, {0, 0.62f, -2.22f}, {1.75f, 0.06f, 0.32f}},
        {Shape::Box, Paint::Trim, {0.7f, 0.54f, -2.22f}, {0.06f, 0.14f, 0.2f}},
        {Shape::Box, Paint::Trim, {-0.7f, 0.54f, -2.22f}, {0.06f, 0.14f, 0.2f}},
        {Shape::Box, Paint::Chrome, {0, -0.02f, 2.38f}, {1.98f, 0.16f, 0.18f}},
        {Shape::Box, Paint::Chrome, {0, -0.02f, -2.38f}, {1.98f, 0.16f, 0.18f}},
        {Shape::Box, Paint::Trim, {0, 0.25f, 2.36f}, {1.2f, 0.2f, 0.04f}},
        {Shape::Cylinder, Paint::HeadLight, {0.74f, 0.27f, 2.36f}, {0.2f, 0.05f, 0.2f}, {90, 0, 0}},
        {Shape::Cylinder, Paint::HeadLight, {-0.74f, 0.27f, 2.36f}, {0.2f, 0.05f, 0.2f}, {90, 0, 0}},
        {Shape::Cylinder, Paint::HeadLight, {0.48f, 0.27f, 2.36f}, {0.18f, 0.05f, 0.18f}, {90, 0, 0}},
        {Shape::Cylinder, Paint::HeadLight, {-0.48f, 0.27f, 2.36f}, {0.18f, 0.05f, 0.18f}, {90, 0, 0}},
        {Shape::Box, Paint::TailLight, {0.6f, 0.34f, -2.36f}, {0.6f, 0.12f, 0.05f}},
        {Shape::Box, Paint::TailLight, {-0.6f, 0.34f, -2.36f}, {0.6f, 0.12f, 0.05f}},
        {Shape::Cylinder, Paint::Chrome, {0.5f, -0.12f, -2.42f}, {0.12f, 0.3f, 0.12f}, {90, 0, 0}},
        {Shape::Cylinder, Paint::Chrome, {-0.5f, -0.12f, -2.42f}, {0.12f, 0.3f, 0.12f}, {90, 0, 0}},
        {Shape::Box, Paint::Body, {0.73f, 0.68f, -1.22f}, {0.14f, 0.46f, 0.16f}},
        {Shape::Box, Paint::Body, {-0.73f, 0.68f, -1.22f}, {0.14f, 0.46f, 0.16f}},
        {Shape::Box, Paint::White, {0, 0.14f, -2.37f}, {0.5f, 0.14f, 0.03f}},
    };
    // 10000 N on 1250 kg gives 8 N per kg, a little more than the hatch despite the weight. Rear
    // grip is lower than the default both when rolling (1.3) and when sliding (0.55), so the tail
    // lets go sooner and holds less once it has.
    d.tuning.mass = 1250.0f;
    d.tuning.engineForce = 10000.0f;
    d.tuning.topSpeedKmh = 185.0f;
    d.tuning.brakeForce = 11500.0f;
    d.tuning.maxSteerDegrees = 30.0f;
    d.tuning.rearGrip = 1.3f;
    d.tuning.driftRearGrip = 0.55f;
    d.tuning.wheelRadius = 0.37f;
    return d;
}

// The one design that drives its front wheels. It sits higher than the hatch, with its collider
// centred at 0.4 and spanning y -0.075 to 0.875.
CarDesign rally() {
    CarDesign d{"Rally", {0.2f, 0.5f, 0.96f}, {1.0f, 1.0f, 1.0f},   Paint::White,     0.36f, 0.28f, 0.87f, 1.35f,
                -1.35f,  {0, 0.4f, 0},        {1.82f, 0.95f, 4.4f}, {0, 0.75f, 1.4f}, {},    {}};
    // The round badge on the doors is made of two cylinders laid across the whole car. The white
    // one is 1.86 long, so it stands 0.01 out of the 1.84 accent band on each side; the narrower
    // body-coloured one is 1.87 long and covers its middle, leaving a white ring. Their lengths
    // have to stay in that order.
    d.parts = {
        {Shape::Box, Paint::Body, {0, 0.24f, 0}, {1.82f, 0.6f, 4.4f}},
        {Shape::Box, Paint::Glass, {0, 0.82f, -0.45f}, {1.64f, 0.56f, 2.9f}},
        {Shape::Box, Paint::Body, {0, 1.12f, -0.5f}, {1.68f, 0.08f, 2.75f}},
        {Shape::Box, Paint::Glass, {0, 0.8f, 1.2f}, {1.58f, 0.06f, 0.62f}, {40, 0, 0}},
        {Shape::Box, Paint::Body, {0, 0.56f, 1.65f}, {1.74f, 0.1f, 1.1f}, {4, 0, 0}},
        {Shape::Box, Paint::Accent, {0, 0.32f, -0.1f}, {1.84f, 0.3f, 2.2f}},
        {Shape::Cylinder, Paint::White, {0, 0.42f, -0.1f}, {0.62f, 1.86f, 0.62f}, {0, 0, 90}},
        {Shape::Cylinder, Paint::Body, {0, 0.42f, -0.1f}, {0.42f, 1.87f, 0.42f}, {0, 0, 90}},
        {Shape::Box, Paint::Trim, {0.7f, 1.21f, -0.5f}, {0.06f, 0.08f, 2.2f}},
        {Shape::Box, Paint::Trim, {-0.7f, 1.21f, -0.5f}, {0.06f, 0.08f, 2.2f}},
        {Shape::Box, Paint::Trim, {0, 1.22f, 0.55f}, {1.44f, 0.12f, 0.12f}},
        {Shape::Box, Paint::Trim, {0, 1.21f, -1.3f}, {1.44f, 0.06f, 0.08f}},
        {Shape::Sphere, Paint::Amber, {0.52f, 1.24f, 0.63f}, {0.2f, 0.2f, 0.1f}},
        {Shape::Sphere, Paint::Amber, {0.18f, 1.24f, 0.63f}, {0.2f, 0.2f, 0.1f}},
        {Shape::Sphere, Paint::Amber, {-0.18f, 1.24f, 0.63f}, {0.2f, 0.2f, 0.1f}},
        {Shape::Sphere, Paint::Amber, {-0.52f, 1.24f, 0.63f}, {0.2f, 0.2f, 0.1f}},
        {Shape::Box, Paint::Trim, {0, 0.02f, 2.22f}, {1.86f, 0.24f, 0.2f}},
        {Shape::Box, Paint::Trim, {0, 0.02f, -2.22f}, {1.86f, 0.24f, 0.2f}},
        {Shape::Box, Paint::Trim, {0.76f, -0.06f, -1.72f}, {0.3f, 0.32f, 0.04f}},
        {Shape::Box, Paint::Trim, {-0.76f, -0.06f, -1.72f}, {0.3f, 0.32f, 0.04f}},
        {Shape::Box, Paint::HeadLight, {0.6f, 0.42f, 2.21f}, {0.32f, 0.14f, 0.05f}},
        {Shape::Box, Paint::HeadLight, {-0.6f, 0.42f, 2.21f}, {0.32f, 0.14f, 0.05f}},
        {Shape::Sphere, Paint::Amber, {0.46f, 0.06f, 2.33f}, {0.16f, 0.16f, 0.08f}},
        {Shape::Sphere, Paint::Amber, {-0.46f, 0.06f, 2.33f}, {0.16f, 0.16f, 0.08f}},
        {Shape::Box, Paint::TailLight, {0.72f, 0.5f, -2.21f}, {0.26f, 0.2f, 0.05f}},
        {Shape::Box, Paint::TailLight, {-0.72f, 0.5f, -2.21f}, {0.26f, 0.2f, 0.05f}},
        {Shape::Box, Paint::Body, {0.76f, 0.82f, -1.84f}, {0.14f, 0.56f, 0.14f}},
        {Shape::Box, Paint::Body, {-0.76f, 0.82f, -1.84f}, {0.14f, 0.56f, 0.14f}},
        {Shape::Box, Paint::Accent, {0, 1.2f, -1.86f}, {1.62f, 0.06f, 0.36f}, {-10, 0, 0}},
        {Shape::Box, Paint::White, {0, 0.3f, -2.21f}, {0.5f, 0.14f, 0.03f}},
        {Shape::Cylinder, Paint::Chrome, {-0.55f, -0.06f, -2.25f}, {0.12f, 0.22f, 0.12f}, {90, 0, 0}},
    };
    // A front share of 0.4 puts 3280 of the 8200 N on the front axle and 4920 N on the rear. The
    // longer, softer suspension (rest length 0.36, travel 0.28, stiffness 32) goes with the raised
    // body, and the higher grip values keep it more planted than the hatch, even in a slide.
    d.tuning.mass = 1100.0f;
    d.tuning.engineForce = 8200.0f;
    d.tuning.topSpeedKmh = 170.0f;
    d.tuning.frontDriveShare = 0.4f;
    d.tuning.frontGrip = 1.7f;
    d.tuning.rearGrip = 1.6f;
    d.tuning.driftRearGrip = 0.7f;
    d.tuning.suspensionRestLength = 0.36f;
    d.tuning.suspensionTravel = 0.28f;
    d.tuning.suspensionStiffness = 32.0f;
    d.tuning.wheelRadius = 0.36f;
    return d;
}

// The largest collider of the six, 2.0 by 1.0 by 4.9, but on the largest wheels: its underside is
// at -0.18 and the ground near -0.43, which leaves about 0.25 of clearance.
CarDesign pickup() {
    CarDesign d{"Pickup", {0.18f, 0.74f, 0.58f}, {0.98f, 0.94f, 0.84f}, Paint::Chrome,   0.43f, 0.36f, 0.92f, 1.55f,
                -1.5f,    {0, 0.32f, 0},         {2.0f, 1.0f, 4.9f},    {0, 0.8f, 1.8f}, {},    {}};
    // The load bed is a thin floor with walls on three sides, the cab closing the fourth. The
    // floor's top is at 0.45 + 0.03 = 0.48, and the turned accent box rests exactly there, being
    // centred at 0.74 and 0.52 tall. Move the floor and the box has to move with it.
    d.parts = {
        {Shape::Box, Paint::Body, {0, 0.12f, 0}, {2.0f, 0.6f, 4.9f}},
        {Shape::Box, Paint::Body, {0, 0.57f, 1.85f}, {1.96f, 0.3f, 1.2f}},
        {Shape::Box, Paint::Body, {0, 0.6f, 0.45f}, {1.96f, 0.36f, 1.6f}},
        {Shape::Box, Paint::Glass, {0, 1.0f, 0.4f}, {1.9f, 0.46f, 1.5f}},
        {Shape::Box, Paint::Body, {0, 1.27f, 0.38f}, {1.94f, 0.08f, 1.55f}},
        {Shape::Box, Paint::Trim, {0, 0.45f, -1.4f}, {1.9f, 0.06f, 2.0f}},
        {Shape::Box, Paint::Body, {0.95f, 0.64f, -1.42f}, {0.1f, 0.4f, 2.1f}},
        {Shape::Box, Paint::Body, {-0.95f, 0.64f, -1.42f}, {0.1f, 0.4f, 2.1f}},
        {Shape::Box, Paint::Body, {0, 0.64f, -2.42f}, {1.96f, 0.4f, 0.1f}},
        {Shape::Box, Paint::Accent, {0.25f, 0.74f, -1.5f}, {0.8f, 0.52f, 0.7f}, {0, 12, 0}},
        {Shape::Box, Paint::Trim, {0.85f, 0.92f, -0.45f}, {0.08f, 0.52f, 0.08f}},
        {Shape::Box, Paint::Trim, {-0.85f, 0.92f, -0.45f}, {0.08f, 0.52f, 0.08f}},
        {Shape::Box, Paint::Trim, {0, 1.18f, -0.45f}, {1.78f, 0.08f, 0.08f}},
        {Shape::Box, Paint::Trim, {0, 1.33f, 0.9f}, {1.3f, 0.08f, 0.1f}},
        {Shape::Sphere, Paint::Amber, {0.4f, 1.38f, 0.95f}, {0.16f, 0.16f, 0.08f}},
        {Shape::Sphere, Paint::Amber, {-0.4f, 1.38f, 0.95f}, {0.16f, 0.16f, 0.08f}},
        {Shape::Box, Paint::Accent, {0, 0.34f, 0}, {2.02f, 0.08f, 4.0f}},
        {Shape::Box, Paint::Chrome, {0, 0.38f, 2.56f}, {1.7f, 0.1f, 0.08f}},
        {Shape::Box, Paint::Chrome, {0.6f, 0.2f, 2.54f}, {0.08f, 0.45f, 0.08f}},
        {Shape::Box, Paint::Chrome, {-0.6f, 0.2f, 2.54f}, {0.08f, 0.45f, 0.08f}},
        {Shape::Box, Paint::Trim, {0, 0.0f, 2.47f}, {2.0f, 0.26f, 0.16f}},
        {Shape::Box, Paint::Trim, {0, 0.0f, -2.47f}, {2.0f, 0.22f, 0.14f}},
        {Shape::Box, Paint::HeadLight, {0.66f, 0.55f, 2.46f}, {0.36f, 0.16f, 0.05f}},
        {Shape::Box, Paint::HeadLight, {-0.66f, 0.55f, 2.46f}, {0.36f, 0.16f, 0.05f}},
        {Shape::Box, Paint::TailLight, {0.9f, 0.6f, -2.48f}, {0.12f, 0.32f, 0.05f}},
        {Shape::Box, Paint::TailLight, {-0.9f, 0.6f, -2.48f}, {0.12f, 0.32f, 0.05f}},
        {Shape::Box, Paint::Body, {0.88f, 1.0f, -0.3f}, {0.14f, 0.46f, 0.12f}},
        {Shape::Box, Paint::Body, {-0.88f, 1.0f, -0.3f}, {0.14f, 0.46f, 0.12f}},
        {Shape::Box, Paint::White, {0, 0.5f, -2.48f}, {0.5f, 0.14f, 0.03f}},
    };
    // 10500 N on 1500 kg is 7 N per kg, the lowest of the designs, together with the narrowest
    // steering lock. Sliding rear grip is left at the default 0.62, so with rolling grip at 1.25
    // the step into a slide is smaller than the hatch's.
    d.tuning.mass = 1500.0f;
    d.tuning.engineForce = 10500.0f;
    d.tuning.topSpeedKmh = 150.0f;
    d.tuning.brakeForce = 12000.0f;
    d.tuning.maxSteerDegrees = 28.0f;
    d.tuning.frontGrip = 1.4f;
    d.tuning.rearGrip = 1.25f;
    d.tuning.suspensionRestLength = 0.38f;
    d.tuning.suspensionTravel = 0.28f;
    d.tuning.suspensionStiffness = 30.0f;
    d.tuning.rollInfluence = 0.12f;
    d.tuning.wheelRadius = 0.43f;
    return d;
}

// The engine bay lies behind the cabin, at z -1.4, so damage smoke rises from the tail. The flat
// body hangs low: the collider's underside is at -0.21 and the ground near -0.33, about 0.12 of
// clearance.
CarDesign sports() {
    CarDesign d{"Sports", {0.72f, 0.3f, 0.96f}, {0.1f, 0.1f, 0.12f}, Paint::Trim,      0.33f, 0.32f, 0.93f, 1.4f,
                -1.35f,   {0, 0.14f, 0},        {1.98f, 0.7f, 4.4f}, {0, 0.4f, -1.4f}, {},    {}};
    // The wing's struts run from y 0.31 to 0.73, which buries them in the rear deck (top at 0.35)
    // and in the wing blade (underside at 0.715). Changing the wing's height means changing the
    // struts' length too.
    d.parts = {
        {Shape::Box, Paint::Body, {0, 0.0f, 0}, {1.98f, 0.42f, 4.4f}},
        {Shape::Box, Paint::Body, {0, 0.2f, 1.55f}, {1.9f, 0.14f, 1.4f}, {7, 0, 0}},
        {Shape::Box, Paint::Accent, {0, 0.08f, -0.5f}, {2.0f, 0.2f, 1.6f}},
        {Shape::Box, Paint::Glass, {0, 0.38f, -0.25f}, {1.46f, 0.36f, 1.7f}},
        {Shape::Box, Paint::Body, {0, 0.57f, -0.4f}, {1.4f, 0.06f, 0.95f}},
        {Shape::Box, Paint::Glass, {0, 0.36f, 0.72f}, {1.42f, 0.05f, 0.9f}, {20, 0, 0}},
        {Shape::Box, Paint::Body, {0, 0.27f, -1.6f}, {1.9f, 0.16f, 1.2f}},
        {Shape::Box, Paint::Accent, {0, 0.74f, -1.98f}, {2.0f, 0.05f, 0.46f}},
        {Shape::Box, Paint::Accent, {0.6f, 0.52f, -1.98f}, {0.06f, 0.42f, 0.1f}},
        {Shape::Box, Paint::Accent, {-0.6f, 0.52f, -1.98f}, {0.06f, 0.42f, 0.1f}},
        {Shape::Box, Paint::Body, {1.0f, 0.7f, -1.98f}, {0.04f, 0.22f, 0.5f}},
        {Shape::Box, Paint::Body, {-1.0f, 0.7f, -1.98f}, {0.04f, 0.22f, 0.5f}},
        {Shape::Box, Paint::Trim, {0, -0.12f, 2.2f}, {1.9f, 0.12f, 0.12f}},
        {Shape::Box, Paint::HeadLight, {0.62f, 0.18f, 2.2f}, {0.46f, 0.06f, 0.05f}},
        {Shape::Box, Paint::HeadLight, {-0.62f, 0.18f, 2.2f}, {0.46f, 0.06f, 0.05f}},
        {Shape::Box, Paint::TailLight, {0, 0.2f, -2.21f}, {1.7f, 0.07f, 0.04f}},
        {Shape::Box, Paint::Body, {0.65f, 0.38f, -1.05f}, {0.16f, 0.36f, 0.16f}},
        {Shape::Box, Paint::Body, {-0.65f, 0.38f, -1.05f}, {0.16f, 0.36f, 0.16f}},
        {Shape::Box, Paint::Trim, {0, -0.17f, -2.15f}, {1.7f, 0.12f, 0.32f}},
        {Shape::Cylinder, Paint::Chrome, {0.35f, -0.1f, -2.22f}, {0.14f, 0.2f, 0.14f}, {90, 0, 0}},
        {Shape::Cylinder, Paint::Chrome, {-0.35f, -0.1f, -2.22f}, {0.14f, 0.2f, 0.14f}, {90, 0, 0}},
        {Shape::Box, Paint::White, {0, 0.05f, -2.215f}, {0.5f, 0.12f, 0.03f}},
    };
    // 11000 N on 1000 kg is 11 N per kg, the strongest push of the six. Downforce grows with the
    // square of speed: at the top speed of 205 km/h, about 57 m/s, 2.5 gives roughly 8100 N,
    // against some 4900 N with the default. The short travel and stiff springs suit the low body,
    // which has little room to sink.
    d.tuning.mass = 1000.0f;
    d.tuning.engineForce = 11000.0f;
    d.tuning.topSpeedKmh = 205.0f;
    d.tuning.frontGrip = 1.8f;
    d.tuning.rearGrip = 1.7f;
    d.tuning.driftRearGrip = 0.68f;
    d.tuning.steerRate = 4.5f;
    d.tuning.suspensionRestLength = 0.22f;
    d.tuning.suspensionTravel = 0.14f;
    d.tuning.suspensionStiffness = 55.0f;
    d.tuning.downforce = 2.5f;
    d.tuning.wheelRadius = 0.33f;
    return d;
}

// Much smaller than the others, so its collider is a low box 1.2 wide whose top is at 0.285. The
// driver's head and the wheels lie outside it: the tyres reach 0.62 + 0.15 = 0.77 from the centre
// line, against a half width of 0.6.
CarDesign kart() {
    CarDesign d{"Kart", {1.0f, 0.55f, 0.1f}, {0.2f, 0.82f, 0.95f}, Paint::Accent,    0.26f, 0.3f, 0.62f, 0.78f,
                -0.78f, {0, 0.06f, 0},       {1.2f, 0.45f, 2.2f},  {0, 0.3f, -0.9f}, {},    {}};
    // The driver is part of the bodywork: a cylinder for the torso, a sphere for the helmet and a
    // glass box as visor. The visor reaches z -0.07, just 0.02 in front of the helmet's surface at
    // -0.09, which is what makes it visible.
    d.parts = {
        {Shape::Box, Paint::Trim, {0, -0.12f, 0}, {1.0f, 0.08f, 2.0f}},
        {Shape::Box, Paint::Body, {0, -0.02f, 1.0f}, {0.72f, 0.2f, 0.62f}, {-8, 0, 0}},
        {Shape::Box, Paint::Accent, {0, -0.04f, 1.32f}, {1.32f, 0.08f, 0.12f}},
        {Shape::Box, Paint::Body, {0.5f, -0.02f, 0}, {0.26f, 0.22f, 0.9f}},
        {Shape::Box, Paint::Body, {-0.5f, -0.02f, 0}, {0.26f, 0.22f, 0.9f}},
        {Shape::Box, Paint::Trim, {0, -0.02f, -0.25f}, {0.52f, 0.1f, 0.52f}},
        {Shape::Box, Paint::Trim, {0, 0.16f, -0.52f}, {0.52f, 0.42f, 0.12f}, {-12, 0, 0}},
        {Shape::Cylinder, Paint::Accent, {0, 0.26f, -0.28f}, {0.46f, 0.52f, 0.36f}},
        {Shape::Sphere, Paint::White, {0, 0.7f, -0.3f}, {0.4f, 0.4f, 0.42f}},
        {Shape::Box, Paint::Glass, {0, 0.72f, -0.12f}, {0.3f, 0.12f, 0.1f}},
        {Shape::Cylinder, Paint::Trim, {0, 0.28f, 0.08f}, {0.3f, 0.04f, 0.3f}, {60, 0, 0}},
        {Shape::Box, Paint::Chrome, {0, 0.06f, -0.9f}, {0.5f, 0.3f, 0.36f}},
        {Shape::Cylinder, Paint::Trim, {0.2f, 0.14f, -1.1f}, {0.1f, 0.22f, 0.1f}, {90, 0, 0}},
        {Shape::Box, Paint::Body, {0, 0.48f, -1.05f}, {1.3f, 0.05f, 0.3f}},
        {Shape::Box, Paint::Trim, {0.45f, 0.3f, -1.05f}, {0.05f, 0.34f, 0.08f}},
        {Shape::Box, Paint::Trim, {-0.45f, 0.3f, -1.05f}, {0.05f, 0.34f, 0.08f}},
        {Shape::Box, Paint::TailLight, {0, 0.1f, -1.1f}, {0.22f, 0.07f, 0.04f}},
    };
    // Forces are scaled down with the mass, because the defaults are meant for 900 kg: 4000 N on
    // 450 kg is still 8.9 N per kg. Brake, handbrake and reverse forces are lowered for the same
    // reason. Steering is the widest and quickest of the designs, and the suspension the shortest
    // and stiffest.
    d.tuning.mass = 450.0f;
    d.tuning.engineForce = 4000.0f;
    d.tuning.topSpeedKmh = 135.0f;
    d.tuning.reverseForce = 2000.0f;
    d.tuning.brakeForce = 5000.0f;
    d.tuning.handbrakeForce = 2200.0f;
    d.tuning.maxSteerDegrees = 36.0f;
    d.tuning.steerRate = 5.5f;
    d.tuning.frontGrip = 1.6f;
    d.tuning.rearGrip = 1.45f;
    d.tuning.driftRearGrip = 0.7f;
    d.tuning.suspensionRestLength = 0.16f;
    d.tuning.suspensionTravel = 0.1f;
    d.tuning.suspensionStiffness = 60.0f;
    d.tuning.wheelRadius = 0.26f;
    return d;
}

// The position in this list is the car's number, so reordering it changes which car an index
// means. The designs are built on the first call and live until the program ends, which lets
// callers keep the reference. The index is not checked here; buildCar brings it into range first.
// The list must also match kCarCount: a design too many does not compile, and one too few leaves
// an entry without name or parts.
const CarDesign& design(int index) {
    static const std::array<CarDesign, kCarCount> designs{hatch(), muscle(), rally(), pickup(), sports(), kart()};
    return designs[static_cast<std::size_t>(index)];
}

// Without a default case, a compiler can warn when a new Paint has no colour here. The white after
// the switch is reached only by a value outside the enum.
glm::vec4 colourOf(Paint p, const CarDesign& d) {
    switch (p) {
    case Paint::Body: return {d.body, 1.0f};
    case Paint::Accent: return {d.accent, 1.0f};
    case Paint::Glass: return {kGlass, 1.0f};
    case Paint::Trim: return {kTrim, 1.0f};
    case Paint::Chrome: return {kChrome, 1.0f};
    case Paint::White: return {0.97f, 0.97f, 0.97f, 1.0f};
    case Paint::HeadLight: return {1.0f, 0.97f, 0.82f, 1.0f};
    case Paint::TailLight: return {1.0f, 0.16f, 0.16f, 1.0f};
    case Paint::Amber: return {1.0f, 0.78f, 0.25f, 1.0f};
    }
    return glm::vec4(1.0f);
}

// Decides which of the two meshes a part joins. A new kind of lamp paint has to be listed here as
// well as in colourOf, or it will be shaded like bodywork.
bool glows(Paint p) { return p == Paint::HeadLight || p == Paint::TailLight || p == Paint::Amber; }

// The rightmost factor acts first, so the turns are about x, then y, then z, around the car's
// fixed axes. A positive angle about x lowers the forward edge, which is how the windscreens slope
// at 36 to 42 degrees; 90 about x lays a cylinder along the car, and 90 about z lays it across.
glm::quat rotationOf(glm::vec3 degrees) {
    return glm::angleAxis(glm::radians(degrees.z), glm::vec3(0, 0, 1)) *
           glm::angleAxis(glm::radians(degrees.y), glm::vec3(0, 1, 0)) *
           glm::angleAxis(glm::radians(degrees.x), glm::vec3(1, 0, 0));
}

// Tyre, rim and spokes around an axle along x, so the controller's roll about x turns it.
std::shared_ptr<render::Mesh> wheelMesh(const CarDesign& d) {
    MeshBatch b;
    const float r = d.wheelRadius;
    const float w = d.wheelWidth;
    // Cylinders stand along y; a quarter turn about z lays them along the axle.
    const glm::quat axle = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    b.add(Shape::Cylinder, glm::vec3(0.0f), {2.0f * r, w, 2.0f * r}, {kTyre, 1.0f}, axle);
    // Each layer is 0.02 wider than the one before it, from the tyre at w to the hub at w + 0.06,
    // so rim, spokes and hub show on both faces of the wheel instead of vanishing inside the tyre.
    b.add(Shape::Cylinder, glm::vec3(0.0f), {1.25f * r, w + 0.02f, 1.25f * r}, colourOf(d.rim, d), axle);
    // Each box runs right across the wheel's centre, so three of them, 60 degrees apart, look like
    // six spokes. They reach 0.575 of the radius and so stay within the rim, which ends at 0.625.
    for (int i = 0; i < 3; ++i) {
        const glm::quat spin = glm::angleAxis(glm::radians(60.0f * static_cast<float>(i)), glm::vec3(1, 0, 0));
        b.add(Shape::Box, glm::vec3(0.0f), {w + 0.04f, 1.15f * r, 0.16f * r}, {kTrim, 1.0f}, spin);
    }
    b.add(Shape::Cylinder, glm::vec3(0.0f), {0.42f * r, w + 0.06f, 0.42f * r}, colourOf(d.rim, d), axle);
    return b.take(std::string(d.name) + "-wheel");
}

// Damage smoke, lightest (stage 0) to thickest (stage 4), then the flames of a wreck.
core::GameObject& addFire(core::Engine& e, core::GameObject& car, const CarDesign& d, int index) {
    core::GameObject& fire = e.createObject("Fire", &car);
    fire.transform().setLocalPosition(d.engineBay);
    for (int stage = 0; stage < CarBehavior::kStageCount; ++stage) {
        // Runs from 0 at the first stage to 1 at the last, so the stage count must be more than
        // one. Halfway, at stage 2 of 0 to 4, the grey is 0.475 and the opacity 0.525.
        const float k = static_cast<float>(stage) / static_cast<float>(CarBehavior::kStageCount - 1);
        core::GameObject& smoke = e.createObject("Smoke" + std::to_string(stage), &fire);
        auto& p = smoke.addComponent<render::ParticleEmitter>();
        const float grey = glm::mix(0.85f, 0.1f, k);
        p.startColor = {grey, grey, grey, 0.3f + 0.45f * k};
        p.rate = 6.0f + 12.0f * static_cast<float>(stage);
        p.lifetime = 1.5f + 0.4f * static_cast<float>(stage);
        p.startSize = 0.3f + 0.12f * static_cast<float>(stage);
        p.endSizeScale = 3.5f;
        p.startSpeed = 1.2f + 0.2f * static_cast<float>(stage);
        p.spread = 0.35f;
        // Upward, so the smoke rises; the flames below get a stronger pull the same way.
        p.gravity = {0.0f, 1.0f, 0.0f};
        p.boxSize = {0.6f, 0.2f, 0.6f};
        // Leaves headroom: the thickest stage emits 54 a second for 3.1 seconds, about 167 alive
        // at once. The flames reach about 144 of their 400.
        p.maxParticles = 300;
        // Gives each emitter its own fixed seed: cars 0 to 5 use 100 to 154 for smoke and 160 to
        // 165 for flames. More than six cars would make the two ranges overlap.
        p.seed = static_cast<std::uint32_t>(100 + index * 10 + stage);
        // Smoke and flames start switched off while their parent stays on, so each can be shown by
        // activating that one child.
        smoke.setActive(false);
    }
    core::GameObject& flames = e.createObject("Flames", &fire);
    auto& f = flames.addComponent<render::ParticleEmitter>();
    f.startColor = {1.0f, 0.52f, 0.12f, 0.9f};
    f.additive = true;
    f.rate = 160.0f;
    f.lifetime = 0.9f;
    f.startSize = 0.6f;
    f.endSizeScale = 0.3f;
    f.startSpeed = 3.0f;
    f.spread = 0.7f;
    f.gravity = {0.0f, 2.5f, 0.0f};
    f.boxSize = {1.2f, 0.4f, 1.6f};
    f.maxParticles = 400;
    f.seed = static_cast<std::uint32_t>(160 + index);
    flames.setActive(false);
    return fire;
}

// A bright disc with an arrow, on the minimap's layer only.
void addMarker(core::Engine& e, core::GameObject& car, const CarDesign& d, CarBehavior& behaviour) {
    core::GameObject& marker = e.createObject("Marker", &car);
    marker.setLayer(render::Camera::kMinimapLayer);
    marker.transform().setLocalPosition({0.0f, 2.0f, 0.0f});
    auto disc = render::Material::create(glm::vec4(1.0f));
    // Unlit, so the marker keeps the same brightness on the map whatever the lighting of the
    // level.
    disc->unlit = true;
    marker.addComponent<render::MeshRenderer>(render::Mesh::cylinder(4.2f, 0.1f, 28), disc);
    core::GameObject& arrow = e.createObject("Arrow", &marker);
    arrow.setLayer(render::Camera::kMinimapLayer);
    MeshBatch b;
    // A cone points along y, and the quarter turn about x aims it forward. Its size is given
    // before that turn: 4.6 wide, 5.6 long and 0.1 thick. It sits 0.1 higher than the disc so that
    // it shows on top, in a darkened body colour that ties it to the car.
    b.add(Shape::Cone, {0.0f, 0.1f, 0.4f}, {4.6f, 5.6f, 0.1f}, {d.body * 0.85f, 1.0f},
          glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
    auto paint = render::Material::create(glm::vec4(1.0f));
    paint->unlit = true;
    arrow.addComponent<render::MeshRenderer>(b.take("marker-arrow"), paint);
    behaviour.Marker = marker;
}

}  // namespace

// An index out of range is logged and replaced by car 0, so the caller gets a usable car in any
// case. The hud links may be empty: without a health read-out, the car is built for show.
core::GameObject& buildCar(core::Engine& e, int index, const HudLinks& hud, core::GameObject& parent) {
    if (index < 0 || index >= kCarCount) {
        core::Log::error("SCENE", "there is no car " + std::to_string(index) + "; building car 0 in its place");
        index = 0;
    }
    const CarDesign& d = design(index);
    core::GameObject& car = e.createObject(d.name, &parent);
    // Kept inactive while components and children are added and linked, and returned that way, so
    // the caller decides when the complete car goes live.
    car.setActive(false);

    auto& box = car.addComponent<physics::BoxCollider>();
    box.size = d.colliderSize;
    box.center = d.colliderCentre;
    car.addComponent<physics::RigidBody>();
    auto& controller = car.addComponent<vehicle::VehicleController>();
    controller.tuning = d.tuning;
    // Has to follow the tuning copy, which would otherwise overwrite it. For the hatch it matters:
    // its design says 0.33 but its tuning still holds the default 0.34, and physics must roll on
    // the radius that is drawn.
    controller.tuning.wheelRadius = d.wheelRadius;
    controller.steeringWheel = hud.steeringWheel;
    controller.leftButton = hud.leftButton;
    controller.rightButton = hud.rightButton;
    controller.gasButton = hud.gasButton;
    controller.brakeButton = hud.brakeButton;
    controller.handbrakeButton = hud.handbrakeButton;
    DriftCounter::connect(controller);

    // Body and lights: two meshes, the lights unlit so they read as glowing.
    MeshBatch body;
    MeshBatch lights;
    // The batches carry each part's colour, so one white material serves a whole mesh, however
    // many paints it mixes.
    for (const Part& p : d.parts)
        (glows(p.paint) ? lights : body).add(p.shape, p.centre, p.size, colourOf(p.paint, d), rotationOf(p.degrees));
    core::GameObject& bodyObject = e.createObject("Body", &car);
    bodyObject.addComponent<render::MeshRenderer>(body.take(std::string(d.name) + "-body"),
                                                  render::Material::create(glm::vec4(1.0f)));
    // A design without lamps gets no Lights object instead of one with an empty mesh.
    if (!lights.empty()) {
        auto glow = render::Material::create(glm::vec4(1.0f));
        glow->unlit = true;
        core::GameObject& lightObject = e.createObject("Lights", &car);
        lightObject.addComponent<render::MeshRenderer>(lights.take(std::string(d.name) + "-lights"), glow);
    }

    // A soft shadow under the car keeps it on the ground.
    core::GameObject& shadow = e.createObject("Shadow", &car);
    // Placed 0.05 above the expected ground level so that the two surfaces do not fight; for the
    // hatch that is y -0.28.
    shadow.transform().setLocalPosition({0.0f, -d.wheelRadius + 0.05f, 0.0f});
    auto dark = render::Material::create(glm::vec4(0.0f, 0.0f, 0.05f, 0.55f));
    dark->transparent = true;
    dark->unlit = true;
    dark->texture = IconPainter::shadow();
    // Wider and longer than the collider, so the soft edge shows around the car: 2.58 by 4.81 for
    // the hatch.
    shadow.addComponent<render::MeshRenderer>(render::Mesh::plane(d.colliderSize.x * 1.5f, d.colliderSize.z * 1.3f, 1),
                                              dark);

    // One mesh and one material are shared by the four wheels, so changing either changes them
    // all.
    auto tyres = wheelMesh(d);
    auto rubber = render::Material::create(glm::vec4(1.0f));
    // Names and positions are matched by index, and the car's left is +x, so the left wheels have
    // positive x. Reorder one list and the other must follow.
    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    const glm::vec3 at[4] = {
        {d.track, 0, d.front}, {-d.track, 0, d.front}, {d.track, 0, d.rear}, {-d.track, 0, d.rear}};
    for (int w = 0; w < 4; ++w) {
        core::GameObject& wheel = e.createObject(names[w], &car);
        wheel.transform().setLocalPosition(at[w]);
        wheel.addComponent<render::MeshRenderer>(tyres, rubber);
    }

    car.addComponent<Levels>();
    auto& behaviour = car.addComponent<CarBehavior>();
    behaviour.driftText = hud.driftText;
    behaviour.flagText = hud.flagText;
    behaviour.checkpointtext = hud.checkpointText;
    behaviour.driftCount = hud.driftCount;
    behaviour.health = hud.health;
    behaviour.Drift_objective = hud.driftObjective;
    behaviour.flag_objective = hud.flagObjective;
    behaviour.Check_objective = hud.checkObjective;
    behaviour.Fire = addFire(e, car, d, index);
    // Wall damage when no level is chosen; a level's own figure replaces it.
    behaviour.healthval = 7;
    addMarker(e, car, d, behaviour);
    car.addComponent<CarRespawn>();
    // Only a car driven in a level (one with the level's read-outs) is heard; the garage takes
    // its show car's looks alone. After CarBehavior, so its counts are in when it listens.
    if (hud.health) car.addComponent<CarSounds>();
    return car;
}
