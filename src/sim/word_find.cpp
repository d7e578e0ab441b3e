/*
 * Finds text for the word processor's Find, either by comparing the needle character by character
 * or by compiling it as a wildcard pattern into a flat list of items and backtracking over them.
 * Both public entry points run the same templates, once over a UTF-32 string and once over a story
 * read cell by cell through StoryText, so the story is not copied. find clamps the window and
 * checks the needle's length, then hands over to findLiteral or to compile plus Matcher. Each
 * scans start positions from left to right, stopping at the first match when searching forward and
 * keeping the last one otherwise. Invalid patterns and overlong needles are refused rather than
 * reported as no match.
 */
#include "sim/word_find.hpp"

#include "sim/rich_text.hpp"
#include "sim/word_story.hpp"

#include <limits>
#include <vector>

namespace mkw::sim::word {

namespace {

// Stands for "no upper limit" in Item::max, set by '*', '@' and an open-ended "{n,}".
constexpr int kUnbounded = std::numeric_limits<int>::max();
// Counted in UTF-16 code units and checked before the empty-needle test, so an overlong needle is
// refused even when the window is empty.
constexpr std::size_t kMaxFindLength = 255;

// ASCII letters, digits and underscore are word characters, as is every code point from 0xC0 up
// except 0xD7, 0xF7, the block 0x2000 to 0x206F and 0xFFFD; used for whole-word matching and for
// the < and > items.
bool isWordChar(char32_t c)
{
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') return true;
    return c >= 0xC0 && c != 0xD7 && c != 0xF7 && !(c >= 0x2000 && c <= 0x206F) && c != 0xFFFD;
}

// Folding for case-insensitive literal search: A to Z and 0xC0 to 0xDE (skipping 0xD7) move up by
// 32, e.g. 'Q' (0x51) becomes 'q' (0x71); every other code point is compared unchanged.
char32_t fold(char32_t c)
{
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    return c;
}

// One pattern element that must take between min and max characters; word boundaries take none
// (min and max 0), and only '*' is lazy.
struct Item {
    enum Kind { Literal, Any, Set, WordStart, WordEnd } kind = Literal;
    char32_t ch = 0;
    std::vector<std::pair<char32_t, char32_t>> ranges; // of a set
    bool negated = false;
    int min = 1;
    int max = 1;
    bool lazy = false;

