#pragma once

#include <glm/glm.hpp>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// An RGBA8 picture kept in memory; images and materials share it through shared_ptr. The
// renderer caches its GPU texture by (id, version).
//
// A sprite whose pixel buffer does not match its size (bad input to fromPixels or setPixels)
// keeps its size but has no pixels: readable() is false, pixels() is empty, and it draws as
// a plain rectangle.
//
// stb_image's implementation is compiled into kestrova_ui (Sprite.cpp); other targets that
// decode pictures link it from here rather than defining it again.
class Sprite {
    struct Key {
        explicit Key() = default;
    };

public:
    Sprite(Key, std::string name, int width, int height, std::vector<std::uint8_t> rgba);
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // PNG, JPEG, ... through stb_image; nullptr and an error line when the file is missing
    // or not a picture.
    static std::shared_ptr<Sprite> load(const std::filesystem::path& path);
    // rgba: width x height x 4 bytes, rows top to bottom.
    static std::shared_ptr<Sprite> fromPixels(std::string name, int width, int height, std::vector<std::uint8_t> rgba);
    // color 0..1 per channel.
    static std::shared_ptr<Sprite> solid(std::string name, int width, int height, glm::vec4 color);

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    bool readable() const { return !pixels_.empty(); }

    // Alpha 0..1 of the nearest pixel at uv (0..1, v down; clamped to the edges). An
    // unreadable sprite reads as opaque everywhere.
    float alphaAt(glm::vec2 uv) const;

    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }
    // Replaces the picture and bumps the version.
    void setPixels(int width, int height, std::vector<std::uint8_t> rgba);

private:
    void assign(int width, int height, std::vector<std::uint8_t> rgba);

    static std::atomic<std::uint64_t> nextId_;

    std::string name_;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
};

}  // namespace ui
