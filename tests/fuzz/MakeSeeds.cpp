// Writes the audio seeds of the fuzz corpora (short tones in the formats the decoders read):
//   fuzz_make_seeds tests/fuzz/corpus
// Run by hand when a seed is added; the files it writes are kept in the tree.
#include "AudioTestFiles.h"

#include <sndfile.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using audio_test::AudioTestFiles;

// One tone to encode. The format is a libsndfile container and sample encoding joined with |, and
// frames counts samples per channel, so 300 frames at 8000 Hz last 37.5 ms.
struct Seed {
    const char* name;
    int format;
    int channels;
    int rate;
    std::size_t frames;
};

// The tone is made with the same channels and rate that are handed to the writer, so the samples
// match the format they are stored under. A failure prints the path and returns false, leaving the
// caller free to go on with the other seeds.
bool writeSeed(const std::filesystem::path& folder, const Seed& seed) {
    const auto samples = AudioTestFiles::sine(seed.channels, seed.rate, seed.frames, 440.0, 0.5);
    const std::string path = (folder / seed.name).string();
    if (AudioTestFiles::write(path, seed.format, seed.channels, seed.rate, samples)) return true;
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
}

// The resampler's seeds: channels - 1, the clip's and the output's rate as (rate - 1) / 3 in
// two bytes each, then 16-bit samples.
void resamplerSeed(const std::filesystem::path& file, int channels, int clipRate, int outputRate, std::size_t frames) {
    const auto wav =
        AudioTestFiles::handMadeWav16(channels, clipRate, AudioTestFiles::sine(channels, clipRate, frames, 300.0, 0.7));
    // The target reads a rate back as 1 + 3 * value: 44101 is stored as 14700, bytes 6c 39, and
    // comes back as 44101. Division drops a remainder, so 16001 is stored as 5333 and comes back
    // as 16000. Two bytes reach up to 65535, a rate of 196606.
    const int clip = (clipRate - 1) / 3;
    const int output = (outputRate - 1) / 3;
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(channels - 1), static_cast<std::uint8_t>(clip & 0xff),
                                    static_cast<std::uint8_t>(clip >> 8), static_cast<std::uint8_t>(output & 0xff),
                                    static_cast<std::uint8_t>(output >> 8)};
    // Only the samples are kept, from behind the 44 header bytes, because the target builds its
    // own WAV header from the five bytes above.
    bytes.insert(bytes.end(), wav.begin() + 44, wav.end());
    AudioTestFiles::writeBytes(file.string(), bytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path corpus = argv[1];
    // These folder names must equal the names in the target table, since the replay test looks for
    // each target's corpus under its name.
    const std::filesystem::path wav = corpus / "wav_decoder";
    const std::filesystem::path mp3 = corpus / "mp3_decoder";
    const std::filesystem::path resampler = corpus / "resampler";
    for (const auto& folder : {wav, mp3, resampler}) std::filesystem::create_directories(folder);

    bool ok = true;
    const Seed wavSeeds[] = {
        {"pcm16-mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 300},
        {"pcm24-stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 11025, 200},
        {"pcm-u8-mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8000, 400},
        {"float-stereo.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 22050, 150},
        {"ima-adpcm-mono.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1, 8000, 1000},
        {"ms-adpcm-stereo.wav", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 2, 8000, 600},
        {"extensible-6ch.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 6, 8000, 60},
    };
    // The write stands left of && so that it runs even after an earlier failure; the other way
    // round, the first failed seed would skip the rest.
    for (const Seed& seed : wavSeeds) ok = writeSeed(wav, seed) && ok;
    AudioTestFiles::writeBytes((wav / "hand-made.wav").string(),
                               AudioTestFiles::handMadeWav16(2, 8000, AudioTestFiles::sine(2, 8000, 100, 500.0, 0.5)));

    const Seed mp3Seeds[] = {
        {"mono-8k.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 8000, 2400},
        {"stereo-22k.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, 22050, 2400},
    };
    for (const Seed& seed : mp3Seeds) ok = writeSeed(mp3, seed) && ok;
    ok = AudioTestFiles::joinedMp3((mp3 / "joined-rates.mp3").string(), {{1, 8000, 0.2, 300}, {2, 11025, 0.2, 600}}) &&
         ok;
    ok = AudioTestFiles::taggedMp3((mp3 / "id3-tagged.mp3").string(),
                                   AudioTestFiles::id3v2Tag("Title", "Artist", {{"image/png", 3, {1, 2, 3, 4}}})) &&
         ok;

    resamplerSeed(resampler / "mono-up.bin", 1, 8002, 44101, 300);
    resamplerSeed(resampler / "stereo-down.bin", 2, 48001, 22051, 400);
    resamplerSeed(resampler / "three-same-rate.bin", 3, 16001, 16001, 100);
    // 1 means that an encoded, joined or tagged seed reported failure; 2 above is kept for a wrong
    // command line.
    return ok ? 0 : 1;
}
