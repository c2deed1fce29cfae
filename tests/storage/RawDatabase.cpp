/*
 * Runs SQL straight on a database file and reports errors as test failures without throwing, so
 * the test carries on after one.
 */
#include "tests/storage/RawDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace storage_test {

RawDatabase::RawDatabase(const std::filesystem::path& file) {
    // A missing file is created, which lets tests build databases from nothing. SQLite normally
    // supplies a handle even when opening fails, so errmsg can explain why.
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK)
        ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db_);
    sqlite3_busy_timeout(db_, 2000);
}

RawDatabase::~RawDatabase() { sqlite3_close(db_); }

void RawDatabase::exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
        ADD_FAILURE() << sql << ": " << (error ? error : sqlite3_errmsg(db_));
    sqlite3_free(error);
}

std::string RawDatabase::query(const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    std::string result;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
        return result;
    }
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        // Null for an SQL NULL, which therefore reads as "" just like a missing row.
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        if (text)
            result.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    } else if (rc != SQLITE_DONE) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
    }
    sqlite3_finalize(stmt);
    return result;
}

}  // namespace storage_test
