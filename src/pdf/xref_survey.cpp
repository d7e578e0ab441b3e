/*
 * Walks a PDF's cross-reference chain from the last "startxref" in the file's final 1024 bytes. It
 * reads classic tables and cross-reference streams into Sections, whose subsections record where
 * each entry starts, and charges every subsection's count against the entries a file of its size
 * may list. Trailers and stream dictionaries take their tokens from the shared TokenAllowance,
 * while header and entry scans run unlimited. When the chain breaks, the sections read so far are
 * dropped and rebuild() scans the file line by line for "N G obj". find() then reads entries
 * lazily: table entries are parsed again from the file, and a stream's rows are inflated once and
 * cached in its Section.
 */
#include "pdf/xref_survey.hpp"

#include "pdf/char_classes.hpp"
#include "pdf/decode_budget.hpp"
#include "pdf/predictor.hpp"
#include "pdf/stream_filters.hpp"

#include <algorithm>
#include <limits>
#include <set>

namespace mkw::pdf {

namespace {

// Given to the scanners of "startxref", section headers and entries, whose tokens are not taken
// from the TokenAllowance; only trailers and stream dictionaries are charged.
constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();
// The library looks for "startxref" this far from the end of the file.
constexpr std::size_t kTailSearched = 1024;
// Bytes in one table entry of fixed form, so a subsection of n such entries spans 20 * n bytes.
constexpr std::size_t kTableEntry = 20;

bool isDigitAt(std::string_view bytes, std::size_t at)
{
    return at < bytes.size() && isDigit(bytes[at]);
}

// A table entry written as its 20 bytes should be: ten digits, a blank, five digits, a blank, "n" or "f", and two
// characters of white space.
bool isFixedEntry(std::string_view bytes, std::size_t at)
{
    // The size is checked first so the subtraction cannot wrap for a file shorter than one entry;
    // past that check, every bytes[at + i] read below stays in range.
    if (bytes.size() < kTableEntry || at > bytes.size() - kTableEntry) return false;
    for (std::size_t i = 0; i < 10; ++i)
        if (!isDigitAt(bytes, at + i)) return false;
    for (std::size_t i = 11; i < 16; ++i)
        if (!isDigitAt(bytes, at + i)) return false;
    const auto whiteAt = [&](std::size_t i) {
        const char c = bytes[at + i];
        return c == ' ' || c == '\r' || c == '\n';
    };
    return bytes[at + 10] == ' ' && bytes[at + 16] == ' ' && (bytes[at + 17] == 'n' || bytes[at + 17] == 'f') &&
           whiteAt(18) && whiteAt(19);
}

// Reads one table entry at `at` as tokens: offset, generation, "n" or "f". Returns where it ends.
std::optional<std::size_t> readEntry(std::string_view bytes, std::size_t at, XrefEntry* entry)
{
    // Fallback for entries that break the fixed form. The entry may be null when the caller only
    // needs to know where the entry ends.
    ObjectScanner scan(bytes, at, kUnlimited);
    const auto offset = scan.count();
    // The generation is read only when an offset was; either one missing makes the entry
    // unreadable.
    const auto generation = offset ? scan.count() : std::nullopt;
    if (!generation) return std::nullopt;
    const bool inUse = scan.keyword("n");
    if (!inUse && !scan.keyword("f")) return std::nullopt;
    if (entry) *entry = {inUse ? XrefEntry::Type::inFile : XrefEntry::Type::free, *offset, *generation};
    // Trailing white space is skipped, so the position returned is where the next entry or header
    // starts.
    scan.skipWhite();
    return scan.position();
}

// Reads one field of a cross-reference stream row, most significant byte first. Widths are held to
// 8, so the value fits, and an empty field gives 0. The bytes 00 2A give 42.
std::uint64_t bigEndian(std::string_view bytes)
{
    std::uint64_t value = 0;
    for (char c : bytes)
        value = (value << 8) | static_cast<unsigned char>(c);
    return value;
}

} // namespace

void TokenAllowance::take(std::uint64_t tokens)
{
    // Emptying the allowance before raising leaves nothing for a later take on the same allowance.
    // Callers pass kUnlimited after a scan stopped at its allowance, since it exceeds any amount
    // left below the maximum.
    if (tokens > left_) {
        left_ = 0;
        throw PdfLimitError("it holds more objects than can be read");
    }
    left_ -= tokens;
}

std::uint64_t listedEntriesAllowed(std::uint64_t size)
{
    // A floor of 1,000,000 entries plus one for every 4 bytes, capped at 4,000,000. A
    // 1,048,576-byte file may list 1,262,144, and from 12,000,000 bytes on the cap holds.
    return std::min(kMaxListedEntries, kListedEntriesFloor + size / kFileBytesPerEntry);
}

XrefSurvey::XrefSurvey(std::string_view file, TokenAllowance& tokens)
    : file_(file), entriesAllowed_(listedEntriesAllowed(file.size()))
{
    // Offset where the last 1024 bytes begin; a shorter file is searched whole.
    const std::size_t tail = file.size() > kTailSearched ? file.size() - kTailSearched : 0;
    const std::size_t mark = file.rfind("startxref");
    std::optional<std::uint64_t> start;
    // rfind finds the last "startxref" anywhere, and it is used only when it lies in that tail;
    // the offset is the count after its 9 letters.
    if (mark != std::string_view::npos && mark >= tail) start = ObjectScanner(file, mark + 9, kUnlimited).count();
    // With no offset, or a chain that breaks, the sections and ranges read so far are dropped so
    // that rebuild's table alone stands.
    if (!start || !follow(*start, tokens)) {
        sections_.clear();
        ranges_.clear();
        rebuild(tokens);
        return;
    }
    // Each object number once, however many sections list it.
    std::sort(ranges_.begin(), ranges_.end());
    // Counts the union of the sorted ranges, with reach being the end of those already counted.
    // For (0,10), (5,10), (20,5) this adds 10, then 15 - 10 = 5, then 5, for 20 objects rather
    // than 25.
    std::uint64_t reach = 0;
    for (const auto& [first, count] : ranges_) {
        const std::uint64_t end = first + count;
        if (end > reach) listedObjects_ += end - std::max(first, reach);
        reach = std::max(reach, end);
    }
    // The limit applies to distinct numbers, although listMore has already charged repeated
    // listings in full.
    if (listedObjects_ > kMaxListedObjects)
        throw PdfLimitError("its cross-reference sections list more than " + std::to_string(kMaxListedObjects) +
                            " objects");
}

bool XrefSurvey::follow(std::size_t offset, TokenAllowance& tokens)
{
    // Offsets already read. Reaching one again ends the walk as complete, so a /Prev loop cannot
    // repeat.
    std::set<std::uint64_t> seen;
    std::optional<std::uint64_t> next = offset;
    while (next && seen.insert(*next).second) {
        if (sections_.size() >= kMaxSections)
            throw PdfLimitError("it has more than " + std::to_string(kMaxSections) + " cross-reference sections");
        const std::size_t at = *next;
        // Cleared so that only the section just read can set the next offset; a section without
        // /Prev ends the chain.
        next.reset();
        // An offset past the end makes the chain unfollowable, and the constructor then rebuilds.
        if (at >= file_.size()) return false;
        // A section starting with "xref" is a table; anything else is tried as a cross-reference
        // stream object.
        const bool read = ObjectScanner(file_, at, kUnlimited).keyword("xref") ? readTable(at, tokens, next)
                                                                               : readStream(at, tokens, next);
        if (!read) return false;
    }
    return true;
}

bool XrefSurvey::readTable(std::size_t offset, TokenAllowance& tokens, std::optional<std::uint64_t>& prev)
{
    ObjectScanner scan(file_, offset, kUnlimited);
    scan.keyword("xref");
    Section section;
    std::size_t at = scan.position();
    // Each pass reads one subsection header "first count". The loop ends when no number starts the
    // next part, which should be "trailer".
    for (;;) {
        ObjectScanner header(file_, at, kUnlimited);
        const auto first = header.count();
        if (!first) break;
        const auto count = header.count();
        if (!count) return false;
        // Charged before its entries are walked, so a header claiming millions raises here rather
        // than after the walk.
        listMore(*count);
        header.skipWhite();
        at = header.position();
        // Records where the subsection's first entry starts, so entryIn can reach entry i without
        // reading the table from its start.
        section.subsections.push_back({*first, *count, at});
        for (std::uint64_t i = 0; i < *count; ++i) {
            // Fixed entries are checked only for form and skipped 20 bytes at a time; others are
            // parsed as tokens only to find where they end.
            if (isFixedEntry(file_, at)) {
                at += kTableEntry;
                continue;
            }
            const auto end = readEntry(file_, at, nullptr);
            if (!end) return false;
            at = *end;
        }
    }
    ObjectScanner rest(file_, at, tokens.left());
    if (!rest.keyword("trailer")) return false;
    auto trailer = rest.value();
    // Tokens are taken before the trailer is checked, so a malformed trailer still pays for what
    // was scanned.
    if (rest.overAllowance()) tokens.take(kUnlimited);
    tokens.take(rest.tokens());
    if (!trailer || trailer->kind != PdfValue::Kind::dictionary) return false;
    // The first section read is the newest, so only its trailer is kept.
    if (sections_.empty()) trailer_ = *trailer;
    // Called before the section is moved into sections_.
    list(section);
    const auto xrefStm = trailer->integer("XRefStm");
    const auto previous = trailer->integer("Prev");
    sections_.push_back(std::move(section));
    // A hybrid file: the stream beside the table lists the objects kept in object streams.
    if (xrefStm) {
        std::optional<std::uint64_t> ignored;
        if (*xrefStm < 0 || !readStream(static_cast<std::size_t>(*xrefStm), tokens, ignored)) return false;
    }
    if (previous && *previous >= 0) prev = static_cast<std::uint64_t>(*previous);
    // A negative /Prev fails the section, which sends the constructor to rebuild; a missing /Prev
    // ends the chain.
    return !previous || *previous >= 0;
}

bool XrefSurvey::readStream(std::size_t offset, TokenAllowance& tokens, std::optional<std::uint64_t>& prev)
{
    ObjectScanner scan(file_, offset, tokens.left());
    const bool header = scan.objectHeader(-1);
    auto dictionary = header ? scan.value() : std::nullopt;
    const bool stream = dictionary && scan.keyword("stream");
    // Charged whether or not the object turns out to be a cross-reference stream.
    if (scan.overAllowance()) tokens.take(kUnlimited);
    tokens.take(scan.tokens());
    if (!stream || dictionary->kind != PdfValue::Kind::dictionary) return false;
    const PdfValue* type = dictionary->find("Type");
    if (type == nullptr || type->kind != PdfValue::Kind::name || type->text != "XRef") return false;

    // The data starts after the end of the line that "stream" ends.
    std::size_t at = scan.position();
    // Accepts CR LF, a lone LF or a lone CR after "stream".
    if (at < file_.size() && file_[at] == '\r') ++at;
    if (at < file_.size() && file_[at] == '\n') ++at;
    const auto length = dictionary->integer("Length");
    const auto size = dictionary->integer("Size");
    const PdfValue* widths = dictionary->find("W");
    // Length must lie within the bytes left after `at`, compared by subtraction so a huge Length
    // cannot wrap; Size matters only as the default Index.
    if (!length || *length < 0 || static_cast<std::uint64_t>(*length) > file_.size() - at || !size || *size < 0 ||
        widths == nullptr || widths->kind != PdfValue::Kind::array || widths->items.size() != 3)
        return false;

    Section section;
    section.stream = true;
    for (const PdfValue& width : widths->items) {
        // Widths above 8 are refused so each field fits bigEndian's uint64, and a width of 0
        // leaves that field out.
        if (width.kind != PdfValue::Kind::integer || width.number < 0 || width.number > 8) return false;
        section.widths.push_back(static_cast<std::uint64_t>(width.number));
    }
    // A view into the file; decoding waits until entryIn first looks up an entry here.
    section.data = file_.substr(at, static_cast<std::size_t>(*length));
    std::vector<std::int64_t> index{0, *size};
    if (const PdfValue* given = dictionary->find("Index")) {
        if (given->kind != PdfValue::Kind::array || given->items.size() % 2 != 0) return false;
        index.clear();
        for (const PdfValue& item : given->items) {
            if (item.kind != PdfValue::Kind::integer || item.number < 0) return false;
            index.push_back(item.number);
        }
    }
    // Rows of the decoded stream are numbered across subsections, so Index [0 3 10 2] gives (0, 3,
    // row 0) and (10, 2, row 3).
    std::uint64_t row = 0;
    for (std::size_t i = 0; i < index.size(); i += 2) {
        const auto count = static_cast<std::uint64_t>(index[i + 1]);
        listMore(count);
        section.subsections.push_back({static_cast<std::uint64_t>(index[i]), count, row});
        row += count;
    }
    const auto previous = dictionary->integer("Prev");
    // A stream's dictionary stands as the trailer when it is the newest section.
    if (sections_.empty()) trailer_ = *dictionary;
    section.dictionary = std::move(*dictionary);
    list(section);
    sections_.push_back(std::move(section));
    if (previous && *previous >= 0) prev = static_cast<std::uint64_t>(*previous);
    return !previous || *previous >= 0;
}

void XrefSurvey::listMore(std::uint64_t count)
{
    // Compared with what is left rather than by adding, so a count near 2^64 cannot wrap past the
    // limit. With 3,900,000 of 4,000,000 already listed, a subsection of 200,000 raises.
    if (count > entriesAllowed_ - listedEntries_)
        throw PdfLimitError("its cross-reference sections list more than the " + std::to_string(entriesAllowed_) +
                            " entries a file of its size may");
    listedEntries_ += count;
}

void XrefSurvey::list(const Section& section)
{
    // Empty subsections add no range, so the union in the constructor sees only numbers actually
    // listed.
    for (const Subsection& sub : section.subsections)
        if (sub.count > 0) ranges_.emplace_back(sub.first, sub.count);
}

// As the library repairs a file: every line that starts "N G obj" places object N, the last such line of each
// number standing; each "trailer" dictionary is read, the last one standing.
void XrefSurvey::rebuild(TokenAllowance& tokens)
{
    // Makes find look in found_ instead of sections_.
    rebuilt_ = true;
    std::vector<std::pair<std::uint64_t, XrefEntry>> found;
    for (std::size_t line = 0; line < file_.size();) {
        std::size_t at = line;
        // Leading blanks and tabs are skipped so that an indented "N G obj" still counts, its
        // offset being where the number starts.
        while (at < file_.size() && (file_[at] == ' ' || file_[at] == '\t'))
            ++at;
        if (isDigitAt(file_, at)) {
            ObjectScanner scan(file_, at, kUnlimited);
            const auto number = scan.count();
            const auto generation = number ? scan.count() : std::nullopt;
            if (generation && scan.keyword("obj")) {
                // Counted for every line found, repeats included, so a file that repeats one
                // number still reaches the limit.
                if (found.size() >= kMaxListedObjects)
                    throw PdfLimitError("it holds more than " + std::to_string(kMaxListedObjects) + " objects");
                found.push_back({*number, {XrefEntry::Type::inFile, at, *generation}});
            }
        } else if (file_.compare(at, 7, "trailer") == 0) {
            // Each valid trailer replaces the one before, so the last in the file stands, and
            // every one is charged.
            ObjectScanner scan(file_, at + 7, tokens.left());
            auto trailer = scan.value();
            if (scan.overAllowance()) tokens.take(kUnlimited);
            tokens.take(scan.tokens());
            if (trailer && trailer->kind == PdfValue::Kind::dictionary) trailer_ = std::move(*trailer);
        }
        // The next line starts after the next CR or LF; a CR LF pair leaves an empty line between
        // them, which the loop passes over.
        const std::size_t end = file_.find_first_of("\r\n", at);
        line = end == std::string_view::npos ? file_.size() : end + 1;
    }
    // The last line of each number stands.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < found.size(); ++i)
        if (i + 1 == found.size() || found[i + 1].first != found[i].first) found_.push_back(found[i]);
    listedObjects_ = found_.size();
}

std::optional<XrefEntry> XrefSurvey::find(std::uint64_t number, std::uint64_t generation)
{
    std::optional<XrefEntry> entry;
    // found_ is sorted by number. Runs of one number occur only after adopt, and the first entry
    // of the wanted generation is taken.
    if (rebuilt_) {
        auto it = std::lower_bound(found_.begin(), found_.end(), number,
                                   [](const auto& item, std::uint64_t n) { return item.first < n; });
        for (; it != found_.end() && it->first == number && !entry; ++it)
            if ((it->second.type == XrefEntry::Type::inStream ? 0 : it->second.generation) == generation)
                entry = it->second;
    } else {
        // Sections run newest first. The first one with a subsection covering the number decides,
        // even when it marks the object free, and older sections are not consulted.
        for (Section& section : sections_) {
            const auto sub = std::find_if(section.subsections.begin(), section.subsections.end(), [&](const auto& s) {
                // Written as a difference so that first + count cannot overflow.
                return number >= s.first && number - s.first < s.count;
            });
            if (sub == section.subsections.end()) continue;
            entry = entryIn(section, *sub, number - sub->first);
            break;
        }
    }
    if (!entry || entry->type == XrefEntry::Type::free) return std::nullopt;
    const std::uint64_t listed = entry->type == XrefEntry::Type::inStream ? 0 : entry->generation;
    if (listed != generation) return std::nullopt;
    return entry;
}

void XrefSurvey::adopt(std::vector<std::pair<std::uint64_t, XrefEntry>> table)
{
    // The stable sort keeps the table's order within one number, which is the order find tries
    // them in. find reads found_ only when rebuilt_ is set, and adopt leaves that flag as it is.
    std::stable_sort(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    found_ = std::move(table);
}

std::optional<XrefEntry> XrefSurvey::entryIn(Section& section, const Subsection& sub, std::uint64_t index)
{
    if (!section.stream) {
        std::size_t at = sub.at;
        XrefEntry entry;
        for (std::uint64_t i = 0;; ++i) {
            // Fixed entries before the wanted one are skipped 20 bytes at a time; the wanted one,
            // and any unfixed one before it, is parsed. For index 2 after two fixed entries, it
            // reads at sub.at + 40.
            if (isFixedEntry(file_, at) && i < index) {
                at += kTableEntry;
                continue;
            }
            const auto end = readEntry(file_, at, &entry);
            if (!end) return std::nullopt;
            if (i == index) return entry;
            at = *end;
        }
    }
    // Decoded on the first lookup and kept in the section, so later lookups reuse the rows; this
    // is why the Section is taken non-const.
    if (!section.rows) {
        const PdfValue* filter = section.dictionary.find("Filter");
        // A filter array of one element counts as that filter.
        if (filter != nullptr && filter->kind == PdfValue::Kind::array && filter->items.size() == 1)
            filter = &filter->items.front();
        const bool flate = filter != nullptr && filter->kind == PdfValue::Kind::name && filter->text == "FlateDecode";
        // Only Flate, or no filter at all, is decoded here; any other filter makes the lookup
        // raise.
        if (filter != nullptr && !flate)
            throw PdfLimitError("a cross-reference stream uses a filter that cannot be read ahead");
        PredictorParams predictor;
        if (const PdfValue* parms = section.dictionary.find("DecodeParms");
            parms != nullptr && parms->kind == PdfValue::Kind::dictionary) {
            const auto params =
                predictorParams(parms->integer("Predictor").value_or(1), parms->integer("Colors").value_or(1),
                                parms->integer("BitsPerComponent").value_or(8), parms->integer("Columns").value_or(1));
            if (!params) throw PdfLimitError("a cross-reference stream cannot be read ahead");
            predictor = *params;
        }
        // Unfiltered data is copied as the rows, while Flate data is inflated within the decode
        // budget.
        section.rows = flate ? decodeFlate(section.data, predictor) : std::string(section.data);
        if (!section.rows) throw PdfLimitError("a cross-reference stream cannot be read ahead");
    }
    std::uint64_t rowSize = 0;
    for (std::uint64_t width : section.widths)
        rowSize += width;
    const std::uint64_t row = sub.at + index;
    // A row past the end of the decoded data gives no entry, and a zero row size is refused before
    // the division.
    if (rowSize == 0 || row >= section.rows->size() / rowSize) return std::nullopt;
    const std::string_view fields(section.rows->data() + row * rowSize, rowSize);
    // A missing type field means type 1. With W [1 2 1], the row 01 00 2A 00 gives type 1, offset
    // 42, generation 0.
    const std::uint64_t type = section.widths[0] == 0 ? 1 : bigEndian(fields.substr(0, section.widths[0]));
    const std::uint64_t second = bigEndian(fields.substr(section.widths[0], section.widths[1]));
    const std::uint64_t third = bigEndian(fields.substr(section.widths[0] + section.widths[1], section.widths[2]));
    if (type == 1) return XrefEntry{XrefEntry::Type::inFile, second, third};
    // For type 2, the second field is the object stream's number and the third is the index within
    // it.
    if (type == 2) return XrefEntry{XrefEntry::Type::inStream, second, third};
    // Type 0, or any other type, reads as free, which find turns into no entry.
    return XrefEntry{};
}

} // namespace mkw::pdf
