#include "music/StreamLoader.h"

#include "common/CommonUtil.h"
#include "music/MusicPlayer.h"
#include "music/PlayListItem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Wait.h"
#include "platform/storage/DataFileUrl.h"
#include "platform/storage/DataFolder.h"

#include <algorithm>

namespace {

constexpr const char* kTag = "MUSIC";
// How much of the file must have arrived before it plays: all of it.
constexpr float kProgressLimit = 1.0f;

}  // namespace

StreamLoader::Download* StreamLoader::downloadOf(const PlayListItem& row) {
    for (Download& d : downloads_) {
        if (d.row.get() == &row) return &d;
    }
    return nullptr;
}

void StreamLoader::abandon(const PlayListItem& row) {
    Download* d = downloadOf(row);
    if (!d) return;
    engine().tasks().stop(d->task);
    if (d->request && !d->request->isDone()) d->request->cancel();
}

void StreamLoader::load(PlayListItem& row, bool isPlayable) {
    if (Download* d = downloadOf(row)) {
        engine().tasks().stop(d->task);
        if (d->request) d->request->cancel();
    }
    // Rows that are gone and downloads that ended leave the list.
    std::erase_if(downloads_, [](const Download& d) { return !d.row.get() || d.task.finished(); });
    MusicPlayer::MusicClip* e = row.entry();
    if (!e) return;
    // The task waits a frame before its first step, so the download is listed before it runs.
    downloads_.push_back({row, startTask(loadTask(row, e->url, e->audioType, isPlayable)), nullptr});
}

core::Task StreamLoader::loadTask(core::Ref<PlayListItem> rowRef, std::string url, std::int32_t audioType,
                                  bool isPlayable) {
    co_await core::Wait::nextFrame();
    PlayListItem* row = rowRef.get();
    if (!row || url.empty()) co_return;
    // A stream from a file follows the same rule as a stored track: only our own copies.
    if (std::string why;
        storage::DataFileUrl::isFileUrl(url) &&
        !storage::DataFileUrl::check(storage::DataFolder::of(engine()), url, storage::DataFileUrl::Use::Open, &why)) {
        core::Log::warning(kTag, "not streaming '" + url + "': " + why);
        row->ResetAttributes();
        row->ShowCannotPlay();
        co_return;
    }
    core::Log::info(kTag, "Streaming new Audio Clip");
    row->ShowStreaming();
    const std::shared_ptr<audio::AudioLoadRequest> request =
        audio::AudioLoadRequest::start(engine().mainThread(), url, audioType);
    if (Download* d = downloadOf(*row)) d->request = request;
    PlayListItem::www = request;
    // The whole file arrives before anything plays.
    while (!request->isDone() && request->progress() < kProgressLimit) {
        co_await core::Wait::nextFrame();
        if (!rowRef.get()) co_return;
    }
    // Decoding checks the data after its last byte has arrived.
    if (!request->isDone()) co_await core::Wait::request(request);
    row = rowRef.get();
    if (!row) co_return;
    if (!request->error().empty()) {
        row->ResetAttributes();
        core::Log::info(kTag, request->error());
        co_return;
    }
    std::shared_ptr<audio::AudioClip> clip = request->clip();
    MusicPlayer::MusicClip* e = row->entry();
    MusicPlayer* player = MusicPlayer::instance.get();
    if (!e || !player || !clip) {
        row->ResetAttributes();
        co_return;
    }
    e->audioClip = clip;
    row->ResetAttributes();
    if (audio::AudioSource* source = player->audioSource.get()) source->setClip(clip);
    player->SetAudioClip(clip);
    player->SetUpTotalTime();
    if (isPlayable) player->PlayAudioClip();
    row->learnLength(CommonUtil::TimeToString(static_cast<float>(clip->lengthSeconds())));
}
