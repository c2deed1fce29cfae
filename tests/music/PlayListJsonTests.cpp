/*
 * Checks the JSON text of a playlist in both directions: the exact bytes written, how lengths are
 * printed, and what the reader accepts, fills with defaults or rejects. Small builders make clips
 * and expected strings, and tables of cases run them through the writer or the reader. Read
 * results are mostly judged by writing them out again and comparing text, so those tests rest on
 * the writer's output being right.
 */
#include "music/PlayListJson.h"

#include "AudioTestFiles.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

using Clip = MusicPlayer::MusicClip;
using Type = MusicPlayer::Type;

// A silent mono WAV of exactly frames / rate seconds, decoded for real.
std::shared_ptr<audio::AudioClip> audioOf(std::size_t frames, int rate) {
    // The sample count and rate alone set the length, so tiny files do: 2153 frames at rate 10
    // last 215.3 seconds.
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(
        audio_test::AudioTestFiles::handMadeWav16(1, rate, std::vector<float>(frames, 0.0f)));
    std::string error;
    auto clip = audio::AudioClip::fromBytes("t.wav", bytes, audio::AudioClip::Format::Wav, &error);
    // ASSERT cannot be used in a function that returns a value, so a failed decode is reported
    // here and the null clip still goes back to the caller.
    EXPECT_TRUE(clip) << error;
    return clip;
}

// The defaults give a shown, built-in entry without audio, so a case names only what it is about.
// The expected texts show null audio, an empty name and an empty url all written as null.
std::shared_ptr<Clip> entry(std::string name, std::string url, std::int32_t audioType = 20, Type type = Type::BUILT_IN,
                            bool showContents = true, std::shared_ptr<audio::AudioClip> audio = nullptr) {
    auto c = std::make_shared<Clip>();
    c->name = std::move(name);
    c->url = std::move(url);
    c->audioType = audioType;
    c->type = type;
    c->showContents = showContents;
    c->audioClip = std::move(audio);
    return c;
}

std::shared_ptr<Clip> withLength(std::size_t frames, int rate) {
    return entry("t.wav", "file:///d/t.wav", 20, Type::BUILT_IN, true, audioOf(frames, rate));
}

// Takes the length as text so that a case pins the digits themselves. The name, url and numbers
// here must match what withLength sets, or the length cases fail for the wrong reason.
std::string lengthEntry(const std::string& length) {
    return R"([{"showContents":true,"audioClip":{"length":)" + length +
           R"(,"ambisonic":false,"name":"t.wav"},"audioType":20,"url":"file:///d/t.wav","icon":null,"name":"t.wav","type":0}])";
}

// What a record read back with every member at its default except those named looks like.
std::string plain(
    const std::string& members =
        R"("showContents":true,"audioClip":null,"audioType":0,"url":null,"icon":null,"name":null,"type":0)") {
    return "[{" + members + "}]";
}

