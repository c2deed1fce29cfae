/*
 * Turns the argument list into a filled CommandLine in one pass from left to right. Each flag that
 * takes a value pulls the next argument through a shared lambda, which also moves the loop on. The
 * first bad argument fills the error text and returns at once, leaving later arguments unread, so
 * a caller has to look at the error before using the other fields. Rules that span two flags are
 * checked after the loop, which lets the flags come in any order.
 */
#include "app/CommandLine.h"

#include <charconv>

namespace {

// The error texts for --size and for the two run lengths spell these limits out as digits, so a
// change here has to be made there too.
constexpr int kMaxSide = 16384;
constexpr double kMaxRunSeconds = 86400.0;

// Succeeds only when the number uses up the whole text, so "12abc" fails although `out` may
// already hold 12. Leading spaces and a plus sign are refused, and so is a value too large for T.
template <class T>
bool parseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

CommandLine CommandLine::parse(const std::vector<std::string>& args) {
    CommandLine c;
    // A flag given twice keeps its last value, since each branch simply assigns again.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Hands out the argument after the flag and steps `i` onto it, so the loop does not read
        // it as a flag. It does not look at what it takes: in "--seed --headless" the text
        // "--headless" becomes the seed's value and fails there as a number. When nothing follows,
        // it sets the error and returns null, and the callers return straight away.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                c.error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so help and an error can both be set.
            c.help = true;
        } else if (a == "--headless") {
            c.headless = true;
        } else if (a == "--frame-stats") {
            c.frameStats = true;
        } else if (a == "--render") {
            c.render = true;
        } else if (a == "--quality") {
            const std::string* v = value("low, medium or high");
            if (!v) return c;
            // An unknown name leaves the optional empty, which the next check turns into an error.
            c.quality = render::RenderQuality::parse(*v);
            if (!c.quality) {
                c.error = "--quality needs low, medium or high, not '" + *v + "'";
                return c;
            }
        } else if (a == "--bench-render" || a == "--autopilot-for") {
            const std::string* v = value("a number of seconds");
            if (!v) return c;
            double seconds = 0;
            // Written as !(seconds > 0.0) rather than seconds <= 0.0 because from_chars accepts
            // "nan", and NaN fails every such comparison; this form refuses it. Infinity is caught
            // by the upper limit.
            if (!parseNumber(*v, seconds) || !(seconds > 0.0) || seconds > kMaxRunSeconds) {
                c.error = a + " needs a number of seconds above 0 and at most 86400, not '" + *v + "'";
                return c;
            }
            (a == "--bench-render" ? c.benchRenderSeconds : c.autopilotSeconds) = seconds;
        } else if (a == "--data-dir") {
            const std::string* v = value("a folder");
            if (!v) return c;
            // An empty argument can still arrive, for instance from an unset shell variable in
            // quotes.
            if (v->empty()) {
                c.error = "--data-dir needs a folder, not an empty text";
                return c;
            }
            c.dataDir = *v;
        } else if (a == "--seed") {
            const std::string* v = value("a number");
            if (!v) return c;
            std::uint32_t s = 0;
            // The unsigned 32-bit type enforces the range by itself: "-1" and "4294967296" both
            // fail to parse.
            if (!parseNumber(*v, s)) {
                c.error = "--seed needs a whole number from 0 to 4294967295, not '" + *v + "'";
                return c;
            }
            c.seed = s;
        } else if (a == "--frames") {
            const std::string* v = value("a number");
            if (!v) return c;
            std::uint64_t n = 0;
            // Zero is accepted here, unlike for --device-memory.
            if (!parseNumber(*v, n)) {
                c.error = "--frames needs a whole number of frames, not '" + *v + "'";
                return c;
            }
            c.frames = n;
        } else if (a == "--device-memory") {
            const std::string* v = value("a number of megabytes");
            if (!v) return c;
            int mb = 0;
            // The signed type lets "-5" parse, so the sign needs its own check.
            if (!parseNumber(*v, mb) || mb <= 0) {
                c.error = "--device-memory needs a whole number of megabytes above 0, not '" + *v + "'";
                return c;
            }
            c.deviceMemoryMB = mb;
        } else if (a == "--size") {
            const std::string* v = value("WIDTHxHEIGHT");
            if (!v) return c;
            // Format and range failures both come back as an empty optional, so one message covers
            // the two.
            c.size = parseSize(*v);
            if (!c.size) {
                c.error =
                    "--size needs WIDTHxHEIGHT in pixels, each 1 to 16384 (for example 1080x2520), not '" + *v + "'";
                return c;
            }
        } else if (a == "--autopilot") {
            const std::string* v = value("ENV:LEVEL[:CAR], a list of them or all");
            if (!v) return c;
            // Kept as plain text: the environment and level names are not checked at this point.
            c.autopilot = *v;
        } else if (a == "--screenshot" || a == "--scenario" || a == "--record-audio") {
            const std::string* v = value("a file");
            if (!v) return c;
            // One check serves all three file flags; the flag's own name in `a` keeps the message
            // exact.
            if (v->empty()) {
                c.error = a + " needs a file, not an empty text";
                return c;
            }
            (a == "--screenshot" ? c.screenshot
             : a == "--scenario" ? c.scenario
                                 : c.recordAudio) = std::filesystem::path(*v);
        } else {
            c.error = "unknown argument '" + a + "' (try --help)";
            return c;
        }
    }
    // Tested only now, so that "--autopilot-for 60 --autopilot all" is as good as the reverse
    // order.
    if (c.autopilotSeconds && !c.autopilot) c.error = "--autopilot-for needs --autopilot and the levels to play";
    return c;
}

