/*
 * Puts unusable tuning numbers back to their defaults and reports which ones it changed. A table
 * pairs each field's name with a pointer to the member, so one loop in repair() can check, reset
 * and name them without code for each field. The check covers only what cannot be used at all,
 * NaN, infinity and unwanted negatives, and sets no upper limits.
 */
#include "platform/vehicle/VehicleTuning.h"

#include <cmath>
#include <string_view>

namespace vehicle {

namespace {

struct Field {
    std::string_view name;
    // A pointer to the member, not to a value: it needs an object, so the same entry reads both
    // the tuning under repair and the defaults.
    float VehicleTuning::*value;
};

// A field that is not listed here is never checked, so a new float in VehicleTuning needs its own
// entry.
const Field kFields[] = {
    {"mass", &VehicleTuning::mass},
    {"centerOfMassHeight", &VehicleTuning::centerOfMassHeight},
    {"bodyFriction", &VehicleTuning::bodyFriction},
    {"angularDamping", &VehicleTuning::angularDamping},
    {"engineForce", &VehicleTuning::engineForce},
    {"topSpeedKmh", &VehicleTuning::topSpeedKmh},
    {"frontDriveShare", &VehicleTuning::frontDriveShare},
    {"reverseForce", &VehicleTuning::reverseForce},
    {"reverseTopSpeedKmh", &VehicleTuning::reverseTopSpeedKmh},
    {"brakeForce", &VehicleTuning::brakeForce},
    {"handbrakeForce", &VehicleTuning::handbrakeForce},
    {"rollingResistance", &VehicleTuning::rollingResistance},
    {"drag", &VehicleTuning::drag},
    {"maxSteerDegrees", &VehicleTuning::maxSteerDegrees},
    {"highSpeedSteerDegrees", &VehicleTuning::highSpeedSteerDegrees},
    {"steerFadeSpeedKmh", &VehicleTuning::steerFadeSpeedKmh},
    {"steerRate", &VehicleTuning::steerRate},
    {"steerReturnRate", &VehicleTuning::steerReturnRate},
    {"digitalSteer", &VehicleTuning::digitalSteer},
    {"counterSteerAssist", &VehicleTuning::counterSteerAssist},
    {"driftSteerAllowance", &VehicleTuning::driftSteerAllowance},
    {"ackermann", &VehicleTuning::ackermann},
    {"wheelRadius", &VehicleTuning::wheelRadius},
    {"suspensionRestLength", &VehicleTuning::suspensionRestLength},
    {"suspensionTravel", &VehicleTuning::suspensionTravel},
    {"suspensionStiffness", &VehicleTuning::suspensionStiffness},
    {"dampingCompression", &VehicleTuning::dampingCompression},
    {"dampingRelaxation", &VehicleTuning::dampingRelaxation},
    {"rollInfluence", &VehicleTuning::rollInfluence},
    {"frontGrip", &VehicleTuning::frontGrip},
    {"rearGrip", &VehicleTuning::rearGrip},
    {"driftRearGrip", &VehicleTuning::driftRearGrip},
    {"handbrakeRearGrip", &VehicleTuning::handbrakeRearGrip},
    {"gripRecovery", &VehicleTuning::gripRecovery},
    {"driftEntrySteer", &VehicleTuning::driftEntrySteer},
    {"driftEntrySpeedKmh", &VehicleTuning::driftEntrySpeedKmh},
    {"driftExitDegrees", &VehicleTuning::driftExitDegrees},
    {"driftBoost", &VehicleTuning::driftBoost},
    {"downforce", &VehicleTuning::downforce},
    {"antiRoll", &VehicleTuning::antiRoll},
    {"maxSlipDegrees", &VehicleTuning::maxSlipDegrees},
    {"slipLimiterStrength", &VehicleTuning::slipLimiterStrength},
    {"uprightDegrees", &VehicleTuning::uprightDegrees},
    {"uprightStrength", &VehicleTuning::uprightStrength},
};

}  // namespace

// Changes the tuning in place and returns the names in table order; an empty list means nothing
// was touched.
std::vector<std::string> VehicleTuning::repair() {
    static const VehicleTuning defaults;
    std::vector<std::string> fixed;
    for (const Field& f : kFields) {
        float& v = this->*f.value;
        // The centre of mass may lie below the origin it is measured from, so a height of -0.3 is
        // kept, while a mass of -5 goes back to the default.
        const bool mayBeNegative = f.value == &VehicleTuning::centerOfMassHeight;
        // Zero passes, so code that can't work with a zero needs its own floor, as VehicleRig has
        // for the wheel radius.
        if (std::isfinite(v) && (mayBeNegative || v >= 0.0f)) continue;
        v = defaults.*f.value;
        fixed.emplace_back(f.name);
    }
    return fixed;
}

}  // namespace vehicle
