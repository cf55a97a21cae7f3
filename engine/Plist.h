// Reading XML property lists (the Apple DTD: dict, array, integer, real, string, true, false,
// date and data read as text) into Values. Binary property lists are refused, not guessed.
// Integers are 64-bit (decimal, or hexadecimal after "0x"); a date is its text, data its base64
// text without line breaks; a repeated dictionary key keeps the later value. A document nested
// more than 256 levels deep is refused as malformed.
#pragma once

#include <string>

#include "engine/Value.h"

namespace engine {

enum class PlistError { None, NotFound, Binary, Malformed };

struct PlistResult {
    Value root;  // Null unless error is None
    PlistError error = PlistError::None;
    std::string message;  // for the log line
};

// Parses a document in memory. `name` is only used in messages.
PlistResult parsePlist(const std::string& bytes, const std::string& name);
// Reads a file by its full path. Failures are logged with the file name.
PlistResult readPlistFile(const std::string& path);

}  // namespace engine