std::optional<std::pair<int, int>> CommandLine::parseSize(const std::string& text) {
    // Splits at the first small x: "1080x2520" gives "1080" and "2520". In "10x20x30" the second
    // half is "20x30", which parseNumber refuses, and "1080X2520" has no separator at all.
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    int w = 0, h = 0;
    if (!parseNumber(text.substr(0, x), w) || !parseNumber(text.substr(x + 1), h)) return std::nullopt;
    // Both ends are allowed, so 1x1 and 16384x16384 pass while 0x720 does not.
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return std::nullopt;
    return std::pair{w, h};
}

// This text is written by hand, apart from the parser, so a new flag or a changed limit has to be
// entered in both.
std::string CommandLine::helpText() {
    return "Usage: kestrova [options]\n"
           "  --headless         run the frame loop with no window and no sound device,\n"
           "                     60 frames per simulated second, as fast as possible\n"
           "  --frames N         stop after N frames (headless default: 600)\n"
           "  --screenshot FILE  write a PNG of the last frame\n"
           "  --record-audio FILE\n"
           "                     write everything the run plays (music and effects, at the\n"
           "                     sound device's rate and channels) to FILE as a float WAV;\n"
           "                     headless runs record exactly the frames played\n"
           "  --scenario FILE    run an automation script headless; exits 0 when every\n"
           "                     expectation held, 1 naming the line that failed, 2 when\n"
           "                     the script is malformed\n"
           "  --autopilot ENV:LEVEL[:CAR][,ENV:LEVEL[:CAR]...]\n"
           "                     let the driver bot play a level headless (snow, jungle or\n"
           "                     desert, 1 to 10, car 0 to 5) and print its outcome as JSON;\n"
           "                     exits 0 on completion; several, separated by commas, play\n"
           "                     in turn; 'all' plays all thirty and prints a table\n"
           "  --autopilot-for S  play the --autopilot levels over and over for S real\n"
           "                     seconds (or until --frames), each to its end, printing every\n"
           "                     outcome; exits 0 when each level it finished was completed\n"
           "  --data-dir DIR     keep saved progress and imported tracks in DIR\n"
           "                     (default: $KESTROVA_DATA_DIR, else $XDG_DATA_HOME/kestrova,\n"
           "                     else ~/.local/share/kestrova); one game at a time per\n"
           "                     folder: a second one exits with 3\n"
           "  --device-memory MB tell the game the device has MB megabytes of memory\n"
           "                     (the ad network it uses depends on it)\n"
           "  --size WxH         the window's size in pixels, and headless the size of the\n"
           "                     frames and screenshots (default 1280x720)\n"
           "  --quality LEVEL    picture quality for this run: low, medium or high (default:\n"
           "                     the one kept in the settings file, else high on a GPU and\n"
           "                     medium on a software rasteriser)\n"
           "  --render           headless and scenario runs draw every frame offscreen, as a\n"
           "                     window would, instead of only the screenshots\n"
           "  --frame-stats      at exit print the frame count and the median, 99th percentile\n"
           "                     and longest frame times (each whole frame, drawing included)\n"
           "  --bench-render S   let the driver bot play a level (--autopilot's, else\n"
           "                     desert:10) for S real seconds, drawing every frame offscreen\n"
           "                     at --size and --quality, and print the frames per second\n"
           "  --seed N           seed the game's random generator, for repeatable runs\n"
           "  --help             show this text\n";
}
