/*
 * Checks that settings are looked up per engine, that changing one engine's leaves another's at
 * the defaults, and that provided settings stand in only until withdrawn.
 */
#include "platform/core/Engine.h"
#include "platform/vehicle/VehicleSettings.h"

#include <gtest/gtest.h>

namespace {

using vehicle::ControlMode;
using vehicle::VehicleSettings;

TEST(VehicleSettingsTest, EachEngineKeepsItsOwnUntilSomeAreProvided) {
    core::Engine one;
    core::Engine two;
    EXPECT_EQ(&VehicleSettings::of(one), &VehicleSettings::of(one));
    EXPECT_NE(&VehicleSettings::of(one), &VehicleSettings::of(two));

    VehicleSettings::of(one).cycleMode();
    VehicleSettings::of(one).fixedStep = 0.01;
    EXPECT_EQ(VehicleSettings::of(one).mode(), ControlMode::SteeringWheel);
    EXPECT_EQ(VehicleSettings::of(two).mode(), ControlMode::Buttons);
    EXPECT_DOUBLE_EQ(VehicleSettings::of(two).fixedStep, 0.02);

    VehicleSettings provided;
    provided.setMode(ControlMode::Tilt);
    // The engine hands back this very object, not a copy, so it must live until it is withdrawn.
    two.provide<VehicleSettings>(provided);
    EXPECT_EQ(&VehicleSettings::of(two), &provided);
    // Providing settings to one engine leaves the other's mode alone.
    EXPECT_EQ(VehicleSettings::of(one).mode(), ControlMode::SteeringWheel);
    two.withdraw<VehicleSettings>(provided);
    // The engine's own come back as they were left.
    EXPECT_EQ(VehicleSettings::of(two).mode(), ControlMode::Buttons);
}

}  // namespace
