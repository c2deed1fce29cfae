#include "platform/audio/AudioClip.h"

#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/WavDecoder.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cstring>
#include <fstream>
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

bool fileLooksLikeContainer(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::uint8_t head[4] = {};
    in.read(reinterpret_cast<char*>(head), 4);
    return looksLikeContainer(head, static_cast<std::size_t>(in.gcount()));
}

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::unique_ptr<Decoder> openPath(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "no file name given";
        return nullptr;
    }
    if (!std::ifstream(path, std::ios::binary)) {
        error = "cannot open '" + path + "': no such file";
        return nullptr;
    }
    if (fileLooksLikeContainer(path)) return WavDecoder::openFile(path, error);
    return Mp3Decoder::openFile(path, error);
}

std::unique_ptr<Decoder> openBytes(const AudioClip::Bytes& bytes, std::string& error) {
    if (!bytes || bytes->empty()) {
        error = "no audio data";
        return nullptr;
    }
    if (looksLikeContainer(bytes->data(), bytes->size())) return WavDecoder::openMemory(bytes, error);
    return Mp3Decoder::openMemory(bytes, error);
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
    std::string reason;
    auto clip = fromDecoder(openPath(path, reason), baseName(path), reason, error);
    if (clip) clip->path_ = path;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::fromBytes(std::string name, Bytes bytes, std::string* error) {
    std::string reason;
    auto clip = fromDecoder(openBytes(bytes, reason), std::move(name), reason, error);
    if (clip) clip->bytes_ = std::move(bytes);
    return clip;
}

double AudioClip::lengthSeconds() const {
    return sampleRate_ > 0 ? static_cast<double>(frames_) / sampleRate_ : 0.0;
}

std::unique_ptr<Decoder> AudioClip::openDecoder(std::string& error) const {
    return bytes_ ? openBytes(bytes_, error) : openPath(path_, error);
}

}  // namespace audio
