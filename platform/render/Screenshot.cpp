/*
 * Copies the window's back buffer into a top-down RGBA array and, for a file, encodes it as PNG.
 * Saving goes through read first and creates folders afterwards, so the disk is untouched unless
 * the pixels arrived. Failures leave through one helper that logs the reason and hands it to the
 * caller.
 */
#include "platform/render/Screenshot.h"

#include "platform/core/Log.h"
#include "platform/render/Gl.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <system_error>

namespace render {

namespace {

// Logs before the move, since the message is empty or unspecified afterwards; returning false lets
// callers leave in one statement.
bool fail(std::string* error, std::string message) {
    core::Log::error("RENDER", "screenshot: " + message);
    if (error) *error = std::move(message);
    return false;
}

}  // namespace

bool Screenshot::read(glm::ivec2 size, std::vector<std::uint8_t>& rgba, std::string* error) {
    if (size.x <= 0 || size.y <= 0 || size.x > 16384 || size.y > 16384)
        return fail(error, "size " + std::to_string(size.x) + "x" + std::to_string(size.y) + " is not a picture size");
    if (!SDL_GL_GetCurrentContext()) return fail(error, "no current GL context to read from");
    // Drains errors left by earlier GL calls, so the check after glReadPixels reports only what
    // happens from here.
    while (glGetError() != GL_NO_ERROR) {}
    const std::size_t row = static_cast<std::size_t>(size.x) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(size.y));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (const GLenum e = glGetError(); e != GL_NO_ERROR)
        return fail(error, "reading the framebuffer failed (GL error " + std::to_string(e) + ")");
    // The caller's buffer is first touched here, so a failed read leaves it as it was.
    rgba.resize(bottomUp.size());
    // GL rows start at the bottom; pictures start at the top.
    for (int y = 0; y < size.y; ++y) {
        // With size.y 3, picture row 0 is copied from GL row 2.
        std::memcpy(rgba.data() + static_cast<std::size_t>(y) * row,
                    bottomUp.data() + static_cast<std::size_t>(size.y - 1 - y) * row, row);
    }
    // Bytes 3, 7, 11 and so on are alpha; blending may have left any value there, which would make
    // the picture partly transparent.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

bool Screenshot::save(const std::filesystem::path& path, glm::ivec2 size, std::string* error) {
    if (path.empty()) return fail(error, "no file name given");
    std::vector<std::uint8_t> rgba;
    if (!read(size, rgba, error)) return false;
    if (path.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) return fail(error, "cannot create folder " + path.parent_path().string() + ": " + ec.message());
    }
    if (!stbi_write_png(path.string().c_str(), size.x, size.y, 4, rgba.data(), size.x * 4))
        return fail(error, "cannot write PNG " + path.string());
    return true;
}

}  // namespace render
