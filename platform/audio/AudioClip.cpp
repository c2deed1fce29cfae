#include "platform/audio/AudioClip.h"

#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/TagReader.h"
#include "platform/audio/WavDecoder.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace audio {
namespace {

// Container files name themselves in their first bytes; anything else is taken as MP3.
bool looksLikeContainer(const std::uint8_t* head, std::size_t size) {
    if (size < 4) return false;
    for (const char* magic : {"RIFF", "RF64", "RIFX", "FORM", "fLaC", "OggS"}) {
        if (std::memcmp(head, magic, 4) == 0) return true;
    }
    return false;
}

// A forced WAV must say so in its header; libsndfile would open MP3, FLAC or AIFF data too.
bool looksLikeWav(const std::uint8_t* head, std::size_t size) {
    if (size < 12 || std::memcmp(head + 8, "WAVE", 4) != 0) return false;
    for (const char* magic : {"RIFF", "RF64", "RIFX"}) {
        if (std::memcmp(head, magic, 4) == 0) return true;
    }
    return false;
}

constexpr std::size_t kHeadBytes = 12;

std::vector<std::uint8_t> fileHead(const OpenFile& file) {
    std::vector<std::uint8_t> head(kHeadBytes);
    head.resize(file.readAt(0, head.data(), head.size()));
    return head;
}

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

using Format = AudioClip::Format;

// Resolves Detect to the decoder the head bytes call for. A forced format whose head bytes
// belong to another kind fails here, so that PCM or a container is never fed to the MP3
// decoder's resync (which could lock onto noise) and MP3 never reaches libsndfile.
bool resolveFormat(Format& format, const std::uint8_t* head, std::size_t size, std::string& error) {
    if (format == Format::Detect) {
        format = looksLikeContainer(head, size) ? Format::Wav : Format::Mp3;
        return true;
    }
    if (format == Format::Mp3 && looksLikeContainer(head, size)) {
        error = "not MP3 audio: the data is a '" + std::string(head, head + 4) + "' container";
        return false;
    }
    if (format == Format::Wav && !looksLikeWav(head, size)) {
        error = "not WAV audio: no RIFF/WAVE header";
        return false;
    }
    return true;
}

// `knownFrames`: the length an earlier open found, or 0. It spares an MP3 without a length tag
// a second scan of the whole track.
// `playedFrames`: the length a playback to the real end found, or 0; seeks may go that far.
std::unique_ptr<Decoder> openFileAs(std::shared_ptr<const OpenFile> file, Format format, std::uint64_t knownFrames,
                                    std::string& error, std::uint64_t playedFrames = 0) {
    if (format == Format::Wav) return WavDecoder::openFile(std::move(file), error);
    return Mp3Decoder::openFile(std::move(file), error,
                                Mp3Decoder::Options{.knownFrames = knownFrames, .playedFrames = playedFrames});
}

std::unique_ptr<Decoder> openBytesAs(const AudioClip::Bytes& bytes, Format format, std::uint64_t knownFrames,
                                     std::string& error, std::uint64_t playedFrames = 0) {
    if (format == Format::Wav) return WavDecoder::openMemory(bytes, error);
    return Mp3Decoder::openMemory(bytes, error,
                                  Mp3Decoder::Options{.knownFrames = knownFrames, .playedFrames = playedFrames});
}

// A forced format names itself in the decoder's complaint.
std::unique_ptr<Decoder> labelled(std::unique_ptr<Decoder> decoder, bool forced, Format format, std::string& error) {
    if (!decoder && forced) error = (format == Format::Wav ? "not WAV audio: " : "not MP3 audio: ") + error;
    return decoder;
}

std::unique_ptr<Decoder> openPath(const std::string& path, Format& format, std::string& error) {
    auto file = OpenFile::open(path, error);
    if (!file) return nullptr;
    const bool forced = format != Format::Detect;
    const auto head = fileHead(*file);
    if (!resolveFormat(format, head.data(), head.size(), error)) return nullptr;
    return labelled(openFileAs(std::move(file), format, 0, error), forced, format, error);
}

std::unique_ptr<Decoder> openBytes(const AudioClip::Bytes& bytes, Format& format, std::string& error) {
    if (!bytes || bytes->empty()) {
        error = "no audio data";
        return nullptr;
    }
    const bool forced = format != Format::Detect;
    if (!resolveFormat(format, bytes->data(), bytes->size(), error)) return nullptr;
    return labelled(openBytesAs(bytes, format, 0, error), forced, format, error);
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::fromDecoder(std::unique_ptr<Decoder> decoder, std::string name,
                                                  const std::string& reason, std::string* error) {
    if (!decoder) {
        core::Log::error("AUDIO", "cannot load clip '" + name + "': " + reason);
        if (error) *error = reason;
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->channels_ = decoder->channels();
    clip->sampleRate_ = decoder->sampleRate();
    clip->frames_ = decoder->lengthFrames();
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::fromFile(const std::string& path, std::string* error) {
    return fromFile(path, Format::Detect, error);
}

std::shared_ptr<AudioClip> AudioClip::fromBytes(std::string name, Bytes bytes, std::string* error) {
    return fromBytes(std::move(name), std::move(bytes), Format::Detect, error);
}

std::shared_ptr<AudioClip> AudioClip::fromFile(const std::string& path, Format format, std::string* error) {
    std::string reason;
    auto clip = fromDecoder(openPath(path, format, reason), baseName(path), reason, error);
    if (clip) {
        clip->path_ = path;
        clip->format_ = format;
        std::string unused;
        if (auto file = OpenFile::open(path, unused))
            clip->tags_ = format == Format::Wav ? TagReader::readWav(*file) : TagReader::readMp3(*file);
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::fromBytes(std::string name, Bytes bytes, Format format, std::string* error) {
    std::string reason;
    auto clip = fromDecoder(openBytes(bytes, format, reason), std::move(name), reason, error);
    if (clip) {
        clip->bytes_ = std::move(bytes);
        clip->format_ = format;
        clip->tags_ = format == Format::Wav ? TagReader::readWav(clip->bytes_) : TagReader::readMp3(clip->bytes_);
    }
    return clip;
}

std::uint64_t AudioClip::lengthFrames() const {
    const std::uint64_t learned = learnedFrames_.load(std::memory_order_relaxed);
    return learned > 0 ? learned : frames_;
}

double AudioClip::lengthSeconds() const {
    return sampleRate_ > 0 ? static_cast<double>(lengthFrames()) / sampleRate_ : 0.0;
}

void AudioClip::learnLength(std::uint64_t frames, bool fromStart) {
    if (frames == 0 || (learnedFromStart_ && !fromStart)) return;
    learnedFrames_.store(frames, std::memory_order_relaxed);
    learnedFromStart_ = learnedFromStart_ || fromStart;
}

std::shared_ptr<const OpenFile> AudioClip::openFile(std::string& error) const {
    if (bytes_) return nullptr;
    return OpenFile::open(path_, error);
}

std::unique_ptr<Decoder> AudioClip::openDecoder(std::string& error) const { return openDecoder(nullptr, error); }

// The decoders get the length found at load, so a scanned stream is scanned the same way again;
// a learned length only lets their seeks go as far as the sound does.
std::unique_ptr<Decoder> AudioClip::openDecoder(const std::shared_ptr<const OpenFile>& file, std::string& error) const {
    const std::uint64_t played = learnedFrames_.load(std::memory_order_relaxed);
    if (bytes_) return openBytesAs(bytes_, format_, frames_, error, played);
    if (file) return openFileAs(file, format_, frames_, error, played);
    auto opened = OpenFile::open(path_, error);
    return opened ? openFileAs(std::move(opened), format_, frames_, error, played) : nullptr;
}

}  // namespace audio
