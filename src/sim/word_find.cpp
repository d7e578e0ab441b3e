#include "sim/word_find.hpp"

#include "sim/rich_text.hpp"
#include "sim/word_story.hpp"

#include <limits>
#include <vector>

namespace mkw::sim::word {

namespace {

constexpr int kUnbounded = std::numeric_limits<int>::max();
constexpr std::size_t kMaxFindLength = 255;

bool isWordChar(char32_t c)
{
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') return true;
    return c >= 0xC0 && c != 0xD7 && c != 0xF7 && !(c >= 0x2000 && c <= 0x206F) && c != 0xFFFD;
}

char32_t fold(char32_t c)
{
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    return c;
}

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
        case Set: {
            bool in = false;
            for (const auto& [lo, hi] : ranges)
                in = in || (c >= lo && c <= hi);
            return in != negated;
        }
        default:
            return false;
        }
    }
};

[[noreturn]] void invalidPattern()
{
    refuse("The Find What text contains a Pattern Match expression which is not valid.");
}

std::vector<Item> compile(std::u32string_view p)
{
    std::vector<Item> items;
    int groups = 0;
    bool canRepeat = false;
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
                if (lo == ']' && !item.ranges.empty()) {
                    closed = true;
                    break;
                }
                if (lo == '\\') {
                    if (i >= p.size()) invalidPattern();
                    lo = p[i++];
                }
                char32_t hi = lo;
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
            if (i >= p.size() || p[i] != '}' || (!anyMin && !anyMax) || max < min || max == 0) invalidPattern();
            ++i;
            items.back().min = min;
            items.back().max = max;
            canRepeat = false;
            continue;
        }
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

class Matcher {
public:
    Matcher(const std::vector<Item>& items, std::u32string_view text, int to)
        : items_(items), text_(text), to_(to), failed_((items.size() + 1) * static_cast<std::size_t>(to + 1), 0)
    {
    }

    // The end of a match of items[k...] from pos, or -1.
    int match(std::size_t k, int pos)
    {
        if (k == items_.size()) return pos;
        char& failed = failed_[k * static_cast<std::size_t>(to_ + 1) + static_cast<std::size_t>(pos)];
        if (failed) return -1;
        const Item& item = items_[k];
        int end = -1;
        if (item.kind == Item::WordStart || item.kind == Item::WordEnd) {
            const bool before = pos > 0 && isWordChar(text_[static_cast<std::size_t>(pos - 1)]);
            const bool after = pos < static_cast<int>(text_.size()) && isWordChar(text_[static_cast<std::size_t>(pos)]);
            const bool ok = item.kind == Item::WordStart ? !before && after : before && !after;
            if (ok) end = match(k + 1, pos);
        } else {
            int available = 0;
            while (pos + available < to_ && available < item.max &&
                   item.accepts(text_[static_cast<std::size_t>(pos + available)]))
                ++available;
            if (available >= item.min) {
                if (item.lazy) {
                    for (int n = item.min; n <= available && end < 0; ++n)
                        end = match(k + 1, pos + n);
                } else {
                    for (int n = available; n >= item.min && end < 0; --n)
                        end = match(k + 1, pos + n);
                }
            }
        }
        if (end < 0) failed = 1;
        return end;
    }

private:
    const std::vector<Item>& items_;
    std::u32string_view text_;
    int to_;
    std::vector<char> failed_;
};

std::optional<std::pair<int, int>> findLiteral(std::u32string_view text, int from, int to, std::u32string_view needle,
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

} // namespace

std::optional<std::pair<int, int>> findText(std::u32string_view text, int from, int to,
                                            const platform::word::FindExecuteArgs& args)
{
    to = std::min(to, static_cast<int>(text.size()));
    from = std::max(from, 0);
    const std::u32string needle = decodeUtf8(args.FindText);
    std::size_t units = 0; // the host counts UTF-16 code units
    for (char32_t c : needle)
        units += c >= 0x10000 ? 2 : 1;
    if (units > kMaxFindLength) refuse("The Find What text contains too many characters.");
    if (needle.empty() || from > to) return std::nullopt;
    if (!args.MatchWildcards)
        return findLiteral(text, from, to, needle, args.MatchCase, args.MatchWholeWord, args.Forward);

    // Wildcard searches match case and ignore whole-word matching, as the host does.
    const std::vector<Item> items = compile(needle);
    Matcher matcher(items, text, to);
    std::optional<std::pair<int, int>> found;
    for (int start = from; start <= to; ++start) {
        const int end = matcher.match(0, start);
        if (end < 0 || end == start) continue;
        found = std::make_pair(start, end);
        if (args.Forward) break;
    }
    return found;
}

} // namespace mkw::sim::word
