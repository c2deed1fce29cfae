#include "platform/audio/MixRecorder.h"

#include "platform/core/Log.h"

#include <sndfile.h>

#include <algorithm>
#include <string>

namespace audio {
namespace {

// libsndfile's words, without its "System error : " lead and its full stop, to fit in a line.
std::string reason(const char* text) {
    std::string r = text ? text : "unknown error";
    const std::string lead = "System error : ";
    if (r.rfind(lead, 0) == 0) r.erase(0, lead.size());
    while (!r.empty() && (r.back() == '.' || r.back() == ' ')) r.pop_back();
    return r;
}

}  // namespace

std::unique_ptr<MixRecorder> MixRecorder::create(const std::filesystem::path& path, int sampleRate, int channels,
                                                 std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "cannot record the sound to " + path.string() + ": it is a folder";
        return nullptr;
    }
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    // Float keeps the mix exactly as it was played, peaks and all.
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        error = "cannot record the sound to " + path.string() + ": " + reason(sf_strerror(nullptr));
        return nullptr;
    }
    return std::unique_ptr<MixRecorder>(new MixRecorder(file, path, sampleRate, channels));
}

MixRecorder::MixRecorder(sf_private_tag* file, std::filesystem::path path, int sampleRate, int channels)
    : file_(file), path_(std::move(path)), sampleRate_(sampleRate), channels_(channels) {
    chunk_.resize(8192 * static_cast<std::size_t>(channels_));
}

MixRecorder::~MixRecorder() {
    drain();
    // Closing writes the final sizes into the header.
    sf_close(file_);
    std::string line = "recorded " + std::to_string(framesWritten_) + " frames of sound to " + path_.string();
    if (samplesDropped() > 0) line += " (" + std::to_string(samplesDropped()) + " samples lost where it fell behind)";
    core::Log::info("AUDIO", line);
}

void MixRecorder::capture(const float* samples, std::size_t count) {
    const std::size_t stored = ring_.push(samples, count);
    if (stored < count) dropped_.fetch_add(count - stored, std::memory_order_relaxed);
}

void MixRecorder::drain() {
    const auto ch = static_cast<std::size_t>(channels_);
    for (;;) {
        // Whole frames only, so a frame is never split across two writes.
        const std::size_t want = std::min(chunk_.size(), ring_.size() / ch * ch);
        if (want == 0) break;
        const std::size_t got = ring_.pop(chunk_.data(), want);
        if (failed_) continue;  // keep the ring empty, write nothing
        const auto frames = static_cast<sf_count_t>(got / ch);
        const sf_count_t written = sf_writef_float(file_, chunk_.data(), frames);
        framesWritten_ += static_cast<std::uint64_t>(std::max<sf_count_t>(written, 0));
        framesSinceSync_ += static_cast<std::uint64_t>(std::max<sf_count_t>(written, 0));
        if (written != frames) {
            failed_ = true;
            core::Log::warning("AUDIO", "recording the sound to " + path_.string() +
                                            " stopped, a write failed: " + reason(sf_strerror(file_)));
        }
    }
    // Now and then the header catches up, so a run that dies still leaves a readable file.
    if (!failed_ && framesSinceSync_ >= static_cast<std::uint64_t>(sampleRate_)) {
        sf_command(file_, SFC_UPDATE_HEADER_NOW, nullptr, 0);
        framesSinceSync_ = 0;
    }
    if (!warnedDropped_ && samplesDropped() > 0) {
        warnedDropped_ = true;
        core::Log::warning("AUDIO", "the recording of the sound to " + path_.string() +
                                        " fell behind and lost some of it; it goes on with gaps");
    }
}

}  // namespace audio
