/*
 * Loads ServiceSettings from files and strings and checks its links and identifiers, and the
 * warnings for input it cannot use. Files are written to an SdkScratch folder, and a LogCapture
 * made before the load collects what is logged. Unusable input must end in empty values, not in an
 * exception, and a bad field must not spoil its neighbours. The last test reads the shipped file
 * and then checks which settings an engine sees while others are provided to it.
 */
#include "tests/sdk/SdkScratch.h"

#include "platform/core/AssetPaths.h"
#include "platform/core/Engine.h"
#include "platform/core/LogCapture.h"
#include "platform/sdk/OpenableLink.h"
#include "platform/sdk/ServiceSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using core::LogLevel;
using sdk::ServiceSettings;

// Link 4 is left out, link 9 is present though it is not one that gets read, and "somethingElse"
// is a key the settings don't know. None of the three may cause a warning.
const char* const kGood = R"({
  "storeLink": "https://store.example.test/kestrova",
  "links": {"1": "https://store.example.test/dev", "2": "https://store.example.test/kestrova",
            "3": "https://blog.example.test/", "5": "https://store.example.test/g5",
            "6": "https://store.example.test/g6", "7": "https://store.example.test/g7",
            "8": "https://store.example.test/g8", "9": "https://ignored.example.test/"},
  "rewardedVideoUnit": "rv-1", "nativeAdUnit": "na-2", "adsAppId": "app-3",
  "videoAdsGameId": "vg-4", "pushAppId": "push-5", "achievementsId": "ach-6", "somethingElse": 7
})";

TEST(ServiceSettingsTest, ReadsLinksAndIdentifiersFromTheFile) {
    sdk_test::SdkScratch scratch;
    core::LogCapture log;
    const ServiceSettings s = ServiceSettings::load(scratch.file("services.json", kGood));
    // The position in the list is the link number, so 0, 4 and 9 expect an empty string; 9 does so
    // although the file has a value for it.
    const std::vector<std::string> links{"",
                                         "https://store.example.test/dev",
                                         "https://store.example.test/kestrova",
                                         "https://blog.example.test/",
                                         "",
                                         "https://store.example.test/g5",
                                         "https://store.example.test/g6",
                                         "https://store.example.test/g7",
                                         "https://store.example.test/g8",
                                         ""};
    for (int n = 0; n <= 9; ++n) EXPECT_EQ(s.link(n), links.at(static_cast<std::size_t>(n))) << "link " << n;
    // A number below the range gives an empty string too, rather than reading outside the stored
    // links.
    EXPECT_EQ(s.link(-1), "");
    EXPECT_EQ(s.storeLink(), "https://store.example.test/kestrova");
    EXPECT_EQ(s.rewardedVideoUnit(), "rv-1");
    EXPECT_EQ(s.nativeAdUnit(), "na-2");
    EXPECT_EQ(s.adsAppId(), "app-3");
    EXPECT_EQ(s.videoAdsGameId(), "vg-4");
    EXPECT_EQ(s.pushAppId(), "push-5");
    EXPECT_EQ(s.achievementsId(), "ach-6");
    EXPECT_EQ(log.count(LogLevel::Warning), 0);
}

struct BadFile {
    const char* what;
    const char* json;  // nullptr: no file at all
    const char* warning;
};

