#include "sim/rtf_reader.hpp"

#include "text/windows_1252.hpp"

#include <array>
#include <map>
#include <optional>

namespace mkw::sim {

namespace {

// Limits on group nesting and on the letters of a control word; going past either throws RtfError
// instead of growing the stack or reading a word of any length.
constexpr std::size_t kMaxDepth = 200;
constexpr std::size_t kMaxWordLength = 32;

// Control characters carry no text: of them the word processor keeps only the tab and its manual line break (the
// vertical tab that \line stands for).
bool isDroppedControl(char32_t cp)
{
    // C0 controls, DEL and the C1 range 0x80 to 0x9F.
    const bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
    return control && cp != '\t' && cp != 0x0B;
}

// Where emitted characters go: into the paragraphs, into the name of the font entry being read, or
// nowhere (the colour table takes only its control words and semicolons, and skipped groups take
// nothing).
enum class Destination { Text, FontTable, ColorTable, Skip };

// The formatting and destination a group inherits and that its '}' restores; font and color are
// numbers into fonts_ and colors_, looked up only when a character is emitted.
struct State {
    Destination destination = Destination::Text;
    int font = -1; // -1: the default font
    int halfPoints = 24;
    int color = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int alignment = 0;
    int uc = 1;
};

class Reader {
public:
    explicit Reader(std::string_view rtf) : in_(rtf) {}

    std::vector<RichParagraph> read()
    {
        skipSpace();
        // Leading whitespace is allowed, and then the input must open with the "{\rtf" group, for
        // example "{\rtf1\ansi ...}".
        if (in_.substr(pos_, 5) != "{\\rtf") throw RtfError("not a rich-text file");
        while (pos_ < in_.size()) {
            const char c = in_[pos_];
            if (c == '{') {
                ++pos_;
                if (stack_.size() >= kMaxDepth) throw RtfError("groups nested too deeply");
                stack_.push_back(state_);
                skip_ = 0;
                continue;
            }
            if (c == '}') {
                ++pos_;
                endGroup();
                // Reading stops at the '}' that closes the outermost group, and the checks below
                // deal with what follows it.
                if (stack_.empty() && done_) break;
                continue;
            }
            if (c == '\\') {
                ++pos_;
                controlSequence();
                continue;
            }
            ++pos_;
            // Raw line ends only format the RTF source; a paragraph mark needs \par, a backslash
            // before the line end, or an escaped line end.
            if (c == '\r' || c == '\n') continue;
            if (c == '\t') {
                character('\t');
            } else {
                rawByte(static_cast<unsigned char>(c));
            }
        }
        // Running out of input before the outermost '}' is an error.
        if (!done_) throw RtfError("the rich text ends inside a group");
        skipSpace();
        // Whitespace and NUL bytes after the closing brace are tolerated, and anything else is
        // not.
        while (pos_ < in_.size() && in_[pos_] == '\0')
            ++pos_;
        skipSpace();
        if (pos_ != in_.size()) throw RtfError("text after the end of the rich text");
        // endParagraph adds nothing when the outermost group's destination is not Text, so without
        // this the result could be empty.
        if (paragraphs_.empty()) paragraphs_.emplace_back();
        return std::move(paragraphs_);
    }

private:
    void skipSpace()
    {
        while (pos_ < in_.size() && (in_[pos_] == ' ' || in_[pos_] == '\r' || in_[pos_] == '\n' || in_[pos_] == '\t'))
            ++pos_;
    }

    void endGroup()
    {
        // A '}' with no matching '{' is an error.
        if (stack_.empty()) throw RtfError("a group is closed that was never opened");
        // This runs before the state is restored, so a high surrogate left without its low half
        // becomes U+FFFD in the group's own destination.
        flushHighSurrogate();
        // A font entry without a closing ';', such as {\f1 Arial}, is stored when its group ends.
        if (state_.destination == Destination::FontTable) finishFont();
        if (stack_.size() == 1) {
            // The end of the document: the text since the last \par is the last paragraph.
            endParagraph();
            done_ = true;
        }
        // Leaving a font entry's own group back into the \fonttbl group clears the entry number,
        // so text between entries never joins a font name.
        const bool leavingFontEntry = state_.destination == Destination::FontTable;
        state_ = stack_.back();
        stack_.pop_back();
        if (leavingFontEntry && state_.destination == Destination::FontTable) fontNumber_.reset();
        skip_ = 0;
    }

