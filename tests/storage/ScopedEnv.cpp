/*
 * Saves the named variables on construction and restores them on destruction. One that was unset
 * is held as nullopt and unset again, not left as an empty string.
 */
#include "tests/storage/ScopedEnv.h"

#include <cstdlib>

namespace storage_test {

ScopedEnv::ScopedEnv(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        // Copied below, since a later setenv may invalidate this pointer.
        const char* value = std::getenv(name);
        saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
}

ScopedEnv::~ScopedEnv() {
    for (const auto& [name, value] : saved_) set(name.c_str(), value);
}

void ScopedEnv::set(const char* name, const std::optional<std::string>& value) {
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
}

}  // namespace storage_test
