#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace render {

// Reads the default framebuffer of the current GL context (what the last render drew).
class Screenshot {
public:
    // Writes a PNG, rows top to bottom, alpha 255; creates the parent folders. False with a
    // worded reason in `error` (when given) on failure.
    static bool save(const std::filesystem::path& path, glm::ivec2 size, std::string* error);
    // The same pixels in memory: size.x x size.y x 4 bytes, rows top to bottom.
    static bool read(glm::ivec2 size, std::vector<std::uint8_t>& rgba, std::string* error);
};

}  // namespace render
