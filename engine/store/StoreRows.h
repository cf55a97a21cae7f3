// The rows of the settings table ("key" primary key, "value") as the store holds them in memory:
// the text the typed getters parse and the kind the value is written back as.
#pragma once

#include <map>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {
namespace store {

enum class ValueKind { Bool, Int, Float, Text };

struct StoredValue {
    ValueKind kind = ValueKind::Text;
    std::string text;  // text form, as the typed getters parse it
};
using StoredValues = std::map<std::string, StoredValue>;

// Whether an SQLite result code says the file itself is damaged.
bool isCorruption(int code);

// One row of "SELECT key, value"; false for a row without a key or value.
bool readRow(sqlite3_stmt* statement, std::string& key, StoredValue& value);

// Every row of the table. False when it could not be read whole; `corruption` then says why when
// the file is damaged or its table is of another shape.
bool readRows(sqlite3* db, StoredValues& rows, std::string& corruption);

// Binds the value as the kind it was set as: a flag or whole number as an integer, a real number
// as a double, text as text.
void bindValue(sqlite3_stmt* statement, int index, const StoredValue& value);

}  // namespace store
}  // namespace engine
