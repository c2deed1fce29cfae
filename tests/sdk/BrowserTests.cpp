/*
 * Tests which links a browser will open and how the desktop one hands them to an external program.
 * A link is first judged by its scheme, characters and length, and a refusal is logged without
 * starting a process. An accepted link is passed to the opener, which runs on its own: open
 * returns before the result is known, and the process is collected later by waitForOpeners or
 * reapFinished. Standard commands and a small recording script stand in for the real opener, so no
 * test brings up a browser.
 */
#include "tests/sdk/SdkScratch.h"

#include "platform/core/LogCapture.h"
#include "platform/sdk/Browser.h"
#include "platform/sdk/DesktopBrowser.h"
#include "platform/sdk/LoggingBrowser.h"
#include "platform/sdk/OpenableLink.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using core::LogLevel;
using sdk::DesktopBrowser;
using sdk::OpenableLink;

// `what` labels the case in a failure trace, and `opens` is the result expected from both kinds of
// browser.
struct LinkCase {
    const char* what;
    std::string url;
    bool opens;
};

const std::vector<LinkCase>& linkCases() {
    // Built on the first call and then shared by reference. The capitals in two accepted rows show
    // that the scheme is matched without regard to case. The last row puts kMaxLength letters
    // after a 21-character prefix, so it is 21 characters longer than kMaxLength.
    static const std::vector<LinkCase> cases{
        {"a web page", "http://example.test/page", true},
        {"a secure page, scheme in capitals", "HTTPS://Example.test/Store?id=1", true},
        {"a mail address", "mailto:hello@quillmoorgames.com", true},
        {"a mixed-case mail scheme", "MailTo:team@example.test", true},
        {"a local file", "file:///etc/passwd", false},
        {"script", "javascript:alert(1)", false},
        {"ftp", "ftp://example.test/file", false},
        {"nothing", "", false},
        {"a link with a line feed", "https://example.test/\n--new-window", false},
        {"a link with a carriage return", "https://example.test/\rx", false},
        {"a link with a delete byte", "https://example.test/\x7f", false},
        {"a relative path", "levels/snow.json", false},
        {"a leading space", " https://example.test/", false},
        {"a scheme and nothing else", "https://", false},
        {"an option for the opener", "--help", false},
        {"a link longer than any store page", "https://example.test/" + std::string(OpenableLink::kMaxLength, 'a'),
         false},
    };
    return cases;
}

// The desktop browser (opening with `true`, which ends at once) and the logging default decide
// alike; a refused link is a warning that names it, and nothing is started for it.
TEST(BrowserTest, OpensWebAndMailLinksAndRefusesEverythingElseWithAWarning) {
    DesktopBrowser desktop("true");
    sdk::LoggingBrowser logging;
    for (sdk::Browser* browser : std::vector<sdk::Browser*>{&desktop, &logging}) {
        for (const LinkCase& c : linkCases()) {
            SCOPED_TRACE(c.what);
            // A new capture for each link keeps the warning count from including earlier refusals.
            core::LogCapture log;
            EXPECT_EQ(browser->open(c.url), c.opens);
            // An opener's failure is logged only after it has ended, so waiting here brings any
            // such warning into this link's capture.
            desktop.waitForOpeners();
            if (c.opens) {
                EXPECT_EQ(log.count(LogLevel::Warning), 0);
            } else {
                EXPECT_TRUE(
                    log.contains(LogLevel::Warning, "refused to open \"" + OpenableLink::printable(c.url) + "\""));
                EXPECT_EQ(desktop.running(), 0u);
            }
        }
    }
}

TEST(BrowserTest, LogLinesShowControlCharactersEscapedAndLongLinksCut) {
    // A line feed gets its short escape, and the byte with value 1 is shown in hex.
    EXPECT_EQ(OpenableLink::printable("https://a/\n\x01"), "https://a/\\n\\x01");
    const std::string shown = OpenableLink::printable(std::string(5000, 'a'));
    // Of 5000 characters the first 200 are kept, followed by three dots.
    EXPECT_EQ(shown, std::string(200, 'a') + "...");
}

// A recorder in place of xdg-open writes the count of its arguments and each argument.
class OpenerTest : public ::testing::Test {
protected:
    sdk_test::SdkScratch scratch;
    std::string recorder;

    // The script finds its own folder through $0 and writes argv beside itself, which puts the
    // result in the scratch folder. It records $0 too, although $# does not count it.
    void SetUp() override {
        const std::filesystem::path p =
            scratch.file("record-opener",
                         "#!/bin/sh\nout=\"$(dirname \"$0\")/argv\"\nprintf '%s\\n' \"$#\" > \"$out\"\n"
                         "for a in \"$0\" \"$@\"; do printf '%s|' \"$a\" >> \"$out\"; done\n");
        // The browser starts the recorder as a program, so the file needs execute permission.
        ASSERT_EQ(::chmod(p.c_str(), 0755), 0);
        recorder = p.string();
    }
};

TEST_F(OpenerTest, TheOpenerGetsTheLinkAsItsOnlyArgumentWithNoShellInBetween) {
    // This file would appear if a shell expanded either the $(...) or the backtick part of the
    // link.
    const std::string pwned = (scratch.root() / "pwned").string();
    const std::string url = "https://example.test/a b?q='x'&c=\"y\";$(touch " + pwned + ")`touch " + pwned + "`*";
    DesktopBrowser browser(recorder);
    core::LogCapture log;
    ASSERT_TRUE(browser.open(url));
    browser.waitForOpeners();
    // One argument was counted, then come the program's path and the whole link, each closed by a
    // bar. Spaces, quotes and the star arrive unchanged.
    EXPECT_EQ(scratch.read("argv"), "1\n" + recorder + "|" + url + "|");
    EXPECT_FALSE(std::filesystem::exists(pwned));
    EXPECT_EQ(log.count(LogLevel::Warning), 0);
}

TEST_F(OpenerTest, FinishedOpenersAreCollectedWithoutWaiting) {
    DesktopBrowser browser(recorder);
    ASSERT_TRUE(browser.open("https://example.test/one"));
    ASSERT_TRUE(browser.open("https://example.test/two"));
    // reapFinished never blocks: poll it until the two short-lived openers are gone.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The deadline turns an opener that never ends into a failed check below instead of a test
    // that hangs.
    while (browser.reapFinished() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(browser.running(), 0u);
}

TEST(BrowserTest, AMissingOpenerIsAWarningNamingTheLink) {
    // The process id makes it very unlikely that a command of this name is installed.
    DesktopBrowser browser("kestrova-no-such-opener-" + std::to_string(::getpid()));
    core::LogCapture log;
    EXPECT_FALSE(browser.open("https://example.test/store"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "not installed"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "https://example.test/store"));
    EXPECT_EQ(browser.running(), 0u);
}

TEST(BrowserTest, AnOpenerThatFailsIsReportedOnceItHasEnded) {
    // The `false` command starts normally and exits with an error. So open returns true, and the
    // warning can be expected only after the wait.
    DesktopBrowser browser("false");
    core::LogCapture log;
    EXPECT_TRUE(browser.open("https://example.test/blog"));
    browser.waitForOpeners();
    EXPECT_TRUE(log.contains(LogLevel::Warning, "false could not open https://example.test/blog"));
}

}  // namespace
