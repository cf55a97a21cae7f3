/*
 * Converts between rows of the settings table and the kind and text held in memory. readRows runs
 * the query and passes each row to readRow, which picks the kind from the type SQLite stored;
 * bindValue goes the other way for the insert statements. A flag does not come back as one: it is
 * stored as an integer and read as Int.
 */
#include "engine/store/StoreRows.h"

#include <sqlite3.h>

#include <cstdint>
#include <utility>

#include "engine/NumberText.h"

namespace engine {
namespace store {
namespace {

// Digits that read a double from the file back as the same number.
constexpr int kDoubleDigits = 17;

// SQLITE_ERROR on reading the table: a "settings" table of another shape, not one of our stores.
bool isForeignShape(int code) {
    // The low byte of an extended code is its primary code. At prepare, this one means a missing
    // table or column.
    return (code & 0xff) == SQLITE_ERROR;
}

}  // namespace

bool isCorruption(int code) {
    // SQLITE_CORRUPT_VTAB, for example, is 267, and 267 & 0xff is 11, SQLITE_CORRUPT.
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool readRow(sqlite3_stmt* statement, std::string& key, StoredValue& value) {
    const unsigned char* keyText = sqlite3_column_text(statement, 0);
    // SQLite allows NULL in a primary key that is not an integer one, so such a row can exist.
    if (!keyText) return false;
    key.assign(reinterpret_cast<const char*>(keyText),
               static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
    // The type is asked before any column_text call on this column, as a conversion would leave it
    // undefined.
    switch (sqlite3_column_type(statement, 1)) {
        case SQLITE_NULL:
            return false;
        case SQLITE_INTEGER:
            value.kind = ValueKind::Int;
            value.text = wholeNumberText(sqlite3_column_int64(statement, 1));
            return true;
        case SQLITE_FLOAT:
            value.kind = ValueKind::Float;
            value.text = realNumberText(sqlite3_column_double(statement, 1), kDoubleDigits);
            return true;
        default: {
            // A blob lands here too, its bytes taken as text. The length is asked after the text
            // because it is that of the converted form, and it keeps any NUL bytes inside.
            const unsigned char* text = sqlite3_column_text(statement, 1);
            value.kind = ValueKind::Text;
            value.text.assign(text ? reinterpret_cast<const char*>(text) : "",
                              static_cast<size_t>(sqlite3_column_bytes(statement, 1)));
            return true;
        }
    }
}

bool readRows(sqlite3* db, StoredValues& rows, std::string& corruption) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &statement, nullptr) !=
        SQLITE_OK) {
        const int code = sqlite3_extended_errcode(db);
        if (isCorruption(code) || isForeignShape(code))
            corruption = std::string("read: ") + sqlite3_errmsg(db);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        std::string key;
        StoredValue value;
        // `rows` is not cleared first, and after a failed scan it still holds the rows read up to
        // there.
        if (readRow(statement, key, value)) rows[key] = std::move(value);
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok && isCorruption(sqlite3_extended_errcode(db)))
        corruption = std::string("read: ") + sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    return ok;
}

void bindValue(sqlite3_stmt* statement, int index, const StoredValue& value) {
    switch (value.kind) {
        case ValueKind::Bool:
            // Only the exact text "1" is stored as true.
            sqlite3_bind_int(statement, index, value.text == "1" ? 1 : 0);
            break;
        case ValueKind::Int: {
            int64_t n = 0;
            parseWholeNumber(value.text, n);
            sqlite3_bind_int64(statement, index, n);
            break;
        }
        case ValueKind::Float: {
            double d = 0.0;
            parseRealNumber(value.text, d);
            sqlite3_bind_double(statement, index, d);
            break;
        }
        case ValueKind::Text:
            // SQLITE_TRANSIENT makes SQLite copy the text. StoreConnection::put needs that: it
            // binds a temporary value that is gone before the statement is stepped.
            sqlite3_bind_text(statement, index, value.text.data(),
                              static_cast<int>(value.text.size()), SQLITE_TRANSIENT);
            break;
    }
}

}  // namespace store
}  // namespace engine