TEST(PlayListJsonWrite, WritesTheStoredBytes) {
    struct Case {
        const char* what;
        MusicPlayer::MusicClips clips;
        std::string text;
    };
    // The literals are split after some hex escapes because an escape swallows every hex digit
    // that follows: "\x01" directly before "f" would be read as one longer number. In the broken
    // UTF-8 case each of the two bad bytes becomes its own replacement character, EF BF BD.
    const std::vector<Case> cases = {
        {"empty list", {}, "[]"},
        {"imported MP3",
         {entry("song.mp3", "file:///data/music/song.mp3", 13, Type::BUILT_IN, true, audioOf(2153, 10))},
         R"([{"showContents":true,"audioClip":{"length":215.3,"ambisonic":false,"name":"song.mp3"},"audioType":13,"url":"file:///data/music/song.mp3","icon":null,"name":"song.mp3","type":0}])"},
        {"whole seconds get .0", {withLength(180, 1)}, lengthEntry("180.0")},
        {"0.1 s", {withLength(1, 10)}, lengthEntry("0.1")},
        {"1.25 s", {withLength(5, 4)}, lengthEntry("1.25")},
        // The float nearest 1/3 is not the one "0.3333333" reads as, so it takes 9 digits.
        {"1/3 s", {withLength(1, 3)}, lengthEntry("0.333333343")},
        {"4/3 s", {withLength(4, 3)}, lengthEntry("1.33333337")},
        {"escaped name, url and no audio",
         {entry("a\"b\\c/d\xC3\xA9"
                "e\x01"
                "f\tg\n",
                "https://x.org/a b?q=\"1\"", 13, Type::URL, false)},
         R"([{"showContents":false,"audioClip":null,"audioType":13,"url":"https://x.org/a b?q=\"1\"","icon":null,"name":"a\"b\\c/dée\u0001f\tg\n","type":1}])"},
        {"stream entry without a name",
         {entry("", "http://radio.example/live.mp3", 13, Type::URL, true)},
         R"([{"showContents":true,"audioClip":null,"audioType":13,"url":"http://radio.example/live.mp3","icon":null,"name":null,"type":1}])"},
        {"every control character form",
         {entry(std::string("\b\f\r\x1f\x7f", 5) + std::string(1, '\0'), "")},
         R"([{"showContents":true,"audioClip":null,"audioType":20,"url":null,"icon":null,"name":"\b\f\r\u001f)"
         "\x7f"
         R"(\u0000","type":0}])"},
        {"broken UTF-8 is replaced and the next entry survives",
         {entry("bad\xFF\xC3", ""), entry("ok", "")},
         R"([{"showContents":true,"audioClip":null,"audioType":20,"url":null,"icon":null,"name":"bad)"
         "\xEF\xBF\xBD\xEF\xBF\xBD"
         R"(","type":0},{"showContents":true,"audioClip":null,"audioType":20,"url":null,"icon":null,"name":"ok","type":0}])"},
    };
    for (const Case& c : cases) EXPECT_EQ(PlayListJson::write(c.clips), c.text) << c.what;
}

