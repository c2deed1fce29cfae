#pragma once

#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"

#include <memory>
#include <string_view>

namespace render {
class Environment;
class Material;
}  // namespace render

// Tints the garage for the world the player is about to drive in, every frame while the
// garage is shown: that world's day sky, a floor of its ground melting into the horizon. Before
// any choice the garage keeps the menu's dusk.
class GarageMood : public core::ScriptOf<GarageMood> {
public:
    static constexpr std::string_view kClassName = "GarageMood";

    core::Ref<render::Environment> environment;
    std::shared_ptr<render::Material> floor;

    // The look applied last, LookTable's index; -1 for the menu's own.
    int shown() const { return shown_; }

protected:
    void onUpdate() override;

private:
    int shown_ = -1;
};
