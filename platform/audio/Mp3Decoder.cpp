#include "platform/audio/Mp3Decoder.h"

#include <mpg123.h>

#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace audio {
namespace {

mpg123_ssize_t memRead(void* user, void* out, size_t count) {
    auto* c = static_cast<Mp3Decoder::MemoryCursor*>(user);
    const auto size = static_cast<std::int64_t>(c->bytes->size());
    const std::int64_t n = std::clamp<std::int64_t>(size - c->position, 0, static_cast<std::int64_t>(count));
    std::copy_n(c->bytes->data() + c->position, n, static_cast<std::uint8_t*>(out));
    c->position += n;
    return static_cast<mpg123_ssize_t>(n);
}

off_t memSeek(void* user, off_t offset, int whence) {
    auto* c = static_cast<Mp3Decoder::MemoryCursor*>(user);
    const auto size = static_cast<std::int64_t>(c->bytes->size());
    std::int64_t base = 0;
    if (whence == SEEK_CUR) base = c->position;
    if (whence == SEEK_END) base = size;
    const std::int64_t target = base + offset;
    if (target < 0 || target > size) return -1;
    c->position = target;
    return static_cast<off_t>(target);
}

}  // namespace

bool Mp3Decoder::create(std::string& error) {
    // Needed once by older library versions; harmless on newer ones.
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
    int err = MPG123_OK;
    handle_ = mpg123_new(nullptr, &err);
    if (!handle_) {
        error = std::string("mp3 decoder: ") + mpg123_plain_strerror(err);
        return false;
    }
    mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_FORCE_FLOAT | MPG123_QUIET, 0);
    // Only resync within a short window: junk data is rejected instead of decoded into noise.
    mpg123_param(handle_, MPG123_RESYNC_LIMIT, 2048, 0);
    // After a seek, layer III frames borrow bits from earlier ones; the default warm-up is too
    // short for LAME's bit reservoir and the first frame after the seek comes out silent.
    mpg123_param(handle_, MPG123_PREFRAMES, 12, 0);
    return true;
}

std::unique_ptr<Mp3Decoder> Mp3Decoder::openFile(const std::string& path, std::string& error) {
    std::unique_ptr<Mp3Decoder> d(new Mp3Decoder());
    if (!d->create(error)) return nullptr;
    if (mpg123_open(d->handle_, path.c_str()) != MPG123_OK) {
        error = "cannot open '" + path + "': " + mpg123_strerror(d->handle_);
        return nullptr;
    }
    if (!d->finishOpen(error)) return nullptr;
    return d;
}

std::unique_ptr<Mp3Decoder> Mp3Decoder::openMemory(Bytes bytes, std::string& error) {
    if (!bytes || bytes->empty()) {
        error = "no audio data";
        return nullptr;
    }
    std::unique_ptr<Mp3Decoder> d(new Mp3Decoder());
    if (!d->create(error)) return nullptr;
    d->cursor_ = std::make_unique<MemoryCursor>(MemoryCursor{std::move(bytes), 0});
    if (mpg123_replace_reader_handle(d->handle_, memRead, memSeek, nullptr) != MPG123_OK ||
        mpg123_open_handle(d->handle_, d->cursor_.get()) != MPG123_OK) {
        error = std::string("cannot decode mp3 data: ") + mpg123_strerror(d->handle_);
        return nullptr;
    }
    if (!d->finishOpen(error)) return nullptr;
    return d;
}

bool Mp3Decoder::finishOpen(std::string& error) {
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_scan(handle_) != MPG123_OK ||
        mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
        channels <= 0) {
        error = std::string("not decodable as mp3: ") + mpg123_strerror(handle_);
        return false;
    }
    const off_t length = mpg123_length(handle_);
    if (length <= 0) {
        error = "mp3 data holds no audio frames";
        return false;
    }
    channels_ = channels;
    sampleRate_ = static_cast<int>(rate);
    frames_ = static_cast<std::uint64_t>(length);
    return true;
}

Mp3Decoder::~Mp3Decoder() {
    if (handle_) {
        mpg123_close(handle_);
        mpg123_delete(handle_);
    }
}

std::size_t Mp3Decoder::read(float* interleaved, std::size_t frames) {
    const std::size_t frameBytes = sizeof(float) * static_cast<std::size_t>(channels_);
    auto* out = reinterpret_cast<unsigned char*>(interleaved);
    std::size_t filled = 0;
    const std::size_t wanted = frames * frameBytes;
    while (filled < wanted) {
        size_t done = 0;
        const int rc = mpg123_read(handle_, out + filled, wanted - filled, &done);
        filled += done;
        if (rc == MPG123_NEW_FORMAT || (rc == MPG123_OK && done > 0)) continue;
        break;  // end of track, or an error: what was decoded so far stands
    }
    return filled / frameBytes;
}

bool Mp3Decoder::seek(std::uint64_t frame) {
    if (frame > frames_) return false;
    return mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) >= 0;
}

}  // namespace audio
