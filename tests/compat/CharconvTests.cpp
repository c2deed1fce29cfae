// What the game needs from the floating-point std::from_chars and std::to_chars. Natively this
// pins the standard library; the browser build runs the same tables on platform/compat/charconv.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr float kSentinel = 42.0f;  // what a failed read must leave in place

using Format = std::chars_format;

// Stricter than ==, which calls 0.0 and -0.0 equal and a NaN unequal even to itself. Here two NaNs
// match when their sign bits agree, so "-nan" must give a NaN with the sign set, and the two zeros
// differ.
template <class T>
bool sameValue(T a, T b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

// One row of a read table. The field used counts the characters taken from the start of text: 0
// when nothing parses, but the whole number when it parses and does not fit, so "1e400" expects
// kRange with 5 used.
struct ReadCase {
    const char* text;
    std::errc ec;
    int used;
    double value;  // the sentinel when the read fails
    Format format = Format::general;
};

// Each row starts from the sentinel, so a failed read that writes anything, even a zero or an
// infinity, fails the value check. 42 is exact in float and double, so the sentinel survives the
// cast to T.
template <class T>
void expectReads(const std::vector<ReadCase>& cases) {
    for (const ReadCase& c : cases) {
        T value = kSentinel;
        // The range ends before the terminating zero, so the "" row passes an empty range.
        const char* end = c.text + std::strlen(c.text);
        const std::from_chars_result r = std::from_chars(c.text, end, value, c.format);
        EXPECT_EQ(r.ec, c.ec) << '"' << c.text << "\" format " << static_cast<int>(c.format);
        EXPECT_EQ(r.ptr - c.text, c.used) << '"' << c.text << '"';
        EXPECT_TRUE(sameValue(value, static_cast<T>(c.value))) << '"' << c.text << "\" read " << value;
    }
}

// A value-initialized errc is what from_chars and to_chars return on success.
constexpr std::errc kOk{};
constexpr std::errc kBad = std::errc::invalid_argument;
constexpr std::errc kRange = std::errc::result_out_of_range;

// Covers the integer overloads next to the floating-point ones. Reading stops at 'x' after five
// characters. to_chars writes no terminating zero, so the text has to be built from buffer and
// w.ptr.
TEST(CompatCharconv, IntegersAreLeftAlone) {
    const std::string text = "-1234x";
    int value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(r.ec, kOk);
    EXPECT_EQ(r.ptr, text.data() + 5);
    EXPECT_EQ(value, -1234);
    char buffer[16];
    const auto w = std::to_chars(buffer, buffer + sizeof buffer, 255u, 16);
    EXPECT_EQ(std::string(buffer, w.ptr), "ff");
}

// The smallest subnormal is about 4.94e-324 and half of it about 2.47e-324. So 3e-324 rounds up to
// it, while 2e-324 rounds to zero and is a range error. A written zero is fine with whatever
// exponent, as in "0e999". An incomplete tail is left unread: "1e+" uses 1 character, "infin" uses
// 3 and "nan(" uses 3. A leading '+' or space is refused, and "0x1p3" reads as the zero before the
// x.
TEST(CompatCharconv, ReadsDoublesLikeTheStandard) {
    const double minSub = std::numeric_limits<double>::denorm_min();
    expectReads<double>({
        {"0", kOk, 1, 0.0},
        {"-0", kOk, 2, -0.0},
        {"1.5", kOk, 3, 1.5},
        {".5", kOk, 2, 0.5},
        {"12.5e-1 and more", kOk, 7, 1.25},
        {"1e300", kOk, 5, 1e300},
        {"1e-320", kOk, 6, 1e-320},
        {"5e-324", kOk, 6, minSub},
        {"3e-324", kOk, 6, minSub},
        {"2e-324", kRange, 6, kSentinel},
        {"1e-400", kRange, 6, kSentinel},
        {"1e400", kRange, 5, kSentinel},
        {"-1e400", kRange, 6, kSentinel},
        {"0e999", kOk, 5, 0.0},
        {"0.0e-999", kOk, 8, 0.0},
        {"inf", kOk, 3, kInf},
        {"-inf", kOk, 4, -kInf},
        {"INF", kOk, 3, kInf},
        {"infinity", kOk, 8, kInf},
        {"infin", kOk, 3, kInf},
        {"nan", kOk, 3, kNan},
        {"-nan", kOk, 4, -kNan},
        {"nan(12)", kOk, 7, kNan},
        {"nan(", kOk, 3, kNan},
        {"1e", kOk, 1, 1.0},
        {"1e+", kOk, 1, 1.0},
        {"1x", kOk, 1, 1.0},
        {"0x1p3", kOk, 1, 0.0},
        {"+1", kBad, 0, kSentinel},
        {" 1", kBad, 0, kSentinel},
        {"", kBad, 0, kSentinel},
        {"-", kBad, 0, kSentinel},
        {".", kBad, 0, kSentinel},
        {"--1", kBad, 0, kSentinel},
        {"-+1", kBad, 0, kSentinel},
        {"- 1", kBad, 0, kSentinel},
        {"e5", kBad, 0, kSentinel},
        {"x", kBad, 0, kSentinel},
    });
}

// The limits are those of float, although the table holds doubles. 1e39 and 1e300 fit a double but
// must fail here. 1e-45 rounds to the smallest float subnormal, about 1.4e-45, while 1e-46 is less
// than half of that and is a range error.
TEST(CompatCharconv, ReadsFloatsWithTheirOwnRange) {
    expectReads<float>({
        {"0.1", kOk, 3, 0.1f},
        {"3.4028235e38", kOk, 12, std::numeric_limits<float>::max()},
        {"1e-45", kOk, 5, std::numeric_limits<float>::denorm_min()},
        {"1e-46", kRange, 5, kSentinel},
        {"1e39", kRange, 4, kSentinel},
        {"1e300", kRange, 5, kSentinel},
        {"-inf", kOk, 4, -std::numeric_limits<float>::infinity()},
        {"+0.5", kBad, 0, kSentinel},
    });
}

// The format decides which exponent is read. Fixed leaves it alone, so "1e5" gives 1 with one
// character used; scientific demands a complete one, so "1.5" and "1.5e" fail. Hex takes no 0x
// prefix and a binary exponent: "-1.8p-2" is -(1 + 8/16) / 4 = -0.375, and "e5" is digits, 14 * 16
// + 5 = 229. Infinity and NaN are read in each format tried.
TEST(CompatCharconv, ReadsInEachFormat) {
    expectReads<double>({
        {"1e5", kOk, 1, 1.0, Format::fixed},
        {"1.5", kOk, 3, 1.5, Format::fixed},
        {"inf", kOk, 3, kInf, Format::fixed},
        {"1e5", kOk, 3, 1e5, Format::scientific},
        {"1.5", kBad, 0, kSentinel, Format::scientific},
        {"1.5e", kBad, 0, kSentinel, Format::scientific},
        {"nan", kOk, 3, kNan, Format::scientific},
        {"-1.8p-2", kOk, 7, -0.375, Format::hex},
        {"1p3", kOk, 3, 8.0, Format::hex},
        {"e5", kOk, 2, 229.0, Format::hex},
        {"0x1p3", kOk, 1, 0.0, Format::hex},
        {"inf", kOk, 3, kInf, Format::hex},
        {"x", kBad, 0, kSentinel, Format::hex},
    });
}

// One row of a write table. A precision counts only together with a format, since write() ignores
// it when format is empty.
struct WriteCase {
    double value;
    std::optional<Format> format;
    std::optional<int> precision;
    const char* text;
};

// Picks one of three to_chars overloads. An empty format is not the same as Format::general: the
// plain overload takes the shorter of fixed and scientific, while general follows the %g rule, so
// 0.0001 gives "1e-04" plain and "0.0001" general.
template <class T>
std::string write(T value, std::optional<Format> format, std::optional<int> precision) {
    // Room for the longest text the tests ask for: in fixed form a tiny double needs more than 300
    // zeros before its digits.
    char buffer[1100];
    char* const end = buffer + sizeof buffer;
    const std::to_chars_result r = !format      ? std::to_chars(buffer, end, value)
                                   : !precision ? std::to_chars(buffer, end, value, *format)
                                                : std::to_chars(buffer, end, value, *format, *precision);
    EXPECT_EQ(r.ec, kOk);
    return std::string(buffer, r.ptr);
}

// The cast to T comes before the write, so the float overload looks for the shortest text that
// identifies a float: 0.1f gives "0.1", not the longer digits of the same value as a double. In a
// failure message, format 0 or precision -99 stands for none given.
template <class T>
void expectWrites(const std::vector<WriteCase>& cases) {
    for (const WriteCase& c : cases)
        EXPECT_EQ(write(static_cast<T>(c.value), c.format, c.precision), c.text)
            << c.value << " format " << (c.format ? static_cast<int>(*c.format) : 0) << " precision "
            << c.precision.value_or(-99);
}

// With no format the shorter text wins and a tie goes to fixed: 0.001 and 1e-03 both take 5
// characters, so "0.001" stays, but 1e-04 beats 0.0001. General turns scientific at exponent 6,
// hence "100000" but "1e+06". In fixed form a large whole number is written exactly, so 1e23 shows
// the double nearest to it, 99999999999999991611392.
TEST(CompatCharconv, WritesTheShortestDoubleText) {
    const auto none = std::nullopt;
    expectWrites<double>({
        {0.0, none, none, "0"},
        {-0.0, none, none, "-0"},
        {1.0, none, none, "1"},
        {-0.75, none, none, "-0.75"},
        {0.1, none, none, "0.1"},
        {100.0, none, none, "100"},
        {123456.0, none, none, "123456"},
        {1.0 / 3.0, none, none, "0.3333333333333333"},
        {0.001, none, none, "0.001"},
        {0.0001, none, none, "1e-04"},
        {2.5e-5, none, none, "2.5e-05"},
        {1e16, none, none, "1e+16"},
        {123456789012345680.0, none, none, "123456789012345680"},
        {1e300, none, none, "1e+300"},
        {1e-320, none, none, "1e-320"},
        {5e-324, none, none, "5e-324"},
        {kNan, none, none, "nan"},
        {-kInf, none, none, "-inf"},
        {100000.0, Format::general, none, "100000"},
        {1e6, Format::general, none, "1e+06"},
        {1234567.0, Format::general, none, "1.234567e+06"},
        {0.0001, Format::general, none, "0.0001"},
        {2.5e-5, Format::general, none, "2.5e-05"},
        {123456789012345680.0, Format::general, none, "1.2345678901234568e+17"},
        {0.1, Format::fixed, none, "0.1"},
        {2.5e-5, Format::fixed, none, "0.000025"},
        {1e22, Format::fixed, none, "10000000000000000000000"},
        {1e23, Format::fixed, none, "99999999999999991611392"},
        {-0.0, Format::fixed, none, "-0"},
        {100.0, Format::scientific, none, "1e+02"},
        {1.0 / 3.0, Format::scientific, none, "3.333333333333333e-01"},
        {-0.75, Format::scientific, none, "-7.5e-01"},
        {0.0, Format::scientific, none, "0e+00"},
        {1.0, Format::hex, none, "1p+0"},
        {100.0, Format::hex, none, "1.9p+6"},
        {-0.75, Format::hex, none, "-1.8p-1"},
        {0.1, Format::hex, none, "1.999999999999ap-4"},
        {kInf, Format::hex, none, "inf"},
    });
}

// Digits are rounded from the exact binary value, and exact ties go to the even digit: 2.5 gives
// "2" and 3.5 gives "4". General with precision 3 turns scientific once the exponent reaches 3, as
// 123456 does with 5. A negative precision counts as 6, and NaN and infinity ignore it.
TEST(CompatCharconv, WritesTheAskedPrecision) {
    expectWrites<double>({
        {1.0 / 3.0, Format::scientific, 2, "3.33e-01"},
        {1.0 / 3.0, Format::fixed, 3, "0.333"},
        {2.5, Format::fixed, 0, "2"},
        {3.5, Format::fixed, 0, "4"},
        {123456.0, Format::general, 3, "1.23e+05"},
        {0.5, Format::general, 3, "0.5"},
        {5e-324, Format::general, 3, "4.94e-324"},
        {100.0, Format::hex, 3, "1.900p+6"},
        {1.0 / 3.0, Format::scientific, -1, "3.333333e-01"},
        {kNan, Format::fixed, 2, "nan"},
        {-kInf, Format::scientific, 2, "-inf"},
    });
}

// 0.1f is really about 0.10000000149, which six decimals hide and eight show as "1.00000001e-01".
TEST(CompatCharconv, WritesFloatsAsThePlaylistDoes) {
    const auto none = std::nullopt;
    expectWrites<float>({
        {0.1f, Format::scientific, 6, "1.000000e-01"},
        {0.1f, Format::scientific, 8, "1.00000001e-01"},
        {213.45f, Format::scientific, 6, "2.134500e+02"},
        {0.1f, none, none, "0.1"},
        {16777216.0f, none, none, "16777216"},
        {16777216.0f, Format::general, none, "1.6777216e+07"},
        {std::numeric_limits<float>::denorm_min(), none, none, "1e-45"},
        {std::numeric_limits<float>::max(), none, none, "3.4028235e+38"},
        {1e30f, Format::fixed, none, "1000000015047466219876688855040"},
    });
}

// 1.25 needs exactly four characters, so three must fail and four must do, with no extra place for
// a terminating zero. The '#' just past each range shows whether a write went over. On failure ptr
// is the end of the range, so it does not mark the end of a usable text.
TEST(CompatCharconv, ATooSmallBufferIsReportedAndNotOverrun) {
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    auto r = std::to_chars(buffer, buffer + 3, 1.25);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, buffer + 3);
    EXPECT_EQ(buffer[3], '#');
    r = std::to_chars(buffer, buffer + 4, 1.25);
    EXPECT_EQ(r.ec, kOk);
    EXPECT_EQ(std::string(buffer, r.ptr), "1.25");
    EXPECT_EQ(buffer[4], '#');
    r = std::to_chars(buffer, buffer + 5, 1.25, Format::fixed, 6);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(buffer[5], '#');
}

