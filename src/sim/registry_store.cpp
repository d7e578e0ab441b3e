/*
 * Converts the registry tree to its text form and back. format walks each root depth-first,
 * writing a bracketed key line and then that key's values. parse reads the text line by line,
 * makes each key it names through find with create, and fills in the values of the most recent key
 * line. Keys and values sit in maps keyed by their ASCII-lowercased name, so lookups ignore letter
 * case, while each node keeps the spelling it was first given, which is what the text shows.
 * splitPath checks a whole path before find or remove walks it, so a bad name raises RegistryError
 * before any key is made.
 */
#include "sim/registry_store.hpp"

#include "text/ascii_case.hpp"

#include "json/unicode.hpp"
#include <cstdio>

namespace mkw::sim {

using platform::RegistryError;
using platform::RegistryValueKind;
using platform::RootKey;

namespace {

// The first line of every file; parse refuses any text whose first line is not exactly this.
constexpr std::string_view kHeader = "MKW-REGISTRY 1";

// Windows' own limits: a key lies at most 512 levels below its root, and a key name has at most 255 characters
// (UTF-16 code units).
constexpr std::size_t kMaxKeyDepth = 512;
constexpr std::size_t kMaxKeyNameLength = 255;

// Leading backslashes are dropped, and an empty path gives no segments, which means the root
// itself. A doubled or trailing backslash leaves an empty segment and raises. For example,
// "Software\Example" gives "Software" and "Example".
std::vector<std::string> splitPath(std::string_view path)
{
    std::vector<std::string> segments;
    while (!path.empty() && path.front() == '\\')
        path.remove_prefix(1);
    if (path.empty()) return segments;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = path.find('\\', start);
        std::string_view segment = path.substr(start, end == std::string_view::npos ? path.npos : end - start);
        if (segment.empty()) throw RegistryError("empty key name in registry path \"" + std::string(path) + "\"");
        for (unsigned char c : segment)
            if (c < 0x20 || c == 0x7f)
                throw RegistryError("control character in registry key name \"" + std::string(segment) + "\"");
        // Counted in UTF-16 code units, not UTF-8 bytes, so multi-byte characters count once each.
        if (json::utf16_length(segment) > kMaxKeyNameLength)
            throw RegistryError("a registry key name has more than " + std::to_string(kMaxKeyNameLength) +
                                " characters: \"" + std::string(segment.substr(0, 40)) + "...\"");
        // Checked before the segment is added, so 512 segments pass and the 513th raises.
        if (segments.size() == kMaxKeyDepth)
            throw RegistryError("a registry key lies more than " + std::to_string(kMaxKeyDepth) + " levels deep: \"" +
                                std::string(path.substr(0, 80)) + "...\"");
        segments.emplace_back(segment);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return segments;
}

// Bytes from 0x80 up pass through unchanged, so UTF-8 text survives. Every control byte is
// escaped, so the output stays on one line, which parse needs because it splits on newlines.
void appendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    for (unsigned char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02x", c);
                out += hex;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

// A root key gets a bracketed line only when it holds values. Any other key always gets one, even
// when empty, so an empty key survives a round trip. Children come out in folded-name order, each
// path built from the parent's path and the child's kept spelling.
void formatNode(std::string& out, const std::string& path, const RegistryStore::Node& node, bool isRoot)
{
    if (!isRoot || !node.values.empty()) {
        out += '[';
        out += path;
        out += "]\n";
        for (const auto& [folded, value] : node.values) {
            // The default value has an empty name and is written as @.
            if (value.name.empty())
                out += '@';
            else
                appendQuoted(out, value.name);
            out += '=';
            if (value.kind == RegistryValueKind::String) {
                appendQuoted(out, value.text);
            } else {
                char hex[16];
                // For example, 42 gives "dword:0000002a"; eight digits are enough for any 32-bit
                // value.
                std::snprintf(hex, sizeof hex, "dword:%08x", value.dword);
                out += hex;
            }
            out += '\n';
        }
    }
    for (const auto& [folded, child] : node.keys)
        formatNode(out, path + "\\" + child->name, *child, false);
}

[[noreturn]] void fail(std::size_t line, const std::string& what)
{
    throw RegistryError("registry file, line " + std::to_string(line) + ": " + what);
}

// Reads a quoted text at pos; moves pos past it.
std::string readQuoted(std::string_view line, std::size_t& pos, std::size_t lineNo)
{
    if (pos >= line.size() || line[pos] != '"') fail(lineNo, "expected a quoted text");
    ++pos;
    std::string text;
    for (;;) {
        if (pos >= line.size()) fail(lineNo, "unterminated text");
        char c = line[pos++];
        if (c == '"') return text;
        // Raw control bytes are refused here; they must arrive as escapes.
        if (static_cast<unsigned char>(c) < 0x20) fail(lineNo, "control character in text");
        if (c != '\\') {
            text += c;
            continue;
        }
        if (pos >= line.size()) fail(lineNo, "unterminated escape");
        char e = line[pos++];
        switch (e) {
        case '\\':
            text += '\\';
            break;
        case '"':
            text += '"';
            break;
        case 'r':
            text += '\r';
            break;
        case 'n':
            text += '\n';
            break;
        case 't':
            text += '\t';
            break;
        case 'x': {
            if (pos + 2 > line.size()) fail(lineNo, "short \\x escape");
            int value = 0;
            for (int i = 0; i < 2; ++i) {
                char h = line[pos++];
                // Only lowercase hex digits are accepted, matching what appendQuoted writes.
                int digit = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : -1;
                if (digit < 0) fail(lineNo, "bad \\x escape");
                value = value * 16 + digit;
            }
            text += static_cast<char>(value);
            break;
        }
        default:
            fail(lineNo, "unknown escape");
        }
    }
}

} // namespace

RegistryStore::RegistryStore()
{
    localMachine_.name = platform::rootKeyName(RootKey::LocalMachine);
    currentUser_.name = platform::rootKeyName(RootKey::CurrentUser);
}

std::string RegistryStore::fold(std::string_view name)
{
    // Only ASCII letters are folded; other characters compare by their exact bytes.
    return text::asciiLowerCase(name);
}

RegistryStore::Node& RegistryStore::root(RootKey root)
{
    return root == RootKey::LocalMachine ? localMachine_ : currentUser_;
}

const RegistryStore::Node& RegistryStore::root(RootKey root) const
{
    return root == RootKey::LocalMachine ? localMachine_ : currentUser_;
}

// A key that already exists keeps its first spelling even when the path spells it differently; a
// key made here takes the segment's spelling.
RegistryStore::Node* RegistryStore::find(RootKey rootKey, std::string_view path, bool create)
{
    Node* node = &root(rootKey);
    for (const std::string& segment : splitPath(path)) {
        auto it = node->keys.find(fold(segment));
        if (it == node->keys.end()) {
            if (!create) return nullptr;
            auto child = std::make_unique<Node>();
            child->name = segment;
            it = node->keys.emplace(fold(segment), std::move(child)).first;
        }
        node = it->second.get();
    }
    return node;
}

const RegistryStore::Node* RegistryStore::find(RootKey rootKey, std::string_view path) const
{
    // Reuses the mutable walk with create set to false, so no node is made or changed.
    return const_cast<RegistryStore*>(this)->find(rootKey, path, false);
}

bool RegistryStore::remove(RootKey rootKey, std::string_view path)
{
    // Walks to the parent without creating anything. It returns false when an ancestor or the key
    // itself is missing. Erasing the entry drops the key's whole subtree.
    std::vector<std::string> segments = splitPath(path);
    if (segments.empty()) throw RegistryError("a root key cannot be deleted");
    std::string last = segments.back();
    segments.pop_back();
    Node* parent = &root(rootKey);
    for (const std::string& segment : segments) {
        auto it = parent->keys.find(fold(segment));
        if (it == parent->keys.end()) return false;
        parent = it->second.get();
    }
    return parent->keys.erase(fold(last)) > 0;
}

std::string RegistryStore::format() const
{
    std::string out(kHeader);
    out += '\n';
    formatNode(out, localMachine_.name, localMachine_, true);
    formatNode(out, currentUser_.name, currentUser_, true);
    return out;
}

RegistryStore RegistryStore::parse(std::string_view text)
{
    RegistryStore store;
    Node* current = nullptr;
    std::size_t lineNo = 0;
    std::size_t pos = 0;
    bool sawHeader = false;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        // Every line, the last included, must end with a newline, as format writes them.
        if (end == std::string_view::npos) fail(lineNo + 1, "missing line end");
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!sawHeader) {
            if (line != kHeader) fail(lineNo, "not a registry file");
            sawHeader = true;
            continue;
        }
        // Empty lines are refused because format never writes one.
        if (line.empty()) fail(lineNo, "empty line");
        if (line.front() == '[') {
            // The size check refuses "[]", which names no root.
            if (line.back() != ']' || line.size() < 3) fail(lineNo, "bad key line");
            std::string_view path = line.substr(1, line.size() - 2);
            // The root name is the part before the first backslash. The rest goes to find with
            // create, and any RegistryError it raises is raised again with this line's number.
            std::size_t slash = path.find('\\');
            std::string_view rootName = path.substr(0, slash);
            RootKey rootKey;
            if (rootName == platform::rootKeyName(RootKey::LocalMachine))
                rootKey = RootKey::LocalMachine;
            else if (rootName == platform::rootKeyName(RootKey::CurrentUser))
                rootKey = RootKey::CurrentUser;
            else
                fail(lineNo, "unknown root key");
            try {
                // A key line that repeats an earlier one returns the same node, so its values join
                // the earlier ones.
                current = store.find(rootKey, slash == std::string_view::npos ? "" : path.substr(slash + 1), true);
            } catch (const RegistryError& e) {
                fail(lineNo, e.what());
            }
            continue;
        }
        if (!current) fail(lineNo, "value outside a key");
        Value value;
        std::size_t at = 0;
        if (line.front() == '@')
            at = 1;
        else
            value.name = readQuoted(line, at, lineNo);
        if (at >= line.size() || line[at] != '=') fail(lineNo, "expected '='");
        ++at;
        // The value's kind is chosen by the "dword:" prefix; anything else must be a quoted text.
        if (line.substr(at, 6) == "dword:") {
            std::string_view hex = line.substr(at + 6);
            // Exactly eight digits and nothing after them, since the whole rest of the line is
            // taken.
            if (hex.size() != 8) fail(lineNo, "a DWORD has eight hex digits");
            std::uint32_t number = 0;
            for (char h : hex) {
                int digit = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : -1;
                if (digit < 0) fail(lineNo, "bad hex digit");
                number = number * 16 + static_cast<std::uint32_t>(digit);
            }
            value.kind = RegistryValueKind::Dword;
            value.dword = number;
        } else {
            value.kind = RegistryValueKind::String;
            value.text = readQuoted(line, at, lineNo);
            if (at != line.size()) fail(lineNo, "text after the value");
        }
        std::string folded = fold(value.name);
        // Names that differ only in letter case collide here, so "Name" and "name" in one key are
        // a fault.
        if (!current->values.emplace(folded, std::move(value)).second) fail(lineNo, "value listed twice");
    }
    // Reached only for empty text, which has no header line.
    if (!sawHeader) fail(1, "not a registry file");
    return store;
}

} // namespace mkw::sim