    void controlSequence()
    {
        // A backslash as the last byte of input is an error.
        if (pos_ >= in_.size()) throw RtfError("the rich text ends inside a control word");
        const char c = in_[pos_];
        // Any non-letter after the backslash is a one-character control symbol, such as \' or \~.
        if (!isLetter(c)) {
            ++pos_;
            controlSymbol(c);
            return;
        }
        const std::size_t start = pos_;
        while (pos_ < in_.size() && isLetter(in_[pos_]))
            ++pos_;
        if (pos_ - start > kMaxWordLength) throw RtfError("a control word is too long");
        const std::string_view word = in_.substr(start, pos_ - start);
        std::optional<long> param;
        bool negative = false;
        // An optional minus sign and at most ten digits form the parameter; "\li-360" gives the
        // word "li" with the parameter -360, and "\li-" alone throws.
        if (pos_ < in_.size() && in_[pos_] == '-') {
            negative = true;
            ++pos_;
        }
        const std::size_t digits = pos_;
        long value = 0;
        while (pos_ < in_.size() && in_[pos_] >= '0' && in_[pos_] <= '9') {
            if (pos_ - digits >= 10) throw RtfError("a control word's number is too long");
            value = value * 10 + (in_[pos_] - '0');
            ++pos_;
        }
        if (pos_ > digits) {
            param = negative ? -value : value;
        } else if (negative) {
            throw RtfError("a control word has a sign without a number");
        }
        // One space ends the word and is consumed, and any further space is text: "\b Bold" gives
        // \b and then "Bold".
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
        controlWord(word, param);
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    // Returns -1 for anything that is not a hexadecimal digit, which the caller turns into an
    // error.
    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    void controlSymbol(char c)
    {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            fallbackOr(static_cast<char32_t>(c));
            return;
        case '\'': {
            // The two bytes after \' must be present and both hexadecimal; \'e9 is the byte 0xE9,
            // read as Windows-1252.
            if (pos_ + 2 > in_.size()) throw RtfError("the rich text ends inside a hexadecimal escape");
            const int hi = hexDigit(in_[pos_]);
            const int lo = hexDigit(in_[pos_ + 1]);
            if (hi < 0 || lo < 0) throw RtfError("a hexadecimal escape is not valid");
            pos_ += 2;
            if (skip_ > 0) {
                --skip_;
                return;
            }
            flushHighSurrogate();
            const auto byte = static_cast<unsigned char>(hi * 16 + lo);
            // In the font and colour tables an escaped ';' is a character; only a plain ';' ends an entry.
            emit(text::fromWindows1252(byte));
            return;
        }
        case '~':
            // A non-breaking space; \_ below gives the non-breaking hyphen U+2011.
            fallbackOr(0xA0);
            return;
        case '_':
            fallbackOr(0x2011);
            return;
        case '-':
            // An optional hyphen adds nothing to the text but still uses up a fallback item.
            fallbackOr(0);
            return;
        case '*':
            // An ignorable destination: a reader that does not know it skips the group.
            state_.destination = Destination::Skip;
            return;
        case '\r':
        case '\n':
            // A backslash before a raw line end acts as \par.
            controlWord("par", std::nullopt);
            return;
        default:
            // Other symbols (\| \: and the like) carry nothing the simulation keeps.
            fallbackOr(0);
            return;
        }
    }

    // A character that counts against the fallback of a preceding \u; 0 counts but adds nothing.
    void fallbackOr(char32_t cp)
    {
        if (skip_ > 0) {
            --skip_;
            return;
        }
        flushHighSurrogate();
        if (cp != 0) emit(cp);
    }

    void rawByte(unsigned char b)
    {
        if (skip_ > 0) {
            --skip_;
            return;
        }
        flushHighSurrogate();
        // Only an unescaped ';' ends a font or colour entry.
        if (b == ';' && state_.destination == Destination::FontTable) {
            finishFont();
            return;
        }
        if (b == ';' && state_.destination == Destination::ColorTable) {
            // Each ';' appends the colour built so far, so a ';' with no \red, \green or \blue
            // before it stores 0, the automatic colour.
            colors_.push_back(pendingColor_);
            pendingColor_ = 0;
            return;
        }
        emit(text::fromWindows1252(b));
    }

    // Used for a raw tab, which bypasses rawByte's Windows-1252 conversion and its ';' handling.
    void character(char32_t cp)
    {
        if (skip_ > 0) {
            --skip_;
            return;
        }
        flushHighSurrogate();
        emit(cp);
    }

    void unicode(long value)
    {
        if (value < -32768 || value > 65535) throw RtfError("a Unicode escape is out of range");
        const auto unit = static_cast<char32_t>(value < 0 ? value + 65536 : value);
        if (unit >= 0xD800 && unit < 0xDC00) {
            flushHighSurrogate();
            highSurrogate_ = unit;
        } else if (unit >= 0xDC00 && unit < 0xE000) {
            if (highSurrogate_) {
                const char32_t cp = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00);
                highSurrogate_ = 0;
                emit(cp);
            } else {
                emit(0xFFFD);
            }
        } else {
            flushHighSurrogate();
            emit(unit);
        }
        // The next uc items (characters, escapes or control words) are the fallback for readers
        // without Unicode and are discarded.
        skip_ = state_.uc;
    }