TEST(PlayListJsonWrite, LengthFormatOnFloats) {
    struct Case {
        float value;
        const char* text;
    };
    // Some inputs are already rounded before the call: 16777217 is 2^24 + 1, which a float cannot
    // hold, so 16777216.0 is expected. Tiny and huge values must come out without an exponent, and
    // NaN and infinity as 0.0, since JSON has no number for them.
    const Case cases[] = {
        {180.0f, "180.0"},
        {215.3f, "215.3"},
        {0.1f, "0.1"},
        {1.0f / 3.0f, "0.333333343"},
        {std::nextafter(0.1f, 1.0f), "0.100000009"},
        {1.0000001f, "1.00000012"},
        {0.0f, "0.0"},
        {0.5f, "0.5"},
        {16777217.0f, "16777216.0"},
        {10000000.0f, "10000000.0"},
        {123456789.0f, "123456792.0"},
        {3e9f, "3000000000.0"},
        {0.00001f, "0.00001"},
        {1.5e-7f, "0.00000015"},
        {-2.5f, "-2.5"},
        {std::numeric_limits<float>::quiet_NaN(), "0.0"},
        {std::numeric_limits<float>::infinity(), "0.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(PlayListJson::formatLength(c.value), c.text) << c.value;
}

TEST(PlayListJsonWrite, LengthsReadBackExactlyInAtMostNineDigits) {
    // Every 9973rd float from 1e-4 to 1e8: plain decimal, same float back, never more than 9
    // significant digits.
    std::uint32_t bits = 0;
    float from = 1e-4f;
    std::memcpy(&bits, &from, sizeof bits);
    // For positive floats a larger bit pattern means a larger value, so adding 9973 to the bits
    // walks upwards through about 33,500 values. The comma keeps the order: bits are advanced
    // first, then copied into f, then f is compared with the limit.
    for (float f = from; f < 1e8f; bits += 9973, std::memcpy(&f, &bits, sizeof f)) {
        const std::string text = PlayListJson::formatLength(f);
        // This set of characters leaves out "e" and the minus sign, so an exponent fails here.
        ASSERT_EQ(text.find_first_not_of("0123456789."), std::string::npos) << text;
        float back = 0.0f;
        std::from_chars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(back, f) << text;
        // Skips leading zeros and the point, then drops the point and trailing zeros: "0.00012"
        // counts as "12", and "180.0" as "18". A nonzero digit is sure to exist because the value
        // read back equals f, which is above zero; otherwise substr would throw.
        const std::size_t first = text.find_first_not_of("0.");
        std::string significant;
        for (char ch : text.substr(first))
            if (ch != '.') significant += ch;
        while (significant.size() > 1 && significant.back() == '0') significant.pop_back();
        ASSERT_LE(significant.size(), 9u) << text;
    }
}

TEST(PlayListJsonRead, WhatWriteWroteWritesBackTheSameBytes) {
    // None of these entries has audio, because audio is not restored and would be written as null
    // the second time. The empty strings check that null turns back into something that is again
    // written as null.
    const MusicPlayer::MusicClips clips = {
        entry("a.mp3", "file:///d/a.mp3", 13),
        entry("", "", 0, Type::BUILT_IN, false),
        entry("s\"\\/\xC3\xA9\x02", "https://x/\xE2\x82\xAC", 20, Type::URL, true),
        entry("n", "", -5),
    };
    const std::string text = PlayListJson::write(clips);
    const PlayListJson::ReadResult read = PlayListJson::read(text);
    ASSERT_TRUE(read.readable) << read.problem;
    ASSERT_EQ(read.clips.size(), 4u);
    EXPECT_EQ(read.clips.at(2)->name, "s\"\\/\xC3\xA9\x02");
    EXPECT_EQ(read.clips.at(2)->type, Type::URL);
    EXPECT_EQ(PlayListJson::write(read.clips), text);
}

TEST(PlayListJsonRead, AudioIsNeverReadBack) {
    // The written text does hold an audioClip object with length 180.0, so the null pointer below
    // shows that the reader passed over it.
    const auto read = PlayListJson::read(PlayListJson::write({withLength(180, 1)}));
    ASSERT_EQ(read.clips.size(), 1u);
    EXPECT_EQ(read.clips.at(0)->audioClip, nullptr);
    EXPECT_EQ(read.clips.at(0)->icon, nullptr);
    EXPECT_EQ(read.clips.at(0)->url, "file:///d/t.wav");
}

TEST(PlayListJsonRead, TakesWhatItCanAndDefaultsTheRest) {
    struct Case {
        const char* what;
        std::string text;
        std::string rewritten;
    };
    // A bad member costs only its own value and a bad entry only itself. 13.0 and "13" are not
    // taken as integers. Cutting -2147483649 down to 32 bits would give 2147483647, so the
    // expected 0 shows that out-of-range numbers are dropped, not wrapped. The deeply nested array
    // is skipped like other entries that are not objects, and must not exhaust the stack.
    const std::vector<Case> cases = {
        {"empty text", "", "[]"},
        {"empty object", "[{}]", plain()},
        {"unknown member, showContents absent", R"([{"name":"a","colour":[1,2],"url":"u"}])",
         plain(R"("showContents":true,"audioClip":null,"audioType":0,"url":"u","icon":null,"name":"a","type":0)")},
        {"members in another order, spaced out",
         " [ { \"type\" : 1 , \"showContents\" : false , \"audioType\" : 13 } ] ",
         plain(R"("showContents":false,"audioClip":null,"audioType":13,"url":null,"icon":null,"name":null,"type":1)")},
        {"audioClip object and icon ignored",
         R"([{"audioClip":{"length":3.5,"ambisonic":false,"name":"x"},"icon":{"id":1},"name":"x"}])",
         plain(R"("showContents":true,"audioClip":null,"audioType":0,"url":null,"icon":null,"name":"x","type":0)")},
        {"wrong types keep defaults", R"([{"showContents":0,"audioType":13.0,"url":{},"name":5,"type":"1"}])", plain()},
        {"more wrong types", R"([{"showContents":"false","audioType":"13","url":[],"name":true,"type":1.0}])", plain()},
        {"nulls are empty", R"([{"url":null,"name":null,"type":null,"audioType":null,"showContents":null}])", plain()},
        {"unknown type is built-in", R"([{"type":2},{"type":-1}])",
         "[" + plain().substr(1, plain().size() - 2) + "," + plain().substr(1, plain().size() - 2) + "]"},
        {"audioType beyond 32 bits", R"([{"audioType":4294967296},{"audioType":-2147483649}])",
         "[" + plain().substr(1, plain().size() - 2) + "," + plain().substr(1, plain().size() - 2) + "]"},
        {"huge integer", R"([{"audioType":123456789012345678901234567890,"name":"h"}])",
         plain(R"("showContents":true,"audioClip":null,"audioType":0,"url":null,"icon":null,"name":"h","type":0)")},
        {"negative audioType kept", R"([{"audioType":-7}])",
         plain(R"("showContents":true,"audioClip":null,"audioType":-7,"url":null,"icon":null,"name":null,"type":0)")},
        {"entries that are not objects skipped", R"([1,"a",null,[],true,{"name":"k"},[{"name":"inner"}]])",
         plain(R"("showContents":true,"audioClip":null,"audioType":0,"url":null,"icon":null,"name":"k","type":0)")},
        {"escapes decoded", R"([{"name":"\u00e9\/\"\ud83c\udfb5"}])",
         plain(R"("showContents":true,"audioClip":null,"audioType":0,"url":null,"icon":null,"name":"é/\")"
               "\xF0\x9F\x8E\xB5"
               R"(","type":0)")},
        {"deep nesting inside an array", std::string(100000, '[') + std::string(100000, ']'), "[]"},
    };
    for (const Case& c : cases) {
        const PlayListJson::ReadResult read = PlayListJson::read(c.text);
        EXPECT_TRUE(read.readable) << c.what << ": " << read.problem;
        EXPECT_TRUE(read.problem.empty()) << c.what;
        EXPECT_EQ(PlayListJson::write(read.clips), c.rewritten) << c.what;
    }
}

