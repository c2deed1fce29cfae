/*
 * Extracts title, artist and, for MP3, a cover picture from a track in an open file or in memory.
 * Either input becomes a Source, a cursor over a read function, which the callbacks given to
 * libmpg123 and libsndfile get back through their user pointer. Each reader copies what the
 * library found into a TrackTags, leaving fields empty where the stream is refused or has no tag.
 * Texts from both formats end in cleanText(), which bounds their length and makes them UTF-8.
 */
#include "platform/audio/TagReader.h"

#include "platform/core/Utf8.h"

#include <mpg123.h>
#include <sndfile.h>

#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>

namespace audio {
namespace {

// The bytes a reader walks through, a file or memory alike.
struct Source {
    std::uint64_t size = 0;
    // Called only with an offset below size; returns how many bytes it delivered.
    std::function<std::size_t(std::uint64_t offset, void* out, std::size_t count)> readAt;
    std::int64_t position = 0;

    // Returns 0 at the end, and advances only by what was delivered, so a short read leaves the
    // position right behind the last byte received.
    std::size_t read(void* out, std::size_t count) {
        if (position < 0 || static_cast<std::uint64_t>(position) >= size) return 0;
        const std::size_t n = readAt(static_cast<std::uint64_t>(position), out, count);
        position += static_cast<std::int64_t>(n);
        return n;
    }
    // A target outside 0..size returns -1 and leaves the position alone. With size 100, offset -28
    // from SEEK_END lands on 72; 100 itself is allowed, and the next read there returns 0.
    std::int64_t seek(std::int64_t offset, int whence) {
        std::int64_t base = 0;
        if (whence == SEEK_CUR) base = position;
        if (whence == SEEK_END) base = static_cast<std::int64_t>(size);
        const std::int64_t target = base + offset;
        if (target < 0 || target > static_cast<std::int64_t>(size)) return -1;
        position = target;
        return target;
    }
};

// The lambda refers to the caller's file, which must outlive the Source; the readers are done with
// it before they return.
Source fileSource(const OpenFile& file) {
    return Source{file.size(), [&file](std::uint64_t at, void* out, std::size_t n) { return file.readAt(at, out, n); }};
}

Source bytesSource(const TrackTags::Bytes& bytes) {
    const std::uint64_t size = bytes ? bytes->size() : 0;
    return Source{size, [&bytes](std::uint64_t at, void* out, std::size_t n) {
                      // Relies on Source::read having checked that `at` is below the size;
                      // otherwise the unsigned subtraction would wrap.
                      const std::size_t count = std::min<std::size_t>(n, bytes->size() - at);
                      std::memcpy(out, bytes->data() + at, count);
                      return count;
                  }};
}

Source& source(void* user) { return *static_cast<Source*>(user); }

// --- MP3, through libmpg123.

mpg123_ssize_t mpgRead(void* user, void* out, size_t count) {
    return static_cast<mpg123_ssize_t>(source(user).read(out, count));
}

off_t mpgSeek(void* user, off_t offset, int whence) { return static_cast<off_t>(source(user).seek(offset, whence)); }

std::string text(const mpg123_string* s) {
    if (!s || !s->p || s->fill == 0) return {};
    // An ID3v2.4 field may hold several values, each ended by a zero byte.
    std::string joined;
    std::string_view rest(s->p, s->fill);
    while (!rest.empty()) {
        // Without a closing zero, find gives npos, and the min turns that into the rest of the
        // field.
        const std::size_t end = std::min(rest.find('\0'), rest.size());
        const std::string_view value = rest.substr(0, end);
        // Empty values are skipped, so "A", zero, zero, "B" becomes "A / B" with one separator.
        if (!value.empty()) joined += (joined.empty() ? "" : " / ") + std::string(value);
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return TagReader::cleanText(joined);
}

// A fixed ID3v1 field: up to 30 bytes, ended early by a zero.
std::string fixedText(const char* field, std::size_t size) {
    // A full field has no terminator, so the search is bounded by the field's size.
    const char* end = std::find(field, field + size, '\0');
    return TagReader::cleanText(std::string_view(field, static_cast<std::size_t>(end - field)));
}

// The front cover when there is one, else the first picture that is not a link.
const mpg123_picture* coverOf(const mpg123_id3v2& v2) {
    const mpg123_picture* best = nullptr;
    for (std::size_t i = 0; i < v2.pictures; ++i) {
        const mpg123_picture& p = v2.picture[i];
        // ID3v2 marks a picture that is only a link with this MIME type; its data is an address,
        // not an image.
        const bool link = p.mime_type.p && std::strcmp(p.mime_type.p, "-->") == 0;
        if (link || !p.data || p.size == 0) continue;
        if (p.type == mpg123_id3_pic_front_cover) return &p;
        if (!best) best = &p;
    }
    return best;
}

// Takes the Source by value: the handle keeps its address, and the parameter lives until after the
// close and delete below.
TrackTags readMp3Source(Source src) {
    TrackTags tags;
    static std::once_flag once;
    // Once per process, even when several threads read tags at the same time.
    std::call_once(once, [] { mpg123_init(); });
    int err = MPG123_OK;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    if (!h) return tags;
    // Pictures are stored only on request; without this flag coverOf would find none.
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_PICTURE, 0);
    // Bounds the search for a first frame, so data that is not MP3 is given up early.
    mpg123_param(h, MPG123_RESYNC_LIMIT, 2048, 0);
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // Reaching the first frame reads the ID3v2 tags in front of it; a seekable stream has its
    // ID3v1 tag at the end read on open.
    if (mpg123_replace_reader_handle(h, mpgRead, mpgSeek, nullptr) == MPG123_OK &&
        mpg123_open_handle(h, &src) == MPG123_OK) {
        mpg123_getformat(h, &rate, &channels, &encoding);
        mpg123_id3v1* v1 = nullptr;
        mpg123_id3v2* v2 = nullptr;
        if ((mpg123_meta_check(h) & MPG123_ID3) && mpg123_id3(h, &v1, &v2) == MPG123_OK) {
            if (v2) {
                tags.title = text(v2->title);
                tags.artist = text(v2->artist);
                // A picture over the limit is dropped whole, with no second choice. The bytes are
                // copied because the handle owns them.
                if (const mpg123_picture* p = coverOf(*v2); p && p->size <= TagReader::kMaxPictureBytes)
                    tags.picture = std::make_shared<const std::vector<std::uint8_t>>(p->data, p->data + p->size);
            }
            if (v1) {
                // ID3v1 only fills gaps, field by field, since its short fields may cut off what
                // ID3v2 holds in full.
                if (tags.title.empty()) tags.title = fixedText(v1->title, sizeof v1->title);
                if (tags.artist.empty()) tags.artist = fixedText(v1->artist, sizeof v1->artist);
            }
        }
        mpg123_close(h);
    }
    mpg123_delete(h);
    return tags;
}

// --- WAV, through libsndfile.

sf_count_t sfLength(void* user) { return static_cast<sf_count_t>(source(user).size); }

sf_count_t sfSeek(sf_count_t offset, int whence, void* user) {
    Source& s = source(user);
    const std::int64_t at = s.seek(offset, whence);
    // A refused seek reports the unchanged position rather than -1, as the callback's result is
    // the offset now reached.
    return at < 0 ? s.position : at;
}

sf_count_t sfRead(void* out, sf_count_t count, void* user) {
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge
    // unsigned one.
    return static_cast<sf_count_t>(source(user).read(out, static_cast<std::size_t>(std::max<sf_count_t>(count, 0))));
}

// Fills the write slot of the callback table; the file is opened for reading only.
sf_count_t sfWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t sfTell(void* user) { return source(user).position; }

TrackTags readWavSource(Source src) {
    TrackTags tags;
    static SF_VIRTUAL_IO io{sfLength, sfSeek, sfRead, sfWrite, sfTell};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &src);
    if (!file) return tags;
    // Null when the tag is absent. The string belongs to the file, so it is copied before
    // sf_close.
    if (const char* t = sf_get_string(file, SF_STR_TITLE)) tags.title = TagReader::cleanText(t);
    if (const char* a = sf_get_string(file, SF_STR_ARTIST)) tags.artist = TagReader::cleanText(a);
    sf_close(file);
    return tags;
}

// Where a cut at `limit` bytes keeps whole UTF-8 sequences.
std::size_t boundaryAtOrBefore(const std::string& s, std::size_t limit) {
    if (s.size() <= limit) return s.size();
    // Steps back from a continuation byte to its sequence's first byte: with a three-byte
    // character at bytes 9 to 11 and a limit of 10, the cut falls at 9.
    std::size_t at = limit;
    while (at > 0 && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) --at;
    return at;
}

// This libmpg123 is built without its Windows-1252 conversion; the table is short.
std::string fromWindows1252(std::string_view s) {
    static constexpr char16_t k80[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                         0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    std::string out;
    for (char c : s) {
        const auto b = static_cast<unsigned char>(c);
        // Only 0x80 to 0x9F need the table; the other bytes equal their code points.
        const char32_t cp = b >= 0x80 && b < 0xA0 ? k80[b - 0x80] : b;
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            // Two-byte form: 0xE9 becomes 0xC3 0xA9.
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            // Three bytes are enough, as the table's entries are 16 bits wide.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace

TrackTags TagReader::readMp3(const OpenFile& file) { return readMp3Source(fileSource(file)); }

TrackTags TagReader::readMp3(const TrackTags::Bytes& bytes) {
    // Null or empty bytes stop here, so bytesSource's lambda never dereferences a null pointer.
    return bytes && !bytes->empty() ? readMp3Source(bytesSource(bytes)) : TrackTags{};
}

TrackTags TagReader::readWav(const OpenFile& file) { return readWavSource(fileSource(file)); }

TrackTags TagReader::readWav(const TrackTags::Bytes& bytes) {
    return bytes && !bytes->empty() ? readWavSource(bytesSource(bytes)) : TrackTags{};
}

std::string TagReader::cleanText(std::string_view raw) {
    // The choice is made for the whole text: a single invalid sequence makes every byte count as
    // Windows-1252.
    const std::string utf8 = core::Utf8::valid(raw) ? std::string(raw) : fromWindows1252(raw);
    std::string out;
    out.reserve(std::min(utf8.size(), kMaxTextBytes + 4));
    for (char c : utf8) {
        // Runs of control characters and spaces shrink to one space, and leading ones vanish: tab,
        // "A", space, newline, "B" gives "A B". The unsigned cast keeps UTF-8 bytes, negative
        // where char is signed, from counting as control characters.
        const bool space = static_cast<unsigned char>(c) < 0x20 || c == ' ' || c == 0x7F;
        if (space) {
            if (!out.empty() && out.back() != ' ') out.push_back(' ');
        } else {
            out.push_back(c);
        }
        // Stops one byte past the limit, so the cut below can see whether it would split a
        // character.
        if (out.size() > kMaxTextBytes) break;
    }
    // Cut before trimming, as the cut may leave a space at the end.
    out.resize(boundaryAtOrBefore(out, kMaxTextBytes));
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace audio
