#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace storage_test {

// Changes environment variables for one test and puts the saved values back afterwards.
class ScopedEnv {
public:
    explicit ScopedEnv(std::initializer_list<const char*> names);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    // nullopt unsets the variable.
    static void set(const char* name, const std::optional<std::string>& value);

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace storage_test
