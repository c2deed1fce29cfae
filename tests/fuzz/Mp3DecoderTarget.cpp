#include "tests/fuzz/FuzzTargets.h"

#include "platform/audio/Mp3Decoder.h"
#include "tests/fuzz/DecoderWorkout.h"
#include "tests/fuzz/MemoryFile.h"

#include <memory>
#include <string>
#include <vector>

namespace fuzz {

// The same bytes from memory (a downloaded track) and from a file (an imported one), with the
// tag trusted and with a full scan.
void mp3Decoder(const std::uint8_t* data, std::size_t size) {
    const auto bytes = std::make_shared<const std::vector<std::uint8_t>>(data, data + size);
    const MemoryFile file(data, size);
    for (const bool alwaysScan : {false, true}) {
        audio::Mp3Decoder::Options options;
        options.alwaysScan = alwaysScan;
        std::string error;
        if (auto decoder = audio::Mp3Decoder::openMemory(bytes, error, options)) {
            DecoderWorkout::run(*decoder, data, size);
        } else if (error.empty()) {
            fail("a refused MP3 gave no reason");
        }
        error.clear();
        if (auto decoder = audio::Mp3Decoder::openFile(file.path(), error, options)) {
            DecoderWorkout::run(*decoder, data, size);
        } else if (error.empty()) {
            fail("a refused MP3 file gave no reason");
        }
    }
}

}  // namespace fuzz
