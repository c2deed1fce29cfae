#pragma once

#include <filesystem>
#include <string>

struct sqlite3;

namespace storage_test {

// A direct SQLite connection to a prefs file, for what the store itself never writes: tampered
// values, foreign layouts, and checks of how values are stored.
class RawDatabase {
public:
    explicit RawDatabase(const std::filesystem::path& file);
    ~RawDatabase();
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    // Failures are reported as test failures.
    void exec(const std::string& sql);
    // The first column of the first row as text; "" when there is no row.
    std::string query(const std::string& sql);

private:
    sqlite3* db_ = nullptr;
};

}  // namespace storage_test
