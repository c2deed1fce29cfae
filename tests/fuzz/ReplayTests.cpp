// Every corpus file, crashes the fuzzer found included, through its target in the normal build:
// the corpus is a regression suite here too.
#include "tests/fuzz/FuzzTargets.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Runs once per target in the table. Logging to stderr is off during the replay and switched on
// again afterwards, so tests that follow in the same process keep their output.
class FuzzReplay : public ::testing::TestWithParam<fuzz::Target> {
protected:
    void SetUp() override { core::Log::setStderrEnabled(false); }
    void TearDown() override { core::Log::setStderrEnabled(true); }
};

TEST_P(FuzzReplay, EveryCorpusFileRunsThroughItsTarget) {
    const fuzz::Target& target = GetParam();
    const std::filesystem::path folder = std::filesystem::path(KESTROVA_FUZZ_CORPUS) / std::string(target.name);
    // Must stop the test here, since the directory iterator below throws on a missing folder.
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        // A broken promise ends in fail(), which aborts the whole test program instead of failing
        // this one test.
        target.run(bytes.data(), bytes.size());
        ++files;
    }
    EXPECT_GE(files, 3) << "a corpus of a handful of seeds is kept for every target";
}

// The target's name becomes the test's suffix, so it may hold only letters, digits and
// underscores, and no two targets may share one.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(fuzz::targets().begin(), fuzz::targets().end()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(FuzzTargets, FindsEachTargetByItsName) {
    // Compares addresses, so the lookup has to return the table's own entry and not an equal copy.
    for (const fuzz::Target& target : fuzz::targets()) EXPECT_EQ(fuzz::findTarget(target.name), &target);
    EXPECT_EQ(fuzz::findTarget("no_such_target"), nullptr);
}

}  // namespace
