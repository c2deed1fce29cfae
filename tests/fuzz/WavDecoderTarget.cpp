/*
 * Opens the input as a WAV through the memory reader and then the file reader, and runs the same
 * workout on each decoder that opens. A refusal is fine as long as it leaves an error text.
 */
#include "tests/fuzz/FuzzTargets.h"

#include "platform/audio/WavDecoder.h"
#include "tests/fuzz/DecoderWorkout.h"
#include "tests/fuzz/MemoryFile.h"

#include <memory>
#include <string>
#include <vector>

namespace fuzz {

// The same bytes from memory (a downloaded track) and from a file (an imported one).
void wavDecoder(const std::uint8_t* data, std::size_t size) {
    const auto bytes = std::make_shared<const std::vector<std::uint8_t>>(data, data + size);
    std::string error;
    if (auto decoder = audio::WavDecoder::openMemory(bytes, error)) {
        DecoderWorkout::run(*decoder, data, size);
    } else if (error.empty()) {
        fail("a refused WAV gave no reason");
    }
    const MemoryFile file(data, size);
    // Without this, text left by the memory attempt could pass as the file reader's reason.
    error.clear();
    if (auto decoder = audio::WavDecoder::openFile(file.path(), error)) {
        DecoderWorkout::run(*decoder, data, size);
    } else if (error.empty()) {
        fail("a refused WAV file gave no reason");
    }
}

}  // namespace fuzz
