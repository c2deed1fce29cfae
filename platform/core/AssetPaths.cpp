/*
 * Works out the asset folder afresh on every call, so a changed override or environment variable
 * takes effect at the next resolve(). The mutex guards only the override, which is tried before
 * the other places.
 */
#include "platform/core/AssetPaths.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

#ifndef KESTROVA_SOURCE_ASSETS
#define KESTROVA_SOURCE_ASSETS ""
#endif

namespace core {
namespace {

std::mutex g_mutex;
std::filesystem::path g_override;

std::filesystem::path besideExecutable() {
    std::error_code ec;
    // On Linux this link names the running program. If it cannot be read, the answer is relative
    // to the working directory.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path("assets") : exe.parent_path() / "assets";
}

}  // namespace

std::filesystem::path AssetPaths::root() {
    {
        std::lock_guard lock(g_mutex);
        if (!g_override.empty()) return g_override;
    }
    if (const char* env = std::getenv("KESTROVA_ASSETS"); env && *env) return env;
    std::error_code ec;
    const std::filesystem::path source = KESTROVA_SOURCE_ASSETS;
    // The error_code overload makes a folder that cannot be examined count as absent instead of
    // throwing.
    if (!source.empty() && std::filesystem::is_directory(source, ec)) return source;
    return besideExecutable();
}

std::filesystem::path AssetPaths::resolve(std::string_view relative) { return root() / relative; }

void AssetPaths::setRootForTests(const std::filesystem::path& root) {
    std::lock_guard lock(g_mutex);
    g_override = root;
}

}  // namespace core