    void flushHighSurrogate()
    {
        // 0 means no high surrogate is held; a held one that meets anything other than its low
        // half becomes U+FFFD.
        if (highSurrogate_) {
            highSurrogate_ = 0;
            emit(0xFFFD);
        }
    }

    void emit(char32_t cp)
    {
        switch (state_.destination) {
        case Destination::Skip:
        case Destination::ColorTable:
            return;
        case Destination::FontTable:
            // Characters before an entry's \fN, such as text between entries in the font table
            // group, are dropped.
            if (fontNumber_) appendUtf8(fontName_, cp);
            return;
        case Destination::Text:
            break;
        }
        if (cp == '\r' || cp == '\n') {
            // A line end written as an escape (\u13, \'0d, \u10, \'0a) is a paragraph mark to the word processor,
            // never text.
            endParagraph();
            return;
        }
        if (isDroppedControl(cp)) return;
        const CharFormat format = currentFormat();
        auto& runs = current_.runs;
        // Consecutive characters with an equal format join the last run, and a run is created only
        // together with its first character, so no run is empty.
        if (!runs.empty() && runs.back().format == format) {
            appendUtf8(runs.back().text, cp);
        } else {
            RichRun run;
            run.format = format;
            appendUtf8(run.text, cp);
            runs.push_back(std::move(run));
        }
    }

    CharFormat currentFormat() const
    {
        CharFormat f;
        // A font with no \f uses the \deff number, and a number missing from the table leaves
        // CharFormat's default font name.
        const auto font = fonts_.find(state_.font < 0 ? defaultFont_ : state_.font);
        if (font != fonts_.end()) f.font = font->second;
        f.halfPoints = state_.halfPoints;
        // Index 0, negative indexes and indexes past the end of the table all give 0, the
        // automatic colour.
        if (state_.color > 0 && static_cast<std::size_t>(state_.color) < colors_.size())
            f.color = colors_[static_cast<std::size_t>(state_.color)];
        f.bold = state_.bold;
        f.italic = state_.italic;
        f.underline = state_.underline;
        f.strike = state_.strike;
        return f;
    }

    void finishFont()
    {
        if (!fontNumber_) return;
        // Trailing spaces are trimmed, so "Arial " becomes "Arial"; a repeated font number
        // replaces the earlier name.
        std::string name = fontName_;
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        fonts_[*fontNumber_] = name;
        fontNumber_.reset();
        fontName_.clear();
    }

    void endParagraph()
    {
        // Paragraph marks inside the tables or in skipped groups end nothing.
        if (state_.destination != Destination::Text) return;
        // The alignment in force at the paragraph mark applies to the whole paragraph, wherever
        // \qc or its kin appeared in it.
        current_.alignment = state_.alignment;
        paragraphs_.push_back(std::move(current_));
        current_ = RichParagraph();
    }

    // \b and \b1 switch the attribute on, and \b0 switches it off.
    static bool toggle(const std::optional<long>& param) { return !param || *param != 0; }

