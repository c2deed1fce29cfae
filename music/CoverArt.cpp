/*
 * Turns the bytes of an embedded picture into a sprite of at most kMaxSide on either side, or into
 * null. decode() asks for the size first, refuses what is too large, and only then decodes to
 * RGBA. shrink() averages the pixels down when a side is over the limit.
 */
#include "music/CoverArt.h"

#include "platform/core/Log.h"

// The implementation is compiled into kestrova_ui (Sprite.cpp).
#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

// Averages each factor x factor block into one pixel; the edge blocks may be smaller.
std::vector<std::uint8_t> shrink(const std::uint8_t* rgba, int w, int h, int factor, int& outW, int& outH) {
    // Rounded up so that leftover pixels get a block of their own: 1000 pixels at factor 3 give
    // 334, the last block one pixel wide.
    outW = (w + factor - 1) / factor;
    outH = (h + factor - 1) / factor;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(outW) * static_cast<std::size_t>(outH) * 4);
    for (int oy = 0; oy < outH; ++oy) {
        for (int ox = 0; ox < outW; ++ox) {
            std::uint32_t sum[4] = {};
            std::uint32_t count = 0;
            for (int y = oy * factor; y < std::min(h, (oy + 1) * factor); ++y) {
                const std::uint8_t* row = rgba + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w)) * 4;
                for (int x = ox * factor; x < std::min(w, (ox + 1) * factor); ++x, ++count)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += row[static_cast<std::size_t>(x) * 4 + static_cast<std::size_t>(c)];
            }
            std::uint8_t* px =
                out.data() +
                (static_cast<std::size_t>(oy) * static_cast<std::size_t>(outW) + static_cast<std::size_t>(ox)) * 4;
            // Adding half the count rounds to the nearest value: a sum of 10 over 4 pixels gives
            // 12 / 4 = 3. The count is never 0, as the rounded-up size leaves at least one pixel
            // in each block.
            for (int c = 0; c < 4; ++c) px[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
        }
    }
    return out;
}

}  // namespace

std::shared_ptr<ui::Sprite> CoverArt::decode(const audio::TrackTags::Bytes& bytes, const std::string& name) {
    // A track without a picture gives null with no warning. The INT_MAX limit is there because
    // stb_image takes the length as an int.
    if (!bytes || bytes->empty() || bytes->size() > static_cast<std::size_t>(INT_MAX)) return nullptr;
    const auto size = static_cast<int>(bytes->size());
    int w = 0;
    int h = 0;
    int channels = 0;
    if (!stbi_info_from_memory(bytes->data(), size, &w, &h, &channels) || w <= 0 || h <= 0) {
        core::Log::warning("MUSIC",
                           "the cover picture of '" + name + "' is not a picture that can be read; it is left out");
        return nullptr;
    }
    // At the limit, 8192 x 8192 pixels already take 256 MiB as RGBA.
    if (w > kMaxSourceSide || h > kMaxSourceSide) {
        core::Log::warning("MUSIC", "the cover picture of '" + name + "' is " + std::to_string(w) + " x " +
                                        std::to_string(h) + " pixels, too large to show; it is left out");
        return nullptr;
    }
    // The final 4 asks for RGBA whatever the file holds, so the copying below counts on four bytes
    // a pixel and ignores channels.
    stbi_uc* data = stbi_load_from_memory(bytes->data(), size, &w, &h, &channels, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        core::Log::warning("MUSIC",
                           "cannot read the cover picture of '" + name + "': " + (why ? why : "unknown format"));
        return nullptr;
    }
    // The smallest whole factor that brings the longer side within the limit: 1500 gives 2011 /
    // 512 = 3 and a side of 500, while 512 gives 1 and stays as it is.
    const int factor = (std::max(w, h) + kMaxSide - 1) / kMaxSide;
    int outW = w;
    int outH = h;
    std::vector<std::uint8_t> rgba =
        factor > 1
            ? shrink(data, w, h, factor, outW, outH)
            : std::vector<std::uint8_t>(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    // Both branches above have made their own copy, so the decoder's buffer can go.
    stbi_image_free(data);
    return ui::Sprite::fromPixels("Cover of " + name, outW, outH, std::move(rgba));
}
