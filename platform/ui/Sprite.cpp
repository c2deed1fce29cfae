/*
 * Builds RGBA sprites from picture files, raw bytes or a single colour, and reads alpha back from
 * them. Every route ends in assign, which takes the pixels only when their byte count fits the
 * size. Each sprite draws its own id when constructed, and setPixels raises the version, so a
 * texture cached under the old pair no longer matches.
 */
#include "platform/ui/Sprite.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#include <stb_image.h>

namespace ui {
namespace {

constexpr const char* kTag = "UI";

// Rounds to the nearest step: 0.5 becomes 127.5 and so 128, and anything above 1 becomes 255.
std::uint8_t channel(float v) {
    if (!(v >= 0.0f)) return 0;  // also catches NaN
    return static_cast<std::uint8_t>(std::lround(std::min(v, 1.0f) * 255.0f));
}

}  // namespace

std::atomic<std::uint64_t> Sprite::nextId_{1};

Sprite::Sprite(Key, std::string name, int width, int height, std::vector<std::uint8_t> rgba)
    : name_(std::move(name)), id_(nextId_.fetch_add(1)) {
    assign(width, height, std::move(rgba));
}

void Sprite::assign(int width, int height, std::vector<std::uint8_t> rgba) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // Negative sizes are already 0 here, so the casts cannot wrap, and multiplying as size_t
    // avoids int overflow.
    const std::size_t expected = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
    // A zero size is refused too, even with an empty buffer. The new size stays, but earlier
    // pixels are dropped so they are never read with the wrong width.
    if (expected == 0 || rgba.size() != expected) {
        core::Log::error(kTag, "sprite '" + name_ + "': " + std::to_string(rgba.size()) + " bytes of pixels for " +
                                   std::to_string(width) + " x " + std::to_string(height) + " (needs " +
                                   std::to_string(expected) + "); it has no readable pixels");
        pixels_.clear();
        return;
    }
    pixels_ = std::move(rgba);
}

std::shared_ptr<Sprite> Sprite::load(const std::filesystem::path& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        core::Log::error(kTag, "no picture at '" + path.string() + "'");
        return nullptr;
    }
    int w = 0, h = 0, channels = 0;
    // The last argument makes stb_image deliver four channels whatever the file holds, which the
    // byte count below relies on; channels receives the file's own count.
    stbi_uc* data = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        core::Log::error(kTag, "cannot read the picture '" + path.string() + "': " + (why ? why : "unknown format"));
        return nullptr;
    }
    const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    std::vector<std::uint8_t> rgba(data, data + bytes);
    stbi_image_free(data);
    return std::make_shared<Sprite>(Key{}, path.stem().string(), w, h, std::move(rgba));
}

std::shared_ptr<Sprite> Sprite::fromPixels(std::string name, int width, int height, std::vector<std::uint8_t> rgba) {
    return std::make_shared<Sprite>(Key{}, std::move(name), width, height, std::move(rgba));
}

std::shared_ptr<Sprite> Sprite::solid(std::string name, int width, int height, glm::vec4 color) {
    const std::size_t count =
        width > 0 && height > 0 ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) : 0;
    std::vector<std::uint8_t> rgba(count * 4);
    const std::uint8_t px[4] = {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
    for (std::size_t i = 0; i < count; ++i) std::copy(px, px + 4, rgba.begin() + static_cast<std::ptrdiff_t>(i * 4));
    return fromPixels(std::move(name), width, height, std::move(rgba));
}

float Sprite::alphaAt(glm::vec2 uv) const {
    if (!readable()) return 1.0f;
    // Maps 0..1 to a pixel index: with size 4, 0.5 gives 2, while 1.0 gives 4 and is held to 3.
    // The negated test sends NaN to 0.
    const auto index = [](float t, int size) {
        if (!(t >= 0.0f)) return 0;
        return std::min(static_cast<int>(std::min(t, 1.0f) * static_cast<float>(size)), size - 1);
    };
    const int x = index(uv.x, width_);
    const int y = index(uv.y, height_);
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    return static_cast<float>(pixels_[at + 3]) / 255.0f;
}

void Sprite::setPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    assign(width, height, std::move(rgba));
    // Raised even when the pixels were refused, since the old picture is gone either way.
    ++version_;
}

}  // namespace ui
