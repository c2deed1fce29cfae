// libFuzzer's entry points for the one target this executable is built for.
#include "tests/fuzz/FuzzTargets.h"

#include "platform/core/Log.h"

#include <string>

namespace {

const fuzz::Target* target = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Refusals are logged; at thousands of inputs a second that is only noise.
    core::Log::setStderrEnabled(false);
    target = fuzz::findTarget(KESTROVA_FUZZ_TARGET);
    if (!target) fuzz::fail(std::string("no target named ") + KESTROVA_FUZZ_TARGET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    target->run(data, size);
    return 0;
}