TEST(ServiceSettingsTest, AMissingOrMalformedFileIsAWarningAndEmptyValues) {
    // The warning tells a file that cannot be read from one that is not JSON and from JSON of the
    // wrong shape. An empty file counts as invalid JSON, not as an unreadable file.
    const std::vector<BadFile> cases{
        {"no file", nullptr, "cannot be read"},
        {"cut short", R"({"storeLink": "https://x.test/", "links": {)", "not valid JSON"},
        {"not an object", R"(["https://x.test/"])", "not a JSON object"},
        {"an empty file", "", "not valid JSON"},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        sdk_test::SdkScratch scratch;
        core::LogCapture log;
        // For the row without JSON nothing is written, so the path points into a fresh folder
        // where no such file exists.
        const auto file = c.json ? scratch.file("services.json", c.json) : scratch.root() / "missing.json";
        const ServiceSettings s = ServiceSettings::load(file);
        EXPECT_TRUE(log.contains(LogLevel::Warning, c.warning));
        // The warning has to name the full path, so that a reader of the log can tell which file
        // was meant.
        EXPECT_TRUE(log.contains(LogLevel::Warning, file.string()));
        EXPECT_EQ(s.storeLink(), "");
        EXPECT_EQ(s.link(2), "");
        EXPECT_EQ(s.adsAppId(), "");
    }
}

TEST(ServiceSettingsTest, AFieldOfTheWrongKindIsEmptyAndTheRestStays) {
    core::LogCapture log;
    // The last argument takes the place of the file's name; parse works on the string and needs no
    // file.
    const ServiceSettings s = ServiceSettings::parse(
        R"({"storeLink": 42, "adsAppId": "app-3", "links": {"1": "https://x.test/dev", "2": ["no"]}})", "test");
    EXPECT_EQ(s.storeLink(), "");
    EXPECT_EQ(s.adsAppId(), "app-3");
    EXPECT_EQ(s.link(1), "https://x.test/dev");
    EXPECT_EQ(s.link(2), "");
    EXPECT_TRUE(log.contains(LogLevel::Warning, "\"storeLink\" is not a string"));
    // The warning names the entry inside "links", and link 1 beside it is still read.
    EXPECT_TRUE(log.contains(LogLevel::Warning, "\"links.2\" is not a string"));

    // A list in place of the object loses its links as a whole: its first element does not become
    // link 1, while the identifier after it stays.
    const ServiceSettings listed =
        ServiceSettings::parse(R"({"links": ["https://x.test/"], "pushAppId": "p"})", "test");
    EXPECT_EQ(listed.link(1), "");
    EXPECT_EQ(listed.pushAppId(), "p");
    EXPECT_TRUE(log.contains(LogLevel::Warning, "\"links\" is not an object"));
}

// The file the game ships: every link the menu opens is one the browser accepts, and every
// service has an identifier.
TEST(ServiceSettingsTest, TheShippedFileHasEveryLinkAndIdentifier) {
    core::LogCapture log;
    const ServiceSettings s = ServiceSettings::load(core::AssetPaths::resolve(ServiceSettings::kFile));
    EXPECT_EQ(log.count(LogLevel::Warning), 0);
    // 4 is left out on purpose; the shipped file has no such link, as the check after the loop
    // confirms.
    for (int n : {1, 2, 3, 5, 6, 7, 8}) {
        // refusal returns the reason a link would be turned down, so an empty string means that it
        // is accepted.
        EXPECT_EQ(sdk::OpenableLink::refusal(s.link(n)), "") << "link " << n << ": " << s.link(n);
        EXPECT_EQ(s.link(n).rfind("https://", 0), 0u) << "link " << n;
    }
    EXPECT_EQ(s.link(4), "");
    EXPECT_EQ(s.link(2), s.storeLink());
    EXPECT_EQ(sdk::OpenableLink::refusal(s.storeLink()), "");
    for (const std::string& id :
         {s.rewardedVideoUnit(), s.nativeAdUnit(), s.adsAppId(), s.videoAdsGameId(), s.pushAppId(), s.achievementsId()})
        EXPECT_FALSE(id.empty());
    // An engine reads that file until other settings are provided to it; another engine keeps
    // reading it meanwhile.
    core::Engine engine;
    // The second engine shows that providing settings to one engine doesn't change what another
    // reads.
    core::Engine beside;
    EXPECT_EQ(ServiceSettings::of(engine).storeLink(), s.storeLink());
    // Default settings have an empty store link, which makes it plain whether the engine reads
    // them or the file.
    ServiceSettings other;
    engine.provide<ServiceSettings>(other);
    EXPECT_EQ(ServiceSettings::of(engine).storeLink(), "");
    EXPECT_EQ(ServiceSettings::of(beside).storeLink(), s.storeLink());
    // After the withdrawal the engine goes back to the values of the shipped file.
    engine.withdraw<ServiceSettings>(other);
    EXPECT_EQ(ServiceSettings::of(engine).storeLink(), s.storeLink());
}

}  // namespace
