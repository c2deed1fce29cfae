#include "platform/audio/Mp3Decoder.h"

#include <mpg123.h>

#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>

namespace audio {

struct Mp3Decoder::Head {
    std::uint64_t size = 0;           // of the whole file or download
    std::uint64_t audioStart = 0;     // after any leading ID3v2 tags
    std::uint64_t tagFrameBytes = 0;  // the Info/Xing frame's size; 0 without one
    std::uint64_t tagFrames = 0;      // the tag's frame count; 0 when it has none
    std::uint64_t tagBytes = 0;       // the tag's stream size; 0 when it has none
    bool id3v1AtEnd = false;
};

namespace {

using Head = Mp3Decoder::Head;
// Up to `count` bytes from `offset`; fewer at the end.
using ReadAt = std::function<std::size_t(std::uint64_t offset, std::uint8_t* out, std::size_t count)>;

std::uint32_t bigEndian32(const std::uint8_t* b) {
    return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}

// Leading ID3v2 tags: "ID3", version, flags, a 28-bit size in 7-bit bytes, then an optional
// footer. Stops at the first thing that is not one.
std::uint64_t skipId3v2(const ReadAt& readAt) {
    std::uint64_t at = 0;
    std::uint8_t b[10];
    for (int tags = 0; tags < 4; ++tags) {
        if (readAt(at, b, sizeof b) < sizeof b || std::memcmp(b, "ID3", 3) != 0) break;
        if ((b[6] | b[7] | b[8] | b[9]) & 0x80) break;
        const std::uint64_t body =
            std::uint64_t{b[6]} << 21 | std::uint64_t{b[7]} << 14 | std::uint64_t{b[8]} << 7 | b[9];
        at += 10 + body + ((b[5] & 0x10) ? 10 : 0);
    }
    return at;
}

// The Info/Xing frame, when the first frame is one: a layer III frame whose side information
// (all zero) is followed by "Info" or "Xing", flags, then the fields the flags announce.
Head readHead(std::uint64_t size, const ReadAt& readAt) {
    static constexpr int kKbpsMpeg1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static constexpr int kKbpsMpeg2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static constexpr int kRate[] = {44100, 48000, 32000};
    Head head;
    head.size = size;
    head.audioStart = skipId3v2(readAt);
    std::uint8_t b[64] = {};
    const std::size_t got = readAt(head.audioStart, b, sizeof b);
    if (got < 4 || b[0] != 0xFF || (b[1] & 0xE0) != 0xE0) return head;
    const int version = (b[1] >> 3) & 3;  // 3 MPEG 1, 2 MPEG 2, 0 MPEG 2.5
    const int layer = (b[1] >> 1) & 3;    // 1 is layer III
    const int bitrateIndex = b[2] >> 4;
    const int rateIndex = (b[2] >> 2) & 3;
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return head;
    const bool mpeg1 = version == 3;
    const bool mono = (b[3] >> 6) == 3;
    const std::size_t tag = 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
    if (got < tag + 16 || (std::memcmp(b + tag, "Info", 4) != 0 && std::memcmp(b + tag, "Xing", 4) != 0)) return head;
    const int rate = kRate[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const int kbps = (mpeg1 ? kKbpsMpeg1 : kKbpsMpeg2)[bitrateIndex];
    const std::uint64_t bytesPerKbps = mpeg1 ? 144000 : 72000;
    const std::uint64_t padding = (b[2] >> 1) & 1;
    head.tagFrameBytes = bytesPerKbps * static_cast<std::uint64_t>(kbps) / static_cast<std::uint64_t>(rate) + padding;
    const std::uint32_t flags = bigEndian32(b + tag + 4);
    std::size_t at = tag + 8;
    if (flags & 1) {
        head.tagFrames = bigEndian32(b + at);
        at += 4;
    }
    if (flags & 2) head.tagBytes = bigEndian32(b + at);
    std::uint8_t tail[3] = {};
    head.id3v1AtEnd = size >= 128 && readAt(size - 128, tail, 3) == 3 && std::memcmp(tail, "TAG", 3) == 0;
    return head;
}

enum class Stream {
    Tagged,  // the tag holds the exact length: no scan needed
    Plain,   // no tag at all: a scan finds the length, and changes no sample (at most a float's last bit)
    Other,   // a tag that does not match the data (cut, joined, junk in front): always scanned
};

// Compares what the bytes say with what libmpg123 made of them after reading the first frame.
// Where libmpg123 put its first audio frame tells whether it took the first frame as the tag.
Stream classify(mpg123_handle* handle, const Head& head) {
    off_t* offsets = nullptr;
    off_t step = 0;
    size_t fill = 0;
    if (mpg123_index(handle, &offsets, &step, &fill) != MPG123_OK || fill == 0) return Stream::Other;
    const auto firstAudio = static_cast<std::uint64_t>(offsets[0]);
    long delay = -1;
    long padding = -1;
    double unused = 0.0;
    // -1 unless LAME's gapless fields were read from the tag.
    mpg123_getstate(handle, MPG123_ENC_DELAY, &delay, &unused);
    mpg123_getstate(handle, MPG123_ENC_PADDING, &padding, &unused);
    if (head.tagFrameBytes == 0) return firstAudio == head.audioStart && delay < 0 ? Stream::Plain : Stream::Other;
    if (firstAudio != head.audioStart + head.tagFrameBytes || delay < 0 || padding < 0 || head.tagFrames == 0 ||
        head.tagBytes == 0 || mpg123_framelength(handle) != static_cast<off_t>(head.tagFrames)) {
        return Stream::Other;
    }
    // The tag counts the bytes from its own frame on; a trailing ID3v1 tag may be in or out.
    const std::uint64_t stream = head.size - head.audioStart;
    // The smallest layer III frame (8 kbit/s at 24 kHz) takes 24 bytes: a count the stream cannot
    // hold is junk, and seeking into the frames it claims would never reach one.
    if (head.tagFrames > stream / 24) return Stream::Other;
    const bool whole = stream == head.tagBytes || (head.id3v1AtEnd && stream == head.tagBytes + 128);
    return whole ? Stream::Tagged : Stream::Other;
}

mpg123_ssize_t memRead(void* user, void* out, size_t count) {
    auto* c = static_cast<Mp3Decoder::MemoryCursor*>(user);
    const auto size = static_cast<std::int64_t>(c->bytes->size());
    const std::int64_t n = std::clamp<std::int64_t>(size - c->position, 0, static_cast<std::int64_t>(count));
    std::copy_n(c->bytes->data() + c->position, n, static_cast<std::uint8_t*>(out));
    c->position += n;
    return static_cast<mpg123_ssize_t>(n);
}

mpg123_ssize_t fileRead(void* user, void* out, size_t count) {
    return static_cast<mpg123_ssize_t>(static_cast<OpenFile::Cursor*>(user)->read(out, count));
}

off_t fileSeek(void* user, off_t offset, int whence) {
    return static_cast<off_t>(static_cast<OpenFile::Cursor*>(user)->seek(offset, whence));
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
    return openFile(path, error, Options{});
}

std::unique_ptr<Mp3Decoder> Mp3Decoder::openFile(const std::string& path, std::string& error, const Options& options) {
    auto file = OpenFile::open(path, error);
    return file ? openFile(std::move(file), error, options) : nullptr;
}

std::unique_ptr<Mp3Decoder> Mp3Decoder::openFile(std::shared_ptr<const OpenFile> file, std::string& error,
                                                 const Options& options) {
    if (!file) {
        error = "no file given";
        return nullptr;
    }
    std::unique_ptr<Mp3Decoder> d(new Mp3Decoder());
    if (!d->create(error)) return nullptr;
    const OpenFile& f = *file;
    const Head head = readHead(f.size(), [&f](std::uint64_t offset, std::uint8_t* out, std::size_t count) {
        return f.readAt(offset, out, count);
    });
    d->fileCursor_ = std::make_unique<OpenFile::Cursor>(OpenFile::Cursor{std::move(file), 0});
    if (mpg123_replace_reader_handle(d->handle_, fileRead, fileSeek, nullptr) != MPG123_OK ||
        mpg123_open_handle(d->handle_, d->fileCursor_.get()) != MPG123_OK) {
        error = "cannot open '" + f.path() + "': " + mpg123_strerror(d->handle_);
        return nullptr;
    }
    if (!d->finishOpen(head, options, error)) return nullptr;
    return d;
}

std::unique_ptr<Mp3Decoder> Mp3Decoder::openMemory(Bytes bytes, std::string& error) {
    return openMemory(std::move(bytes), error, Options{});
}

std::unique_ptr<Mp3Decoder> Mp3Decoder::openMemory(Bytes bytes, std::string& error, const Options& options) {
    if (!bytes || bytes->empty()) {
        error = "no audio data";
        return nullptr;
    }
    std::unique_ptr<Mp3Decoder> d(new Mp3Decoder());
    if (!d->create(error)) return nullptr;
    const Head head = readHead(bytes->size(), [&bytes](std::uint64_t offset, std::uint8_t* out, std::size_t count) {
        const std::size_t n = offset < bytes->size() ? std::min<std::size_t>(count, bytes->size() - offset) : 0;
        std::copy_n(bytes->data() + offset, n, out);
        return n;
    });
    d->cursor_ = std::make_unique<MemoryCursor>(MemoryCursor{std::move(bytes), 0});
    if (mpg123_replace_reader_handle(d->handle_, memRead, memSeek, nullptr) != MPG123_OK ||
        mpg123_open_handle(d->handle_, d->cursor_.get()) != MPG123_OK) {
        error = std::string("cannot decode mp3 data: ") + mpg123_strerror(d->handle_);
        return nullptr;
    }
    if (!d->finishOpen(head, options, error)) return nullptr;
    return d;
}

bool Mp3Decoder::finishOpen(const Head& head, const Options& options, std::string& error) {
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0) {
        error = std::string("not decodable as mp3: ") + mpg123_strerror(handle_);
        return false;
    }
    // From here on every frame comes out in this format, whatever the stream changes to.
    mpg123_format_none(handle_);
    if (mpg123_format(handle_, rate, channels == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_FLOAT_32) != MPG123_OK) {
        error = std::string("not decodable as mp3: ") + mpg123_strerror(handle_);
        return false;
    }
    const Stream stream = options.alwaysScan ? Stream::Other : classify(handle_, head);
    if (stream == Stream::Plain && options.knownFrames > 0) {
        lengthFrom_ = LengthFrom::Caller;
        frames_ = options.knownFrames;
    } else {
        lengthFrom_ = stream == Stream::Tagged ? LengthFrom::Tag : LengthFrom::Scan;
        if (lengthFrom_ == LengthFrom::Scan && mpg123_scan(handle_) != MPG123_OK) {
            error = std::string("not decodable as mp3: ") + mpg123_strerror(handle_);
            return false;
        }
        const off_t length = mpg123_length(handle_);
        if (length <= 0) {
            error = "mp3 data holds no audio frames";
            return false;
        }
        frames_ = static_cast<std::uint64_t>(length);
    }
    channels_ = channels;
    sampleRate_ = static_cast<int>(rate);
    seekLimit_ = std::max(frames_, options.playedFrames);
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
        if (rc == MPG123_OK && done > 0) continue;
        if (rc == MPG123_NEW_FORMAT && sameFormat()) continue;
        // The end of the track, an error, or a format that could not be kept: what was decoded
        // so far stands, and the track ends here rather than play on in another format.
        break;
    }
    return filled / frameBytes;
}

bool Mp3Decoder::sameFormat() const {
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    return mpg123_getformat(handle_, &rate, &channels, &encoding) == MPG123_OK && rate == sampleRate_ &&
           channels == channels_ && encoding == MPG123_ENC_FLOAT_32;
}

bool Mp3Decoder::seek(std::uint64_t frame) {
    if (frame > seekLimit_) return false;
    return mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) >= 0;
}

}  // namespace audio
