#pragma once
// Configurations that fill a size with one kind of entry, each named differently: banned file types,
// classifications, release markings (with a group and a quick-select marking that name them all), unknown members;
// and faulty entries that each make a problem: banned types that are no texts (each also given twice), a release
// group of unknown names, unknown members inside a classification, a default marking of unknown release codes.
// Every check of repeated names and unknown codes meets each entry once, and the list of problems keeps a bounded
// number of them; the loader's cost stays a small multiple of parsing the file, whatever its size. The loader tests
// and the loader's benchmark use them.

#include <cstddef>
#include <string>
#include <vector>

namespace mkw::test {

struct LargeConfiguration {
    const char* kind;
    std::string (*make)(const std::string& example, std::size_t bytes); // the example grown to about that size
};

namespace large {

// The text with `entries(i)` for i = 0, 1, ... put in after `after`, until `bytes` are reached.
template <typename Entry>
std::string grown(const std::string& example, const std::string& after, std::size_t bytes, Entry entries)
{
    std::string added;
    for (std::size_t i = 0; example.size() + added.size() < bytes; ++i)
        added += entries(i);
    std::string text = example;
    text.insert(text.find(after) + after.size(), added);
    return text;
}

inline std::string bannedTypes(const std::string& example, std::size_t bytes)
{
    return grown(example, "\"banned_filetypes\": [", bytes,
                 [](std::size_t i) { return "\"t" + std::to_string(i) + "\", "; });
}

inline std::string classifications(const std::string& example, std::size_t bytes)
{
    return grown(example, "\"classifications\": [", bytes, [](std::size_t i) {
        const std::string n = std::to_string(i);
        return "{\"real\": \"C" + n + "\", \"color\": \"clRed\", \"x-class\": \"X" + n + "\", \"class-level\": " + n +
               "}, ";
    });
}

// Markings, one group of all their names and one quick-select marking of all their codes, in about equal shares.
inline std::string releaseMarkings(const std::string& example, std::size_t bytes)
{
    const std::size_t count = bytes / 64;
    std::string markings, names, codes;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        markings += "{\"real\": \"R" + n + "\", \"x-rel\": \"X" + n + "\"}, ";
        names += ", \"R" + n + "\"";
        codes += ",\\\"X" + n + "\\\"";
    }
    std::string text = example;
    const auto insert = [&text](const std::string& after, const std::string& what) {
        text.insert(text.find(after) + after.size(), what);
    };
    insert("\"release_markings\": [", markings);
    insert("\"group\": [\"NORWAY\", \"PARTNERS\"", names);
    insert("\\\"x-rel\\\":[\\\"DEU\\\",\\\"FRA\\\",\\\"NLD\\\"", codes);
    return text;
}

inline std::string unknownMembers(const std::string& example, std::size_t bytes)
{
    return grown(example, "\"allowEncryption\": true", bytes,
                 [](std::size_t i) { return ", \"u" + std::to_string(i) + "\": 0"; });
}

inline std::string nonTextTypes(const std::string& example, std::size_t bytes)
{
    return grown(example, "\"banned_filetypes\": [", bytes, [](std::size_t) { return std::string("0, "); });
}

inline std::string unknownGroupNames(const std::string& example, std::size_t bytes)
{
    return grown(example, "\"group\": [\"NORWAY\", \"PARTNERS\"", bytes,
                 [](std::size_t i) { return ", \"U" + std::to_string(i) + "\""; });
}

inline std::string unknownClassificationMembers(const std::string& example, std::size_t bytes)
{
    return grown(example, "\"real\": \"PUBLIC\",", bytes,
                 [](std::size_t i) { return " \"u" + std::to_string(i) + "\": 0,"; });
}

inline std::string unknownMarkingCodes(const std::string& example, std::size_t bytes)
{
    return grown(example, R"("default_marking": "{\"type\":\"Normal\",\"x-class\":\"INTERNAL\",\"x-rel\":[)", bytes,
                 [](std::size_t i) { return (i == 0 ? "" : ",") + std::string("\\\"U") + std::to_string(i) + "\\\""; });
}

} // namespace large

inline const std::vector<LargeConfiguration>& largeConfigurations()
{
    static const std::vector<LargeConfiguration> kinds{
        {"banned_types", large::bannedTypes},
        {"classifications", large::classifications},
        {"release_markings", large::releaseMarkings},
        {"unknown_members", large::unknownMembers},
        {"non_text_types", large::nonTextTypes},
        {"unknown_group_names", large::unknownGroupNames},
        {"unknown_classification_members", large::unknownClassificationMembers},
        {"unknown_marking_codes", large::unknownMarkingCodes},
    };
    return kinds;
}

} // namespace mkw::test
