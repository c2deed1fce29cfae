#pragma once

#include "platform/audio/Decoder.h"
#include "platform/audio/OpenFile.h"
#include "platform/audio/TrackTags.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace audio {

// A playable track: its name and format, and where its encoded data lives (a file, or bytes
// shared with whoever downloaded them). Decodes on demand; the decoded track is never held.
class AudioClip {
public:
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;
    // Detect reads the format from the first bytes. A forced format rejects data of any other
    // kind ("not MP3 audio: ...") instead of trying the other decoder on it.
    enum class Format { Detect, Mp3, Wav };

    // Null, with the reason logged (and in `error` when given), when the data is unreadable.
    static std::shared_ptr<AudioClip> fromFile(const std::string& path, std::string* error = nullptr);
    static std::shared_ptr<AudioClip> fromBytes(std::string name, Bytes bytes, std::string* error = nullptr);
    static std::shared_ptr<AudioClip> fromFile(const std::string& path, Format format, std::string* error = nullptr);
    static std::shared_ptr<AudioClip> fromBytes(std::string name, Bytes bytes, Format format,
                                                std::string* error = nullptr);

    const std::string& name() const { return name_; }
    // Title, artist and cover picture from the track's own tags, read at load.
    const TrackTags& tags() const { return tags_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    // The length found at load, until a playback decodes the track to its real end and finds
    // another (a stream that changes format, a file that changed since): from then on that one.
    std::uint64_t lengthFrames() const;
    double lengthSeconds() const;
    // Main thread. What a playback found decoding the track to its real end; 0 is ignored. A
    // playback that started after a seek counts only until one from the start has been seen:
    // in a stream that changes format, seeks land only near where they aim.
    void learnLength(std::uint64_t frames, bool fromStart);

    // The clip's file opened now, for a playback to decode from: it keeps reading even when the
    // file is deleted or replaced later. Null for a clip of bytes, and with `error` set when the
    // file cannot be opened. Clips hold no descriptor of their own.
    std::shared_ptr<const OpenFile> openFile(std::string& error) const;
    // A fresh decoder at the start of the track; null with `error` set if that fails now. It
    // reuses the length found at load, so that playback never scans a track again. It reads
    // `file` when given (from openFile), else the clip's bytes or its path.
    std::unique_ptr<Decoder> openDecoder(std::string& error) const;
    std::unique_ptr<Decoder> openDecoder(const std::shared_ptr<const OpenFile>& file, std::string& error) const;

private:
    AudioClip() = default;
    static std::shared_ptr<AudioClip> fromDecoder(std::unique_ptr<Decoder> decoder, std::string name,
                                                  const std::string& reason, std::string* error);

    std::string name_;
    TrackTags tags_;
    std::string path_;
    Bytes bytes_;
    Format format_ = Format::Detect;  // as resolved at load, so later decoders open the same way
    int channels_ = 0;
    int sampleRate_ = 0;
    std::uint64_t frames_ = 0;
    std::atomic<std::uint64_t> learnedFrames_{0};
    bool learnedFromStart_ = false;  // main thread
};

}  // namespace audio