TEST(PlayListJsonRead, TextThatIsNotAListIsUnreadable) {
    const std::string written = PlayListJson::write({entry("a", "file:///a.wav"), entry("b", "file:///b.wav")});
    // One syntax error rejects the whole text, even when complete entries come before it, as in
    // the cut-off copies of written. 1e999 lands here, while an oversized integer only loses its
    // member. The explicit size 3 keeps the trailing zero byte; without it the string would be
    // "[]", a valid list. A single space is rejected although empty text is accepted.
    const std::vector<std::string> texts = {
        "not json",
        "{}",
        R"({"clips":[{"name":"a"}]})",
        "5",
        "\"[]\"",
        "null",
        written.substr(0, written.size() - 1),
        written.substr(0, written.size() / 2),
        written + ",",
        "[NaN]",
        R"([{"audioType":NaN}])",
        R"([{"audioType":1e999}])",
        R"([{"name":"bad)"
        "\xFF"
        R"("}])",
        "[{\"name\":\"a\x01\"}]",
        std::string(100000, '['),
        std::string("[]\0", 3),
        " ",
    };
    for (const std::string& text : texts) {
        const PlayListJson::ReadResult read = PlayListJson::read(text);
        // The cut to 60 characters keeps a failure readable for the text of 100,000 brackets.
        EXPECT_FALSE(read.readable) << text.substr(0, 60);
        EXPECT_TRUE(read.clips.empty()) << text.substr(0, 60);
        EXPECT_FALSE(read.problem.empty()) << text.substr(0, 60);
    }
    EXPECT_EQ(PlayListJson::read("{}").problem, "a JSON object, not an array");
}

}  // namespace
