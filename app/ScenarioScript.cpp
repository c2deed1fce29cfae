/*
 * Turns the text of an automation script into a list of checked commands, or into one message
 * naming the first line at fault. ScenarioScript::load reads a file whole and hands it to parse,
 * which splits each line into words, checks them against the command named by the first word and
 * stores a ScenarioCommand. Commands that take one path go back to the raw line through
 * restOfLine, because splitting into words loses the spaces between them. A bad line ends parsing,
 * and the commands gathered before it are dropped with the local script.
 */
#include "app/ScenarioScript.h"

#include "app/CommandLine.h"

#include <SDL2/SDL.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

// The result views the caller's characters, so it must not outlive them. '\r' counts as blank
// because load reads in binary mode, where Windows line ends keep it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Splits on spaces, honouring double quotes. A "#" outside quotes at the start of a word
// begins a comment.
bool tokenize(std::string_view line, std::vector<std::string>& out, std::string& error, bool* lastQuoted = nullptr) {
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        // Tested only where a word starts: a#b stays one word, while a #b ends after a.
        if (i >= line.size() || line[i] == '#') break;
        std::string word;
        // Overwritten at each word, so it ends up describing the last one; a line without words
        // leaves the caller's value.
        if (lastQuoted) *lastQuoted = line[i] == '"';
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                // A backslash escapes only a quote or another backslash. Before any other
                // character it is kept, so "C:\dir" comes out with its backslash.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    word += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    word += c;
                }
            }
            if (!closed) {
                error = "a quoted text is not closed";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        // Reached for "" too, so an empty quoted text counts as an argument.
        out.push_back(std::move(word));
    }
    return true;
}

// The rest of the line after the command words, unquoted when it is one quoted text.
std::string restOfLine(std::string_view line, int wordsToSkip) {
    // For "expect shown Menu/Play Button" with two words to skip, the loop leaves "Menu/Play
    // Button". When the words run out the result is empty, which parse refuses as a missing path.
    std::string_view s = trim(line);
    for (int w = 0; w < wordsToSkip; ++w) {
        const std::size_t space = s.find_first_of(" \t");
        s = space == std::string_view::npos ? std::string_view() : trim(s.substr(space));
    }
    // Going through tokenize again resolves escapes and drops a comment after the closing quote.
    // If more than one word comes out, the text is not one quoted path and is kept as written,
    // quotes included.
    if (s.size() >= 2 && s.front() == '"') {
        std::vector<std::string> words;
        std::string ignored;
        if (tokenize(s, words, ignored) && words.size() == 1) return words[0];
    }
    // A trailing comment is not part of a path.
    const std::size_t hash = s.find(" #");
    if (hash != std::string_view::npos) s = trim(s.substr(0, hash));
    return std::string(s);
}

// The whole text must be used up, so "12x" and "1.5" fail, and so does a number too large for int.
// A text that passes can go to std::stoi without throwing; a minus sign is accepted.
bool isInteger(const std::string& s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

// A number the runner's std::stod (T double) or std::stof (T float) reads back: both throw on a
// value outside T's range or one that only a subnormal holds, such as 1e-310.
template <typename T = double>
bool isNumber(const std::string& s) {
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars also reads "inf" and "nan", hence the test for finite values.
    if (ec != std::errc() || p != s.data() + s.size() || s.empty() || !std::isfinite(v)) return false;
    const double size = std::fabs(v);
    // min() is the smallest positive normal value, so zero has to be let through separately. With
    // T float, 1e39 reads well as a double but is refused here, being above float's largest value
    // of about 3.4e38.
    return size == 0.0 || (size >= std::numeric_limits<T>::min() && size <= std::numeric_limits<T>::max());
}

}  // namespace

