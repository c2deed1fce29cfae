#pragma once

#include "tests/support/EngineFixture.h"

#include "platform/render/GlContext.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/UiSystem.h"

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

// Prints colours in failure messages.
namespace glm {
inline std::ostream& operator<<(std::ostream& os, const ivec3& c) {
    return os << "(" << c.x << ", " << c.y << ", " << c.z << ")";
}
inline std::ostream& operator<<(std::ostream& os, const ivec2& c) { return os << "(" << c.x << ", " << c.y << ")"; }
}  // namespace glm

// An engine with a UI system and a renderer on a hidden offscreen window. A machine without a
// GL context fails the test with SDL's reason; it never skips.
class GlFixture : public testing_support::EngineFixture {
protected:
    // samples: the window's own multisampling (the context's default when negative).
    void openWindow(int width, int height, int samples = -1) {
        // CI sets it; a developer's shell may not.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        render::GlContext::Options options;
        options.title = "render test";
        options.width = width;
        options.height = height;
        options.visible = false;
        options.vsync = false;
        if (samples >= 0) options.samples = samples;
        gl = render::GlContext::create(options);
        ASSERT_TRUE(gl) << "no offscreen GL 3.3 context could be made; the log says why:\n" << logText();
        size = gl->drawableSize();
        ASSERT_EQ(size, glm::ivec2(width, height));
        renderer = std::make_unique<render::Renderer>();
        ASSERT_TRUE(renderer->ready());
        uiSystem = std::make_unique<ui::UiSystem>(engine);
        uiSystem->setScreenSize(width, height);
        engine.addSystem(*uiSystem);
    }

    void TearDown() override {
        if (uiSystem) engine.removeSystem(*uiSystem);
        uiSystem.reset();
        renderer.reset();
        gl.reset();
    }

    // Lays out the UI, renders and reads the picture back.
    void draw() {
        uiSystem->layoutNow();
        renderer->render(engine, size);
        std::string error;
        ASSERT_TRUE(render::Screenshot::read(size, pixels, &error)) << error;
    }

    // 0..255 per channel, (0, 0) top-left.
    glm::ivec3 at(int x, int y) const {
        x = std::clamp(x, 0, size.x - 1);
        y = std::clamp(y, 0, size.y - 1);
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(size.x) + static_cast<std::size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    glm::ivec3 at(glm::vec2 p) const { return at(static_cast<int>(p.x), static_cast<int>(p.y)); }

    static glm::ivec3 rgb(glm::vec3 c) { return glm::ivec3(glm::round(glm::clamp(c, 0.0f, 1.0f) * 255.0f)); }
    static int distance(glm::ivec3 a, glm::ivec3 b) {
        const glm::ivec3 d = glm::abs(a - b);
        return std::max(d.x, std::max(d.y, d.z));
    }

    std::string logText() const {
        std::string s;
        for (const auto& line : log.lines()) s += "  " + line.tag + ": " + line.message + "\n";
        return s;
    }

    std::unique_ptr<render::GlContext> gl;
    std::unique_ptr<render::Renderer> renderer;
    std::unique_ptr<ui::UiSystem> uiSystem;
    glm::ivec2 size{0, 0};
    std::vector<std::uint8_t> pixels;
};
