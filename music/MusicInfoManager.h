#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Bindings.h"
#include "platform/core/ScriptOf.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <memory>
#include <string_view>

// The now-playing panel ("Music Info"): cover art and title of the set-up track. Its "Toggle"
// animation calls SetMusicInfo at the moment the content should change.
class MusicInfoManager : public core::ScriptOf<MusicInfoManager> {
public:
    static constexpr std::string_view kClassName = "MusicInfoManager";
    static void bind(core::Bindings& b) { b.add("SetMusicInfo", &MusicInfoManager::SetMusicInfo); }

    core::Ref<ui::Image> musicIcon;
    core::Ref<ui::Text> musicName;
    // Empty: the controller on this object.
    core::Ref<ui::Animator> musicInfoAnimator;
    std::shared_ptr<ui::Sprite> emptyArt;

    void SetMusicInfo();

protected:
    void onStart() override;

private:
    void ApplyInfo(std::int32_t index);
};
