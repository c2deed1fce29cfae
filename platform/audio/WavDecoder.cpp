/*
 * Decodes audio through libsndfile, from an open file or from bytes in memory. Both sources are
 * reached through a table of callbacks working on a cursor that the decoder owns, and both finish
 * in finishOpen(), which checks the format and records it for later calls. read() and seek() then
 * work in whole frames on the shared handle, so they depend on where the last call left it.
 */
#include "platform/audio/WavDecoder.h"

#include <sndfile.h>

#include <algorithm>

namespace audio {
namespace {

sf_count_t memLength(void* user) {
    auto* c = static_cast<WavDecoder::MemoryCursor*>(user);
    return static_cast<sf_count_t>(c->bytes->size());
}

// SEEK_SET keeps the base at 0. The result is held inside the data: with 100 bytes, SEEK_END and
// -20 gives 80, while +20 gives 100.
sf_count_t memSeek(sf_count_t offset, int whence, void* user) {
    auto* c = static_cast<WavDecoder::MemoryCursor*>(user);
    const auto size = static_cast<sf_count_t>(c->bytes->size());
    sf_count_t base = 0;
    if (whence == SEEK_CUR) base = c->position;
    if (whence == SEEK_END) base = size;
    c->position = std::clamp<sf_count_t>(base + offset, 0, size);
    return c->position;
}

sf_count_t memRead(void* out, sf_count_t count, void* user) {
    auto* c = static_cast<WavDecoder::MemoryCursor*>(user);
    const auto size = static_cast<sf_count_t>(c->bytes->size());
    // With 100 bytes and the cursor at 90, a request for 64 copies 10; at the end it copies 0.
    const sf_count_t n = std::clamp<sf_count_t>(size - c->position, 0, count);
    std::copy_n(c->bytes->data() + c->position, n, static_cast<std::uint8_t*>(out));
    c->position += n;
    return n;
}

// The callback table has a slot for writing, but the handles here are opened with SFM_READ.
sf_count_t memWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t memTell(void* user) { return static_cast<WavDecoder::MemoryCursor*>(user)->position; }

OpenFile::Cursor& fileCursor(void* user) { return *static_cast<OpenFile::Cursor*>(user); }

sf_count_t fileLength(void* user) { return static_cast<sf_count_t>(fileCursor(user).file->size()); }

sf_count_t fileSeek(sf_count_t offset, int whence, void* user) {
    OpenFile::Cursor& c = fileCursor(user);
    const std::int64_t at = c.seek(offset, whence);
    // A refused seek reports the cursor's own position instead of a negative value.
    return at < 0 ? c.position : at;
}

sf_count_t fileRead(void* out, sf_count_t count, void* user) {
    // A negative count becomes 0 first, since the cast to an unsigned type would turn it into a
    // huge size.
    return static_cast<sf_count_t>(
        fileCursor(user).read(out, static_cast<std::size_t>(std::max<sf_count_t>(count, 0))));
}

sf_count_t fileTell(void* user) { return fileCursor(user).position; }

}  // namespace

std::unique_ptr<WavDecoder> WavDecoder::openFile(const std::string& path, std::string& error) {
    auto file = OpenFile::open(path, error);
    return file ? openFile(std::move(file), error) : nullptr;
}

std::unique_ptr<WavDecoder> WavDecoder::openFile(std::shared_ptr<const OpenFile> file, std::string& error) {
    if (!file) {
        error = "no file given";
        return nullptr;
    }
    std::unique_ptr<WavDecoder> d(new WavDecoder());
    // Copied before `file` is moved into the cursor, because the error message below still needs
    // it.
    const std::string path = file->path();
    // libsndfile keeps the raw pointer to this cursor, so it lives on the heap at a fixed address
    // for as long as the decoder does.
    d->fileCursor_ = std::make_unique<OpenFile::Cursor>(OpenFile::Cursor{std::move(file), 0});
    static SF_VIRTUAL_IO io{fileLength, fileSeek, fileRead, memWrite, fileTell};
    SF_INFO info{};
    d->file_ = sf_open_virtual(&io, SFM_READ, &info, d->fileCursor_.get());
    if (!d->file_) {
        // A failed open leaves no handle to ask, and a null handle makes sf_strerror() describe
        // that last failure.
        error = "cannot open '" + path + "': " + sf_strerror(nullptr);
        return nullptr;
    }
    // On failure the destructor of `d` closes the handle.
    if (!d->finishOpen(error)) return nullptr;
    return d;
}

std::unique_ptr<WavDecoder> WavDecoder::openMemory(Bytes bytes, std::string& error) {
    if (!bytes || bytes->empty()) {
        error = "no audio data";
        return nullptr;
    }
    std::unique_ptr<WavDecoder> d(new WavDecoder());
    d->cursor_ = std::make_unique<MemoryCursor>(MemoryCursor{std::move(bytes), 0});
    static SF_VIRTUAL_IO io{memLength, memSeek, memRead, memWrite, memTell};
    SF_INFO info{};
    d->file_ = sf_open_virtual(&io, SFM_READ, &info, d->cursor_.get());
    if (!d->file_) {
        error = std::string("cannot decode audio data: ") + sf_strerror(nullptr);
        return nullptr;
    }
    if (!d->finishOpen(error)) return nullptr;
    return d;
}

bool WavDecoder::finishOpen(std::string& error) {
    // Zeroed first, so if the command fills in nothing the check below rejects the data.
    SF_INFO info{};
    sf_command(file_, SFC_GET_CURRENT_SF_INFO, &info, sizeof info);
    if (info.channels <= 0 || info.samplerate <= 0) {
        error = "audio data has no channels or no sample rate";
        return false;
    }
    // A header whose data never arrived (a cut download) would give a clip that plays nothing.
    if (info.frames <= 0) {
        error = "audio data holds no audio frames";
        return false;
    }
    channels_ = info.channels;
    sampleRate_ = info.samplerate;
    frames_ = static_cast<std::uint64_t>(info.frames);
    // Integer PCM is read as float in [-1, 1), not clipped by a rescale.
    sf_command(file_, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    return true;
}

WavDecoder::~WavDecoder() {
    // Closed in the destructor's body, while the cursor members used by the callbacks still exist.
    if (file_) sf_close(file_);
}

std::size_t WavDecoder::read(float* interleaved, std::size_t frames) {
    if (frames == 0) return 0;
    // Counts frames, not samples: 1024 stereo frames need room for 2048 floats.
    const sf_count_t got = sf_readf_float(file_, interleaved, static_cast<sf_count_t>(frames));
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool WavDecoder::seek(std::uint64_t frame) {
    // A seek to exactly frames_ is allowed and leaves nothing to read. The check also keeps the
    // value within the signed range for the cast below.
    if (frame > frames_) return false;
    return sf_seek(file_, static_cast<sf_count_t>(frame), SEEK_SET) >= 0;
}

}  // namespace audio
