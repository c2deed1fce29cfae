/*
 * Turns the player's track list into JSON text and back. write joins the text by hand, which fixes
 * the key order and the number format, and leaves out null tracks. read uses nlohmann's parser and
 * reports trouble through readable and problem instead of throwing. The two are not mirror images:
 * audioClip is written but not read, so tracks come back without audio.
 */
#include "music/PlayListJson.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace {

using Clip = MusicPlayer::MusicClip;
using Json = nlohmann::json;

void appendString(std::string& out, const std::string& value) {
    // nlohmann's escaping is exactly the stored one when ASCII is not forced: \" \\ \b \f \n \r
    // \t, \u00xx for the other control characters, and U+FFFD for broken UTF-8.
    out += Json(value).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Empty is stored as null, and readText turns null back into an empty string, so the value
// survives a round trip.
void appendStringOrNull(std::string& out, const std::string& value) {
    if (value.empty()) out += "null";
    else appendString(out, value);
}

// `digits` significant digits in scientific form; true when that text reads back to `value`.
bool scientific(float value, int digits, std::string& text) {
    char buffer[64];
    // to_chars counts the digits after the point, hence digits - 1: 200 with seven digits gives
    // "2.000000e+02".
    const auto done = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, digits - 1);
    text.assign(buffer, done.ptr);
    float back = 0.0f;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), back);
    return read.ec == std::errc() && back == value;
}

// "d.ddde±x" to positional decimal without trailing zeros, ".0" on whole numbers.
std::string positional(const std::string& sci) {
    std::string out;
    std::size_t at = 0;
    if (sci[at] == '-') {
        out += '-';
        ++at;
    }
    const std::size_t e = sci.find('e');
    std::string digits;
    for (std::size_t i = at; i < e; ++i)
        if (sci[i] != '.') digits += sci[i];
    // stoi accepts the sign and the leading zero, so "+02" gives 2 and "-02" gives -2.
    const int exponent = std::stoi(sci.substr(e + 1));
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    // "2.345000e+02" leaves the digits 2345 and exponent 2, so three digits stand before the
    // point: 234.5.
    const int intDigits = exponent + 1;  // digits before the point
    // "5.000000e-02" leaves the digit 5 and an intDigits of -1, so one zero goes between the point
    // and the digit: 0.05.
    if (intDigits <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-intDigits), '0');
        out += digits;
    } else if (static_cast<std::size_t>(intDigits) >= digits.size()) {
        // "2.000000e+02" leaves the digit 2 and an intDigits of 3, so two zeros are added: 200.0.
        // Zero keeps its single digit and becomes 0.0.
        out += digits;
        out.append(static_cast<std::size_t>(intDigits) - digits.size(), '0');
        out += ".0";
    } else {
        out += digits.substr(0, static_cast<std::size_t>(intDigits));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(intDigits));
    }
    return out;
}

// A value that is no integer or does not fit leaves into untouched, so the caller's default
// stands: 3000000000 is ignored. Unsigned values have their own branch because the largest would
// turn negative if read as signed.
void readInt32(const Json& value, std::int32_t& into) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            into = static_cast<std::int32_t>(v);
    } else if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
            into = static_cast<std::int32_t>(v);
    }
}

// Any kind other than text or null leaves the old value.
void readText(const Json& value, std::string& into) {
    if (value.is_string()) into = value.get<std::string>();
    else if (value.is_null()) into.clear();
}

// Starts from a default record and takes over only keys of the right kind, so a missing or
// malformed key costs that one field and not the track.
std::shared_ptr<Clip> readEntry(const Json& entry) {
    auto clip = std::make_shared<Clip>();
    if (auto it = entry.find("showContents"); it != entry.end() && it->is_boolean())
        clip->showContents = it->get<bool>();
    if (auto it = entry.find("audioType"); it != entry.end()) readInt32(*it, clip->audioType);
    if (auto it = entry.find("url"); it != entry.end()) readText(*it, clip->url);
    if (auto it = entry.find("name"); it != entry.end()) readText(*it, clip->name);
    if (auto it = entry.find("type"); it != entry.end()) {
        // -1 is not an accepted type, so when readInt32 rejects the value the test below fails and
        // the default type stays.
        std::int32_t type = -1;
        readInt32(*it, type);
        if (type == 0 || type == 1) clip->type = static_cast<Clip::Type>(type);
    }
    return clip;
}

}  // namespace

std::string PlayListJson::formatLength(float seconds) {
    // JSON has no infinity or NaN, and positional needs digits and an exponent to work on.
    if (!std::isfinite(seconds)) return "0.0";
    std::string sci;
    // Seven digits are used if they read back to the same float; otherwise nine, which are enough
    // for any 32-bit float. 123.456789f fails with 123.4568 and is written as 123.456787.
    if (!scientific(seconds, 7, sci)) scientific(seconds, 9, sci);
    return positional(sci);
}

std::string PlayListJson::write(const MusicPlayer::MusicClips& clips) {
    std::string out = "[";
    bool first = true;
    for (const auto& clip : clips) {
        if (!clip) continue;
        // The flag, not the position, decides about the comma, since a skipped null track at the
        // front must not leave one behind.
        if (!first) out += ',';
        first = false;
        out += "{\"showContents\":";
        out += clip->showContents ? "true" : "false";
        out += ",\"audioClip\":";
        if (clip->audioClip) {
            out += "{\"length\":";
            out += formatLength(static_cast<float>(clip->audioClip->lengthSeconds()));
            out += ",\"ambisonic\":false,\"name\":";
            // An empty name is written as an empty string here, but as null in the track's own
            // name below.
            appendString(out, clip->name);
            out += '}';
        } else {
            out += "null";
        }
        out += ",\"audioType\":";
        out += std::to_string(clip->audioType);
        out += ",\"url\":";
        appendStringOrNull(out, clip->url);
        out += ",\"icon\":null,\"name\":";
        appendStringOrNull(out, clip->name);
        out += ",\"type\":";
        out += std::to_string(static_cast<std::int32_t>(clip->type));
        out += '}';
    }
    out += ']';
    return out;
}

PlayListJson::ReadResult PlayListJson::read(std::string_view text) noexcept {
    ReadResult result;
    try {
        if (text.empty()) return result;
        // The parser stops at a zero byte as if the text ended there; JSON never holds one.
        const bool zeroByte = text.find('\0') != std::string_view::npos;
        // The last argument turns parser exceptions off, so broken text gives a discarded value. A
        // zero byte is made to look the same and takes the same way out.
        const Json doc =
            zeroByte ? Json(Json::value_t::discarded) : Json::parse(text.begin(), text.end(), nullptr, false);
        if (doc.is_discarded()) {
            result.readable = false;
            result.problem = "not JSON text";
            return result;
        }
        if (!doc.is_array()) {
            result.readable = false;
            result.problem = std::string("a JSON ") + doc.type_name() + ", not an array";
            return result;
        }
        // Items that are not objects are skipped and do not make the whole text unreadable.
        for (const Json& entry : doc)
            if (entry.is_object()) result.clips.push_back(readEntry(entry));
    } catch (...) {
        // Only running out of memory gets here; the short text needs no allocation.
        result.clips.clear();
        // The clips were cleared first, so an unreadable result does not carry part of the list.
        result.readable = false;
        result.problem = "out of memory";
    }
    return result;
}