std::optional<ScenarioScript> ScenarioScript::parse(std::string_view text, std::string* error) {
    ScenarioScript script;
    std::istringstream in{std::string(text)};
    std::string raw;
    int lineNumber = 0;
    // Holds lineNumber by reference, so the message names the line being read at the time of the
    // call. The caller may pass a null error.
    auto fail = [&](const std::string& what) {
        if (error) *error = "line " + std::to_string(lineNumber) + ": " + what;
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        ++lineNumber;
        std::vector<std::string> w;
        std::string tokenError;
        bool lastQuoted = false;
        if (!tokenize(raw, w, tokenError, &lastQuoted)) return fail(tokenError);
        // Blank and comment lines give no command but have been counted, so reported numbers match
        // the file's own.
        if (w.empty()) continue;
        ScenarioCommand c;
        c.lastQuoted = lastQuoted;
        c.line = lineNumber;
        c.name = w[0];
        // Arguments without the command word, so w[n] is the last one.
        const std::size_t n = w.size() - 1;
        auto args = [&](std::size_t from) {
            return std::vector<std::string>(w.begin() + static_cast<long>(from), w.end());
        };
        // skip is the number of command words before the path: 1 for press, 2 for "expect shown".
        auto needPath = [&](int skip) -> bool {
            c.args = {restOfLine(raw, skip)};
            return !c.args[0].empty();
        };

        if (c.name == "load" || c.name == "frames") {
            // The order matters: the count guards w[1], and isInteger keeps std::stoi from
            // throwing.
            if (n != 1 || !isInteger(w[1]) || std::stoi(w[1]) < 0) return fail(c.name + " needs one whole number");
            c.args = args(1);
        } else if (c.name == "wait") {
            if (n != 1 || !isNumber(w[1]) || std::stod(w[1]) < 0) return fail("wait needs a number of seconds");
            c.args = args(1);
        } else if (c.name == "resize") {
            if (n != 1 || !CommandLine::parseSize(w[1]))
                return fail("resize needs WIDTHxHEIGHT in pixels, for example 1080x2520");
            c.args = args(1);
        } else if (c.name == "settle") {
            if (n != 0) return fail("settle takes nothing");
        } else if (c.name == "press" || c.name == "drop" || c.name == "screenshot") {
            if (!needPath(1)) return fail(c.name + " needs a path");
        } else if (c.name == "call") {
            // An empty quoted word already fails at find, before front and back are reached, which
            // need at least one character.
            if (n < 1 || n > 2 || w[1].find('.') == std::string::npos || w[1].front() == '.' || w[1].back() == '.')
                return fail("call needs Class.operation and at most one argument");
            c.args = args(1);
        } else if (c.name == "drive") {
            if (n != 4 && n != 5) return fail("drive needs STEER THROTTLE BRAKE SECONDS [HANDBRAKE]");
            for (std::size_t i = 1; i <= n; ++i)
                if (!isNumber<float>(w[i])) return fail("drive: '" + w[i] + "' is not a number");
            if (n == 5 && w[5] != "0" && w[5] != "1") return fail("drive: the handbrake is 0 or 1");
            c.args = args(1);
        } else if (c.name == "key") {
            if (n != 2 || (w[1] != "down" && w[1] != "up" && w[1] != "tap"))
                return fail("key needs down, up or tap and a key name");
            // The name must be a single word here, so a key such as "Left Shift" has to be quoted.
            if (SDL_GetScancodeFromName(w[2].c_str()) == SDL_SCANCODE_UNKNOWN)
                return fail("key: no key is called '" + w[2] + "'");
            // The action moves into the name: "key tap Left" becomes "key tap" with the one
            // argument "Left".
            c.name = "key " + w[1];
            c.args = args(2);
        } else if (c.name == "keydrive") {
            if (n != 1 || !isNumber(w[1]) || std::stod(w[1]) < 0) return fail("keydrive needs a number of seconds");
            c.args = args(1);
        } else if (c.name == "autopilot") {
            if (n != 1 || (w[1] != "on" && w[1] != "off")) return fail("autopilot needs on or off");
            c.args = args(1);
        } else if (c.name == "dialog") {
            if (n >= 1 && w[1] == "cancel" && n == 1) {
                c.name = "dialog cancel";
            } else if (n >= 2 && w[1] == "pick") {
                c.name = "dialog pick";
                if (!needPath(2)) return fail("dialog pick needs a path");
            } else {
                return fail("dialog needs 'pick PATH' or 'cancel'");
            }
        } else if (c.name == "ad") {
            if (n != 1 || (w[1] != "watch" && w[1] != "skip" && w[1] != "fail" && w[1] != "wait"))
                return fail("ad needs watch, skip, fail or wait");
            c.args = args(1);
        } else if (c.name == "expect") {
            if (n < 1) return fail("expect needs what to check");
            const std::string what = w[1];
            c.name = "expect " + what;
            if (what == "pref") {
                if (n != 3) return fail("expect pref needs KEY VALUE");
                c.args = args(2);
            } else if (what == "text") {
                // A value follows the path, so the path cannot take the rest of the line as in the
                // checks that use needPath.
                if (n != 3) return fail("expect text needs PATH \"TEXT\" (quote a path with spaces)");
                c.args = args(2);
            } else if (what == "shown" || what == "hidden" || what == "interactable" || what == "locked" ||
                       what == "inside") {
                if (!needPath(2)) return fail("expect " + what + " needs a path");
            } else if (what == "scene") {
                if (n != 2 || !isInteger(w[2])) return fail("expect scene needs a build index");
                c.args = args(2);
            } else if (what == "timescale") {
                if (n != 2 || !isNumber(w[2])) return fail("expect timescale needs a number");
                c.args = args(2);
            } else if (what == "log") {
                if (n != 2) return fail("expect log needs one quoted text");
                c.args = args(2);
            } else if (what == "slider") {
                if (n != 3 || !isNumber<float>(w[3])) return fail("expect slider needs PATH VALUE");
                c.args = args(2);
            } else if (what == "music") {
                if (n != 2 || (w[2] != "playing" && w[2] != "stopped"))
                    return fail("expect music needs playing or stopped");
                c.args = args(2);
            } else {
                return fail("unknown check 'expect " + what + "'");
            }
        } else {
            return fail("unknown command '" + c.name + "'");
        }
        script.commands_.push_back(std::move(c));
    }
    return script;
}

std::optional<ScenarioScript> ScenarioScript::load(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read scenario " + file.string();
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file leaves text empty, and parse then returns a script without commands, not an
    // error.
    text << in.rdbuf();
    return parse(text.str(), error);
}
