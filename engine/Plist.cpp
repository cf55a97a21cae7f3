/*
 * Turns an XML property list into a tree of Value objects. readPlistFile gets the bytes from the
 * asset source and passes them to parsePlist, which has pugixml build the document, picks out the
 * single root value and lets a Converter walk it recursively. The first problem at any depth ends
 * the whole conversion and comes back as an error kind with a message, usually carrying a line
 * number. Only the file route logs failures; callers of parsePlist must look at the result
 * themselves.
 */
#include "engine/Plist.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {
namespace {

// Deeper documents are refused rather than risking the stack on a hostile file.
constexpr int kMaxNestingDepth = 256;
constexpr char kBinaryMagic[] = "bplist";

// The four characters XML counts as white space, whatever the C locale says.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string trimmed(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// Lines count from 1, and 0 stands for an unknown position, since pugixml gives a negative offset
// when it has none. The scan starts at the top of the text each time, which is affordable because
// it runs only to build an error message.
int lineAtOffset(const std::string& bytes, ptrdiff_t offset) {
    if (offset < 0) return 0;
    int line = 1;
    for (size_t i = 0; i < bytes.size() && i < static_cast<size_t>(offset); ++i)
        if (bytes[i] == '\n') ++line;
    return line;
}

// All character data of an element (text and CDATA pieces), as written.
std::string textOf(const pugi::xml_node& node) {
    // Text and CDATA arrive as separate child nodes, so an element may hold its characters in
    // several pieces that have to be joined in order.
    std::string text;
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
    }
    return text;
}

// Recursive descent over the XML tree: convert picks a handler by element name, and the dict and
// array handlers call convert again one level deeper. The innermost failure sets the message and
// each caller just passes false upward, so the message names the line where the trouble is. It
// holds a reference to the source text, which must outlive it.
class Converter {
  public:
    explicit Converter(const std::string& bytes) : bytes_(bytes) {}

    bool convert(const pugi::xml_node& node, int depth, Value& out) {
        // The root has depth 0, so a value at depth 256 is still accepted and one at 257 is
        // refused before any further recursion.
        if (depth > kMaxNestingDepth) return fail(node, "values nested too deeply");
        const std::string tag = node.name();
        if (tag == "dict") return convertDict(node, depth, out);
        if (tag == "array") return convertArray(node, depth, out);
        if (tag == "string") {
            // Strings keep their surrounding blanks, unlike numbers and dates, which are trimmed.
            out = Value(textOf(node));
            return true;
        }
        if (tag == "integer") return convertInteger(node, out);
        if (tag == "real") return convertReal(node, out);
        if (tag == "true" || tag == "false") {
            out = Value(tag == "true");
            return true;
        }
        // A date stays as text; its format is not examined.
        if (tag == "date") {
            out = Value(trimmed(textOf(node)));
            return true;
        }
        if (tag == "data") return convertData(node, out);
        return fail(node, "unknown element <" + tag + ">");
    }

    const std::string& error() const { return error_; }

  private:
    bool convertDict(const pugi::xml_node& node, int depth, Value& out) {
        ValueMap map;
        // Each round consumes two elements, a key and its value, and the last statement of the
        // body steps past both. The map moves into the output only after the final pair, so a
        // failure leaves the output untouched.
        for (pugi::xml_node keyNode = firstElementFrom(node.first_child()); keyNode;) {
            if (std::strcmp(keyNode.name(), "key") != 0)
                return fail(keyNode, std::string("<") + keyNode.name() + "> where a <key> belongs");
            std::string key = textOf(keyNode);
            pugi::xml_node valueNode = firstElementFrom(keyNode.next_sibling());
            // Catches a key at the very end. A key followed directly by another key gets past this
            // test, but convert then refuses the second one as an unknown element.
            if (!valueNode) return fail(keyNode, "key \"" + key + "\" has no value");
            Value value;
            if (!convert(valueNode, depth + 1, value)) return false;
            // A repeated key replaces the earlier value, as other readers of the format do.
            map[key] = std::move(value);
            keyNode = firstElementFrom(valueNode.next_sibling());
        }
        out = Value(std::move(map));
        return true;
    }

    static pugi::xml_node firstElementFrom(pugi::xml_node node) {
        while (node && node.type() != pugi::node_element) node = node.next_sibling();
        return node;
    }