    void controlWord(std::string_view word, const std::optional<long>& param)
    {
        if (word == "bin") {
            // Binary data: skipped whole, within the input.
            const long n = param.value_or(0);
            // The count is checked against the bytes left, so pos_ never passes the end; \bin is
            // handled before the fallback count and never uses one up.
            if (n < 0 || static_cast<std::size_t>(n) > in_.size() - pos_) throw RtfError("binary data beyond the end");
            pos_ += static_cast<std::size_t>(n);
            return;
        }
        if (word == "u") {
            if (!param) throw RtfError("a Unicode escape without a number");
            if (skip_ > 0) {
                --skip_;
                return;
            }
            unicode(*param);
            return;
        }
        // Every other control word counts as one fallback item.
        if (skip_ > 0) {
            --skip_;
            return;
        }
        if (state_.destination == Destination::FontTable) {
            // \fN starts a new entry and stores the previous one if it had no closing ';'.
            if (word == "f" && param) {
                finishFont();
                fontNumber_ = static_cast<int>(*param);
            } else if (word == "panose" || word == "falt" || word == "fname") {
                state_.destination = Destination::Skip;
            }
            return;
        }
        if (state_.destination == Destination::ColorTable) {
            // Each component keeps only its low byte, so \red300 gives 44; other control words
            // leave the colour unchanged.
            const int v = static_cast<int>(param.value_or(0) & 0xFF);
            if (word == "red") pendingColor_ = (pendingColor_ & 0xFFFF00u) | static_cast<std::uint32_t>(v);
            if (word == "green") pendingColor_ = (pendingColor_ & 0xFF00FFu) | (static_cast<std::uint32_t>(v) << 8);
            if (word == "blue") pendingColor_ = (pendingColor_ & 0x00FFFFu) | (static_cast<std::uint32_t>(v) << 16);
            return;
        }
        if (state_.destination == Destination::Skip) return;

        // \line maps to 0x0B, the word processor's manual line break, which isDroppedControl lets
        // through.
        static const std::map<std::string_view, char32_t> symbols = {
            {"tab", '\t'},      {"line", 0x0B},      {"emdash", 0x2014},    {"endash", 0x2013},
            {"lquote", 0x2018}, {"rquote", 0x2019},  {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
            {"bullet", 0x2022}, {"emspace", 0x2003}, {"enspace", 0x2002},   {"qmspace", 0x2005}};
        if (const auto s = symbols.find(word); s != symbols.end()) {
            flushHighSurrogate();
            emit(s->second);
            return;
        }
        // Section ends and table-row ends close the paragraph too.
        if (word == "par" || word == "sect" || word == "row") {
            flushHighSurrogate();
            endParagraph();
        } else if (word == "fonttbl") {
            state_.destination = Destination::FontTable;
        } else if (word == "colortbl") {
            state_.destination = Destination::ColorTable;
            // A second colour table replaces the first.
            colors_.clear();
            pendingColor_ = 0;
        } else if (word == "stylesheet" || word == "info" || word == "pict" || word == "object" || word == "header" ||
                   word == "footer" || word == "headerl" || word == "headerr" || word == "headerf" ||
                   word == "footerl" || word == "footerr" || word == "footerf" || word == "footnote" ||
                   word == "fldinst" || word == "listtable" || word == "listoverridetable" || word == "rsidtbl" ||
                   word == "generator" || word == "xmlnstbl" || word == "themedata" || word == "colorschememapping" ||
                   word == "latentstyles" || word == "datastore" || word == "pgdsctbl" || word == "filetbl" ||
                   word == "revtbl") {
            state_.destination = Destination::Skip;
        } else if (word == "deff") {
            // Without a parameter, \deff makes font 0 the default.
            defaultFont_ = static_cast<int>(param.value_or(0));
        } else if (word == "plain") {
            const State keep = state_;
            state_ = State();
            state_.destination = keep.destination;
            state_.alignment = keep.alignment;
            state_.uc = keep.uc;
        } else if (word == "pard") {
            // \pard resets paragraph formatting, of which alignment is the only part kept.
            state_.alignment = 0;
        } else if (word == "ql") {
            state_.alignment = 0;
        } else if (word == "qc") {
            state_.alignment = 1;
        } else if (word == "qr") {
            state_.alignment = 2;
        } else if (word == "qj") {
            state_.alignment = 3;
        } else if (word == "f") {
            state_.font = static_cast<int>(param.value_or(0));
        } else if (word == "fs") {
            const long v = param.value_or(24);
            // Sizes outside 1 to 3276 half points fall back to 24, which is 12 points.
            state_.halfPoints = v > 0 && v <= 3276 ? static_cast<int>(v) : 24;
        } else if (word == "cf") {
            state_.color = static_cast<int>(param.value_or(0));
        } else if (word == "b") {
            state_.bold = toggle(param);
        } else if (word == "i") {
            state_.italic = toggle(param);
        } else if (word == "ul") {
            state_.underline = toggle(param);
        } else if (word == "ulnone") {
            state_.underline = false;
        } else if (word == "strike") {
            state_.strike = toggle(param);
        } else if (word == "uc") {
            const long v = param.value_or(1);
            // Counts outside 0 to 8 fall back to 1.
            state_.uc = v >= 0 && v <= 8 ? static_cast<int>(v) : 1;
        }
        // Every other control word (page set-up, character sets, spacing) carries nothing the simulation keeps.
    }

    std::string_view in_;
    std::size_t pos_ = 0;
    std::vector<State> stack_;
    State state_;
    // Set when the outermost group closes.
    bool done_ = false;
    int skip_ = 0;
    // A high surrogate waiting for its low half, or 0 when none is held.
    char32_t highSurrogate_ = 0;

    std::map<int, std::string> fonts_;
    int defaultFont_ = 0;
    // The number of the font entry being read; while it is empty, name text is dropped.
    std::optional<int> fontNumber_;
    std::string fontName_;
    std::vector<std::uint32_t> colors_;
    // The colour being built from \red, \green and \blue until its ';'.
    std::uint32_t pendingColor_ = 0;

    // The paragraph being filled until the next paragraph mark.
    RichParagraph current_;
    std::vector<RichParagraph> paragraphs_;
};

} // namespace

// A fresh Reader for each call, so no table or state carries over from one document to the next.
std::vector<RichParagraph> readRtf(std::string_view rtf)
{
    return Reader(rtf).read();
}

} // namespace mkw::sim
