#pragma once

#include "platform/audio/AudioLoadRequest.h"
#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"
#include "platform/core/Task.h"
#include "platform/core/TaskHandle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class PlayListItem;

// Downloads the audio of streamed playlist entries. It lives on the music object, so the rows
// hold no tasks of their own: a row asks for its entry and shows the progress, the loader waits
// for the whole file and hands it to the player. A row has at most one download; a new one or
// a reset of the row abandons the unfinished one.
class StreamLoader : public core::ScriptOf<StreamLoader> {
public:
    static constexpr std::string_view kClassName = "StreamLoader";

    // Starts downloading the row's entry, one frame from now; plays it on arrival when
    // `isPlayable`.
    void load(PlayListItem& row, bool isPlayable);
    // Stops the row's download task; an unfinished request is cancelled.
    void abandon(const PlayListItem& row);

private:
    struct Download {
        core::Ref<PlayListItem> row;
        core::TaskHandle task;
        std::shared_ptr<audio::AudioLoadRequest> request;
    };

    core::Task loadTask(core::Ref<PlayListItem> row, std::string url, std::int32_t audioType, bool isPlayable);
    Download* downloadOf(const PlayListItem& row);

    std::vector<Download> downloads_;
};