    bool convertArray(const pugi::xml_node& node, int depth, Value& out) {
        ValueVector items;
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            Value value;
            if (!convert(child, depth + 1, value)) return false;
            items.push_back(std::move(value));
        }
        out = Value(std::move(items));
        return true;
    }

    bool convertInteger(const pugi::xml_node& node, Value& out) {
        const std::string text = trimmed(textOf(node));
        // Base 16 is chosen only for an unsigned prefix with something after it: "0x1F" gives 31,
        // while "0x" and "-0x1F" are read in base 10, stop at the x and are refused. Naming base
        // 10 outright keeps "010" at ten instead of octal eight.
        const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
        // strtoll sets errno on overflow but does not clear it on success, so a stale ERANGE would
        // otherwise reject a good number.
        errno = 0;
        char* end = nullptr;
        long long n = std::strtoll(text.c_str(), &end, hex ? 16 : 10);
        if (text.empty() || end != text.c_str() + text.size())
            return fail(node, "\"" + text + "\" is not an integer");
        if (errno == ERANGE) return fail(node, "integer " + text + " does not fit in 64 bits");
        out = Value(static_cast<int64_t>(n));
        return true;
    }

    bool convertReal(const pugi::xml_node& node, Value& out) {
        const std::string text = trimmed(textOf(node));
        char* end = nullptr;
        // Whatever strtod accepts in full is taken, so this is wider than parseRealNumber:
        // hexadecimal and "nan" pass, and "1e999" becomes an infinity.
        double d = std::strtod(text.c_str(), &end);
        if (text.empty() || end != text.c_str() + text.size())
            return fail(node, "\"" + text + "\" is not a real number");
        out = Value(d);
        return true;
    }

    // Kept as its base64 text without the line breaks, after checking the alphabet.
    bool convertData(const pugi::xml_node& node, Value& out) {
        std::string text;
        for (char c : textOf(node)) {
            if (isSpace(c)) continue;
            const bool base64 = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=';
            if (!base64) return fail(node, "<data> holds a character outside base64");
            text += c;
        }
        out = Value(std::move(text));
        return true;
    }

    // Answers false in every case, so a handler can record the message and leave in one return
    // statement.
    bool fail(const pugi::xml_node& node, const std::string& what) {
        error_ = "line " + std::to_string(lineAtOffset(bytes_, node.offset_debug())) + ": " + what;
        return false;
    }

    const std::string& bytes_;
    std::string error_;
};

PlistResult failure(PlistError error, const std::string& message) {
    PlistResult result;
    result.error = error;
    result.message = message;
    return result;
}

}  // namespace

PlistResult parsePlist(const std::string& bytes, const std::string& name) {
    // The array's size includes its NUL, hence the minus one. Input shorter than the mark compares
    // unequal and goes on to the XML parser.
    if (bytes.compare(0, sizeof kBinaryMagic - 1, kBinaryMagic) == 0)
        return failure(PlistError::Binary,
                       name + " is a binary property list, which is not supported (XML only)");

    pugi::xml_document document;
    // pugixml drops text made only of white space by default; the extra flag keeps it when it is
    // an element's sole child, so a string of blanks survives while indentation between elements
    // does not. load_buffer works on its own copy, leaving the bytes intact for counting lines.
    pugi::xml_parse_result parsed = document.load_buffer(
        bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed) {
        return failure(PlistError::Malformed,
                       name + " is not well-formed XML (line " +
                           std::to_string(lineAtOffset(bytes, parsed.offset)) + ": " +
                           parsed.description() + ")");
    }

    pugi::xml_node top = document.document_element();
    if (!top) return failure(PlistError::Malformed, name + " holds no element");
    pugi::xml_node valueNode = top;
    // The plist wrapper is optional: without it the top element is itself the value. With it, the
    // null node means that no value has been found yet, which lets the loop detect a second one.
    if (std::strcmp(top.name(), "plist") == 0) {
        valueNode = pugi::xml_node();
        for (pugi::xml_node child : top.children()) {
            if (child.type() != pugi::node_element) continue;
            if (valueNode)
                return failure(PlistError::Malformed, name + " has more than one root value");
            valueNode = child;
        }
        if (!valueNode) return failure(PlistError::Malformed, name + " has no root value");
    }

    Converter converter(bytes);
    PlistResult result;
    // A failure returns a fresh result, so no partly converted tree reaches the caller.
    if (!converter.convert(valueNode, 0, result.root))
        return failure(PlistError::Malformed, name + " is malformed (" + converter.error() + ")");
    return result;
}

PlistResult readPlistFile(const std::string& path) {
    std::string bytes, error;
    if (!FileUtils::getInstance().getAssetSource().read(path, bytes, static_cast<size_t>(-1),
                                                        error)) {
        // Any failed read is reported as NotFound, with the asset source's own message giving the
        // cause.
        PlistResult result = failure(PlistError::NotFound, error);
        log("Plist: %s", result.message.c_str());
        return result;
    }
    PlistResult result = parsePlist(bytes, path);
    if (result.error != PlistError::None) log("Plist: %s", result.message.c_str());
    return result;
}

}  // namespace engine
