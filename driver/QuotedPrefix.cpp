/*
 * Quotes text for messages, cutting by bytes: 40 stay whole, 41 become 40 plus dots.
 */
#include "driver/QuotedPrefix.h"

namespace driver {

std::string quotedPrefix(std::string_view text) {
    if (text.size() <= kQuotedPrefixBytes) return "\"" + std::string(text) + "\"";
    return "\"" + std::string(text.substr(0, kQuotedPrefixBytes)) + "...\"";
}

}  // namespace driver
