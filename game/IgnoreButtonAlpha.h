#pragma once

#include "platform/core/SceneRefCheck.h"
#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"
#include "platform/ui/Image.h"

#include <string>
#include <string_view>

// Shapes a button's hit area to its picture: taps on pixels with alpha below 0.5 fall through
// to whatever lies behind it.
class IgnoreButtonAlpha : public core::ScriptOf<IgnoreButtonAlpha> {
public:
    static constexpr std::string_view kClassName = "IgnoreButtonAlpha";

    static constexpr float kMinimumAlpha = 0.5f;

    // The Image of this object, taken at start.
    core::Ref<ui::Image> image;

protected:
    void onStart() override;

private:
    SceneRefCheck refs_{std::string(kClassName)};
};