    bool accepts(char32_t c) const
    {
        switch (kind) {
        case Literal:
            return c == ch;
        case Any:
            return true;
        // Any inclusive range can admit the character, and negated flips the result, e.g. "[!a-c]"
        // accepts 'x' but not 'b'.
        case Set: {
            bool in = false;
            for (const auto& [lo, hi] : ranges)
                in = in || (c >= lo && c <= hi);
            return in != negated;
        }
        // Boundary items consume no characters, so they accept none; Matcher tests them on their
        // own.
        default:
            return false;
        }
    }
};

[[noreturn]] void invalidPattern()
{
    refuse("The Find What text contains a Pattern Match expression which is not valid.");
}

// One left-to-right pass. canRepeat is true only right after an item that may take a count, so
// "{...}" and "@" need a preceding literal, '?', set, escape or '^' code, and "a{2}{3}" or "*@"
// are refused. Parentheses only have to balance; they create no items.
std::vector<Item> compile(std::u32string_view p)
{
    std::vector<Item> items;
    int groups = 0;
    bool canRepeat = false;
    // Reads decimal digits at i, refusing any value above 255; any reports whether a digit was
    // seen, so "{,3}" gives min 0 with anyMin false.
    const auto readNumber = [&](std::size_t& i, bool& any) {
        long v = 0;
        any = false;
        while (i < p.size() && p[i] >= '0' && p[i] <= '9') {
            v = v * 10 + (p[i] - '0');
            if (v > 255) invalidPattern();
            any = true;
            ++i;
        }
        return static_cast<int>(v);
    };
    for (std::size_t i = 0; i < p.size();) {
        const char32_t c = p[i++];
        Item item;
        switch (c) {
        case '?':
            item.kind = Item::Any;
            break;
        // A lazy run of any characters, zero or more, that takes no count after it.
        case '*':
            item.kind = Item::Any;
            item.min = 0;
            item.max = kUnbounded;
            item.lazy = true;
            items.push_back(item);
            canRepeat = false;
            continue;
        case '[': {
            item.kind = Item::Set;
            if (i < p.size() && p[i] == '!') {
                item.negated = true;
                ++i;
            }
            bool closed = false;
            while (i < p.size()) {
                char32_t lo = p[i++];
                // A ']' closes the set only once a range has been read, so in "[]a]" the first ']'
                // is a member.
                if (lo == ']' && !item.ranges.empty()) {
                    closed = true;
                    break;
                }
                if (lo == '\\') {
                    if (i >= p.size()) invalidPattern();
                    lo = p[i++];
                }
                char32_t hi = lo;
                // A '-' followed by ']' stays literal, so "[a-]" holds 'a' and '-'; "[z-a]" is
                // refused because hi < lo.
                if (i + 1 < p.size() && p[i] == '-' && p[i + 1] != ']') {
                    hi = p[i + 1];
                    i += 2;
                    if (hi == '\\') {
                        if (i >= p.size()) invalidPattern();
                        hi = p[i++];
                    }
                    if (hi < lo) invalidPattern();
                }
                item.ranges.emplace_back(lo, hi);
            }
            if (!closed) invalidPattern();
            break;
        }
        case '{': {
            if (!canRepeat) invalidPattern();
            bool anyMin = false;
            bool anyMax = false;
            const int min = readNumber(i, anyMin);
            int max = min;
            if (i < p.size() && p[i] == ',') {
                ++i;
                max = readNumber(i, anyMax);
                if (!anyMax) max = kUnbounded;
            }
            // E.g. "x{2,5}" sets min 2 and max 5, and "x{3,}" leaves max unbounded; "x{}",
            // "x{5,2}" and "x{0}" are refused.
            if (i >= p.size() || p[i] != '}' || (!anyMin && !anyMax) || max < min || max == 0) invalidPattern();
            ++i;
            items.back().min = min;
            items.back().max = max;
            canRepeat = false;
            continue;
        }
        // Keeps the preceding item's min and lifts its max, so "a@" is one or more 'a'.
        case '@':
            if (!canRepeat) invalidPattern();
            items.back().max = kUnbounded;
            canRepeat = false;
            continue;
        case '<':
            item.kind = Item::WordStart;
            item.min = item.max = 0;
            items.push_back(item);
            canRepeat = false;
            continue;
        case '>':
            item.kind = Item::WordEnd;
            item.min = item.max = 0;
            items.push_back(item);
            canRepeat = false;
            continue;
        case '(':
            ++groups;
            canRepeat = false;
            continue;
        case ')':
            if (groups-- == 0) invalidPattern();
            canRepeat = false;
            continue;
        case '\\':
            if (i >= p.size()) invalidPattern();
            item.ch = p[i++];
            break;
        // "^^" is a literal caret, "^t" a tab, and '^' plus digits a character by its code, e.g.
        // "^65" is 'A'; code 0 and a bare '^' are refused.
        case '^': {
            if (i >= p.size()) invalidPattern();
            if (p[i] == '^') {
                item.ch = '^';
                ++i;
            } else if (p[i] == 't') {
                item.ch = '\t';
                ++i;
            } else {
                bool any = false;
                item.ch = static_cast<char32_t>(readNumber(i, any));
                if (!any || item.ch == 0) invalidPattern();
            }
            break;
        }
        default:
            item.ch = c;
            break;
        }
        items.push_back(std::move(item));
        canRepeat = true;
    }
    if (groups != 0) invalidPattern();
    return items;
}

// A story's characters read in place, as a text.
struct StoryText {
    const Story& story;
    char32_t operator[](std::size_t i) const { return story.cell(static_cast<int>(i)).ch(); }
    std::size_t size() const { return static_cast<std::size_t>(story.length()); }
};

// Matches lie in text[from, to). Where an item follows one of variable length, the same position can be reached
// again from other starts: one bit per such item and position remembers where matching already failed. The other
// items are reached from one place only and remember nothing, so the table does not grow with the pattern.
template <class Text> class Matcher {
public:
    // failed_ has one entry per item, each left empty until match first records a failure for it.
    Matcher(const std::vector<Item>& items, const Text& text, int from, int to)
        : items_(items), text_(text), from_(from), to_(to), failed_(items.size())
    {
    }

    // The end of a match of items[k...] from pos, or -1.
    int match(std::size_t k, int pos)
    {
        // Past the last item the match ends where it stands.
        if (k == items_.size()) return pos;
        // Failures are cached only for an item that follows one of variable length. A bit set at
        // (k, pos) stays valid for the whole search because match(k, pos) depends on nothing else,
        // and find reuses one Matcher for every start.
        std::vector<bool>* failed = k > 0 && items_[k - 1].min != items_[k - 1].max ? &failed_[k] : nullptr;
        const auto slot = static_cast<std::size_t>(pos - from_);
        if (failed && !failed->empty() && (*failed)[slot]) return -1;
        const Item& item = items_[k];
        int end = -1;
        // Boundaries look at the whole text, not only [from, to), so a match at from can be
        // rejected because of the character before it.
        if (item.kind == Item::WordStart || item.kind == Item::WordEnd) {
            const bool before = pos > 0 && isWordChar(text_[static_cast<std::size_t>(pos - 1)]);
            const bool after = pos < static_cast<int>(text_.size()) && isWordChar(text_[static_cast<std::size_t>(pos)]);
            const bool ok = item.kind == Item::WordStart ? !before && after : before && !after;
            if (ok) end = match(k + 1, pos);
        } else if (item.lazy) {
            // The fewest characters first, reading only as far as it tries.
            int n = 0;
            // Lazy: first take exactly min characters, and fewer means no match. Then try ending
            // after n, n+1, ... characters, stopping at max, at the first character not accepted,
            // or once the rest of the pattern matches.
            while (n < item.min && accepts(item, pos + n))
                ++n;
            for (; n >= item.min && end < 0; ++n) {
                end = match(k + 1, pos + n);
                if (n == item.max || !accepts(item, pos + n)) break;
            }
        } else {
            // Greedy: count how many characters the item could take, up to max, then try the
            // longest first and give them back one at a time, e.g. "a{1,3}" over "aaaa" tries 3,
            // then 2, then 1.
            int available = 0;
            while (available < item.max && accepts(item, pos + available))
                ++available;
            for (int n = available; n >= item.min && end < 0; --n)
                end = match(k + 1, pos + n);
        }
        if (end < 0 && failed) {
            // The table covers positions from_ to to_ inclusive, because an item can be reached at
            // the very end of the window.
            if (failed->empty()) failed->assign(static_cast<std::size_t>(to_ - from_ + 1), false);
            (*failed)[slot] = true;
        }
        return end;
    }

private:
    // Characters at or past to_ are never accepted, which keeps each match inside [from, to).
    bool accepts(const Item& item, int pos) const
    {
        return pos < to_ && item.accepts(text_[static_cast<std::size_t>(pos)]);
    }

    const std::vector<Item>& items_;
    const Text& text_;
    int from_;
    int to_;
    std::vector<std::vector<bool>> failed_; // by item, made when first needed
};

// Tries each start whose end still fits before to. A forward search stops at the first hit, while
// a backward one keeps overwriting found and ends with the match that starts last. Whole-word
// checks read the characters just outside the match even when they lie outside [from, to).
template <class Text>
std::optional<std::pair<int, int>> findLiteral(const Text& text, int from, int to, std::u32string_view needle,
                                               bool matchCase, bool wholeWord, bool forward)
{
    const int n = static_cast<int>(needle.size());
    std::optional<std::pair<int, int>> found;
    for (int start = from; start + n <= to; ++start) {
        bool equal = true;
        for (int k = 0; k < n && equal; ++k) {
            const char32_t a = text[static_cast<std::size_t>(start + k)];
            const char32_t b = needle[static_cast<std::size_t>(k)];
            equal = matchCase ? a == b : fold(a) == fold(b);
        }
        if (!equal) continue;
        if (wholeWord) {
            const bool before = start > 0 && isWordChar(text[static_cast<std::size_t>(start - 1)]);
            const bool after =
                start + n < static_cast<int>(text.size()) && isWordChar(text[static_cast<std::size_t>(start + n)]);
            if (before || after) continue;
        }
        found = std::make_pair(start, start + n);
        if (forward) break;
    }
    return found;
}

// from and to are first clamped to the text, e.g. from -5 and to 100 over 40 characters give [0,
// 40).
template <class Text>
std::optional<std::pair<int, int>> find(const Text& text, int from, int to, const platform::word::FindExecuteArgs& args)
{
    to = std::min(to, static_cast<int>(text.size()));
    from = std::max(from, 0);
    const std::u32string needle = decodeUtf8(args.FindText);
    std::size_t units = 0; // the host counts UTF-16 code units
    for (char32_t c : needle)
        units += c >= 0x10000 ? 2 : 1;
    // A code point at or above 0x10000 takes two units, so 254 ordinary characters plus one such
    // code point count as 256 and are refused.
    if (units > kMaxFindLength) refuse("The Find What text contains too many characters.");
    if (needle.empty() || from > to) return std::nullopt;
    if (!args.MatchWildcards)
        return findLiteral(text, from, to, needle, args.MatchCase, args.MatchWholeWord, args.Forward);

    // Wildcard searches match case and ignore whole-word matching, as the host does.
    const std::vector<Item> items = compile(needle);
    Matcher<Text> matcher(items, text, from, to);
    std::optional<std::pair<int, int>> found;
    // Zero-length matches (end == start) are skipped, so a pattern of "*" or "<" alone never
    // reports a match.
    for (int start = from; start <= to; ++start) {
        const int end = matcher.match(0, start);
        if (end < 0 || end == start) continue;
        found = std::make_pair(start, end);
        if (args.Forward) break;
    }
    return found;
}

} // namespace

std::optional<std::pair<int, int>> findText(std::u32string_view text, int from, int to,
                                            const platform::word::FindExecuteArgs& args)
{
    return find(text, from, to, args);
}

// The story is wrapped in StoryText so the search reads its cells directly.
std::optional<std::pair<int, int>> findText(const Story& story, int from, int to,
                                            const platform::word::FindExecuteArgs& args)
{
    return find(StoryText{story}, from, to, args);
}

} // namespace mkw::sim::word
