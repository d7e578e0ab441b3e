#pragma once
// A PDF's cross-reference sections read by this layer before the PDF library reads them, from the last "startxref"
// back along each section's /Prev: how many sections there are, which object numbers they list (each counted once,
// however many sections list it again), and where each object stands. The library reads every section and every
// entry it lists and builds a table entry for each object number, so a file is refused by these counts before it is
// loaded: beyond kMaxSections sections, kMaxListedObjects distinct object numbers, or more entries listed in all than
// listedEntriesAllowed() lets a file of its size list. The library reads an entry in a fraction of a microsecond, but
// a compressed section lists millions in a few kilobytes; a file earns entries beyond a floor by its size, as a real
// document's objects take room in it.
//
// A chain that cannot be followed (no "startxref", an offset that holds no section, a count given by reference) is
// what the library repairs by rebuilding its table from the objects it finds in the file; the survey then does the
// same, and the counts of claimed_objects.hpp, taken over the whole file, stand for what the sections would list.

#include "pdf/object_scan.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mkw::pdf {

inline constexpr std::uint64_t kMaxSections = 4096;
inline constexpr std::uint64_t kListedEntriesFloor = 1'000'000;
inline constexpr std::uint64_t kFileBytesPerEntry = 4;
inline constexpr std::uint64_t kMaxListedEntries = 4'000'000;
inline constexpr std::uint64_t kMaxListedObjects = 2'000'000;

// Where an object stands: in the file at an offset, or in an object stream (its number) at an index.
struct XrefEntry {
    enum class Type { free, inFile, inStream };
    Type type = Type::free;
    std::uint64_t offsetOrStream = 0;
    std::uint64_t generation = 0;
};

// The tokens the library may still parse while one PDF is read: every dictionary and object it would parse takes its
// tokens from here, counted by this layer before the library parses them.
class TokenAllowance {
public:
    explicit TokenAllowance(std::uint64_t tokens) : left_(tokens) {}
    std::uint64_t left() const { return left_; }
    // Raises PdfLimitError when fewer are left.
    void take(std::uint64_t tokens);

private:
    std::uint64_t left_;
};

// The entries the sections of a file of `size` bytes may list in all.
std::uint64_t listedEntriesAllowed(std::uint64_t size);

class XrefSurvey {
public:
    // Reads the sections of `file`, their trailers' tokens taken from `tokens`. Raises PdfLimitError beyond a limit.
    // The bytes must outlive the survey.
    XrefSurvey(std::string_view file, TokenAllowance& tokens);

    // The chain could not be followed: the library rebuilds its table, and so did the survey.
    bool rebuilt() const { return rebuilt_; }
    std::uint64_t sections() const { return sections_.size(); }
    std::uint64_t listedObjects() const { return listedObjects_; }
    // The newest trailer (the first section's); an empty dictionary when rebuilt finds none.
    const PdfValue& trailer() const { return trailer_; }

    // Where object `number` of generation `generation` stands, as the newest section that lists the number says; none
    // when no section lists it, or lists another generation. Decodes a cross-reference stream the first time an entry
    // is looked up in it (within the decode budget in force).
    std::optional<XrefEntry> find(std::uint64_t number, std::uint64_t generation);

    // A rebuilt table: the library's own, once it has rebuilt it, in place of the survey's guess. (number, entry).
    void adopt(std::vector<std::pair<std::uint64_t, XrefEntry>> table);

private:
    struct Subsection {
        std::uint64_t first;
        std::uint64_t count;
        std::size_t at; // of its first entry, in the file or in the decoded stream
    };
    struct Section {
        bool stream = false;
        std::vector<Subsection> subsections;
        // A cross-reference stream: its widths, its data and, once looked into, its decoded rows.
        std::vector<std::uint64_t> widths;
        PdfValue dictionary;
        std::string_view data;
        std::optional<std::string> rows;
    };

    bool follow(std::size_t offset, TokenAllowance& tokens);
    bool readTable(std::size_t offset, TokenAllowance& tokens, std::optional<std::uint64_t>& prev);
    bool readStream(std::size_t offset, TokenAllowance& tokens, std::optional<std::uint64_t>& prev);
    void list(const Section& section);
    void rebuild(TokenAllowance& tokens);
    std::optional<XrefEntry> entryIn(Section& section, const Subsection& sub, std::uint64_t index);

    std::string_view file_;
    std::vector<Section> sections_;
    void listMore(std::uint64_t count);

    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges_; // (first, count) of every subsection
    std::uint64_t listedEntries_ = 0;
    std::uint64_t entriesAllowed_;
    std::uint64_t listedObjects_ = 0;
    PdfValue trailer_;
    bool rebuilt_ = false;
    std::vector<std::pair<std::uint64_t, XrefEntry>> found_; // when rebuilt: by number, the last line of each
};

} // namespace mkw::pdf
