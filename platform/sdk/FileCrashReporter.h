#pragma once

#include "platform/sdk/CrashReporter.h"
#include "platform/sdk/JsonlFile.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string_view>
#include <tuple>

namespace sdk {

// Non-fatal reports in crashes.jsonl in the data folder. The start-up self-test raises the
// same error about once a second for as long as the game runs, so the file is bounded:
// - the first report of a kind (same object, script, call and message) is written at once:
//   {"time":...,"kind":"report","object":...,"script":...,"call":...,"message":...,"count":1}
// - repeats are only counted; a "repeat" line with the kind's total count is written for each
//   kind that repeated, at most once per summary interval and at flush (shutdown);
// - past the size cap nothing more is appended (one log line says so).
// Any thread.
class FileCrashReporter : public CrashReporter {
public:
    static constexpr std::string_view kFile = "crashes.jsonl";
    static constexpr std::string_view kTag = "CRASH";
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    struct Options {
        std::uintmax_t maxBytes = 256u * 1024u;
        std::chrono::seconds summaryInterval{60};
        Clock clock;  // empty: the system clock
        // How many kinds are told apart; reports of kinds past this are counted in the log only.
        std::size_t maxKinds = 1000;
    };

    // An empty folder writes no file.
    explicit FileCrashReporter(const std::filesystem::path& folder);
    FileCrashReporter(const std::filesystem::path& folder, Options options);
    ~FileCrashReporter() override;

    void recordNonFatal(const Report& report) override;
    void flush() override;

    // Reports seen of this kind since the reporter was made.
    long long count(const Report& report) const;
    std::filesystem::path file() const { return file_.path(); }

private:
    using Key = std::tuple<std::string, std::string, std::string, std::string>;
    struct Kind {
        long long count = 0;
        long long written = 0;  // the count the file last showed
    };

    static Key keyOf(const Report& r);
    void writeLine(const Key& key, std::string_view kind, long long count);
    void writeRepeats();

    Options options_;
    mutable std::mutex mutex_;
    JsonlFile file_;
    std::map<Key, Kind> kinds_;
    std::chrono::system_clock::time_point lastSummary_;
    bool tooManyLogged_ = false;
};

}  // namespace sdk
