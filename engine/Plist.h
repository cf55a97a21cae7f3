// Reading XML property lists (the Apple DTD: dict, array, integer, real, string, true, false,
// date and data read as text) into Values. Binary property lists are refused, not guessed.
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