// FNV-1a over every text, so the browser build must write the very same characters.
struct Digest {
    std::uint64_t value = 14695981039346656037ull;
    void add(const std::string& text) {
        // unsigned char keeps a byte from being sign-extended before the XOR, and the unsigned
        // product wraps modulo 2^64 as the hash needs.
        for (unsigned char ch : text) value = (value ^ ch) * 1099511628211ull;
        // Closes each text with a byte that number text does not contain, so "1" then "23" hashes
        // differently from "12" then "3".
        value = (value ^ 0xff) * 1099511628211ull;
    }
};

// Draws raw bit patterns, not values, which reaches large, tiny and subnormal numbers alike. The
// standard fixes the output of mt19937_64 for a seed, so each library sees the same inputs and
// must return the same digest; a std distribution would not promise that.
template <class T, class Bits>
std::uint64_t roundTripRandom(std::uint64_t seed) {
    std::mt19937_64 random(seed);
    Digest digest;
    int checked = 0;
    while (checked < 4000) {
        const Bits bits = static_cast<Bits>(random());
        T value;
        std::memcpy(&value, &bits, sizeof value);
        // NaN and infinity are skipped, as a NaN's payload would not survive the text. They do not
        // count towards the 4000.
        if (!std::isfinite(value)) continue;
        ++checked;
        // The order of the formats feeds the digest, so adding, removing or reordering one changes
        // the expected constants below.
        for (const std::optional<Format> format : {std::optional<Format>(), std::optional(Format::general),
                                                   std::optional(Format::scientific), std::optional(Format::fixed)}) {
            const std::string text = write(value, format, std::nullopt);
            digest.add(text);
            T back = kSentinel;
            // The default general format reads both fixed and scientific text, so one call serves
            // all four writes.
            const auto r = std::from_chars(text.data(), text.data() + text.size(), back);
            EXPECT_EQ(r.ec, kOk) << text;
            EXPECT_EQ(r.ptr, text.data() + text.size()) << text;
            Bits backBits{};
            std::memcpy(&backBits, &back, sizeof back);
            // Comparing bits instead of values also catches a lost sign on zero.
            if (backBits != bits) {
                ADD_FAILURE() << text << " read back as other bits";
                return 0;
            }
        }
    }
    return digest.value;
}

TEST(CompatCharconv, RandomDoublesReadBackToTheSameBits) {
    // The inner parentheses keep the comma between the template arguments from splitting the
    // macro's arguments. The constant depends on the seed, the count of 4000, the formats and the
    // digest's separator.
    EXPECT_EQ((roundTripRandom<double, std::uint64_t>(20261225)), 13285673585799292421ull);
}

TEST(CompatCharconv, RandomFloatsReadBackToTheSameBits) {
    EXPECT_EQ((roundTripRandom<float, std::uint32_t>(1225)), 521150782006375514ull);
}

}  // namespace
