/*
 * Counts the /Size and /Index claims by reading the bytes as PDF tokens that may be split between
 * feed calls. startToken opens a token, and extendWord and continueNumber grow it. endToken hands
 * the token to onName or onValue, which move expect_ through the states after a counted name and
 * add each count to total_. Between counted names, feed jumps from slash to slash, so text,
 * comments and stream data are looked at only for names. finish must follow the last feed.
 */
#include "pdf/claimed_objects.hpp"

#include "pdf/char_classes.hpp"
#include "text/hex_escapes.hpp"

#include <algorithm>
#include <cstring>

namespace mkw::pdf {

namespace {

// Both number_ and total_ are capped here, so adding a count to the total, each at most 2^62,
// cannot wrap a 64-bit integer.
constexpr std::uint64_t kSaturation = std::uint64_t{1} << 62;
// "/Size" and "/Index" with every character escaped as #xx take 15 characters.
constexpr std::size_t kLongestCountedName = 15;

} // namespace

void ClaimedObjects::feed(std::string_view bytes)
{
    std::size_t at = 0;
    while (at < bytes.size()) {
        // The jump also passes over '%', so a comment is tracked only while a count is open, and a
        // name inside a comment is read like any other.
        if (expect_ == Expect::nothing && token_ == Token::none) {
            // Nothing is counted until the next name: only a name can open a count.
            const void* slash = std::memchr(bytes.data() + at, '/', bytes.size() - at);
            if (slash == nullptr) return;
            at = static_cast<std::size_t>(static_cast<const char*>(slash) - bytes.data());
        }
        const char c = bytes[at];
        if (inComment_) {
            inComment_ = c != '\r' && c != '\n';
            ++at;
            continue;
        }
        if (token_ == Token::name || token_ == Token::keyword) {
            // A name or a keyword runs to the next character that is not a regular one.
            std::size_t end = at;
            while (end < bytes.size() && isRegular(bytes[end]))
                ++end;
            extendWord(bytes.substr(at, end - at));
            at = end;
            // At the end of the chunk the token stays open, so the next call extends a name or
            // keyword that was split between two calls.
            if (at < bytes.size()) endToken(); // the character that ended it is read again below
            continue;
        }
        if (token_ == Token::number) {
            if (continueNumber(c)) {
                ++at;
                continue;
            }
            endToken();
            continue;
        }
        ++at;
        if (isWhite(c)) continue;
        if (c == '%') {
            inComment_ = true;
            continue;
        }
        startToken(c);
    }
}

void ClaimedObjects::finish()
{
    if (token_ != Token::none) endToken();
}

void ClaimedObjects::startToken(char c)
{
    if (c == '/') {
        token_ = Token::name;
        name_.clear();
        longName_ = false;
    } else if (isDelimiter(c)) {
        onValue(Token::delimiter, c);
    } else if (isDigit(c) || c == '+' || c == '-' || c == '.') {
        token_ = Token::number;
        // A leading '+', '-' or '.' starts the number at zero; a '-' keeps the number from being
        // counted.
        number_ = isDigit(c) ? static_cast<std::uint64_t>(c - '0') : 0;
        negative_ = c == '-';
        fraction_ = c == '.';
    } else {
        token_ = Token::keyword;
        // Only a keyword that is the single character R marks a reference, because extendWord
        // clears the flag on any further character.
        keywordIsR_ = c == 'R';
    }
}

void ClaimedObjects::extendWord(std::string_view run)
{
    if (run.empty()) return;
    if (token_ == Token::keyword) {
        keywordIsR_ = false;
        return;
    }
    const std::size_t room = kLongestCountedName - std::min(name_.size(), kLongestCountedName);
    name_.append(run.substr(0, room));
    longName_ = longName_ || run.size() > room;
}

bool ClaimedObjects::continueNumber(char c)
{
    if (c == '.' && !fraction_) {
        fraction_ = true;
        return true;
    }
    if (!isDigit(c)) return false;
    // Digits after the point are skipped, so "12.7" counts as 12; a second point ends this number
    // and starts a new one.
    if (!fraction_) number_ = std::min(number_ * 10 + static_cast<std::uint64_t>(c - '0'), kSaturation);
    return true;
}

void ClaimedObjects::endToken()
{
    const Token token = token_;
    token_ = Token::none;
    if (token == Token::name)
        onName();
    else
        onValue(token, '\0');
}

// Every name ends what was open before it and may open a count of its own.
void ClaimedObjects::onName()
{
    // A name inside the /Index array is not a number there, so the file becomes uncountable.
    if (expect_ == Expect::indexItem) uncountable_ = true;
    expect_ = Expect::nothing;
    if (longName_) return;
    // The name with its #xx escapes read, as the library reads it.
    const std::string name = text::decodeHexEscapes(name_, '#');
    if (name == "Size") expect_ = Expect::sizeValue;
    if (name == "Index") expect_ = Expect::indexValue;
}

void ClaimedObjects::onValue(Token token, char delimiter)
{
    const bool count = token == Token::number && !negative_;
    switch (expect_) {
    case Expect::sizeValue:
        if (count) add(number_);
        // Any number moves on to secondNumber, even one already added; if "0 R" follows, it was a
        // reference and the file is marked uncountable.
        expect_ = token == Token::number ? Expect::secondNumber : Expect::nothing;
        break;
    case Expect::indexValue:
        if (token == Token::delimiter && delimiter == '[') {
            expect_ = Expect::indexItem;
            indexPosition_ = 0;
        } else {
            expect_ = token == Token::number ? Expect::secondNumber : Expect::nothing;
        }
        break;
    case Expect::indexItem:
        if (token == Token::number) {
            // Only the second number of each pair is a count: "[0 10 20 5]" adds 10 and 5, 15 in
            // all. A negative count is not added but still moves the position.
            if (indexPosition_++ % 2 == 1 && count) add(number_);
        } else {
            // Any delimiter but ']', such as '(' or '[', ends the array and makes the file
            // uncountable.
            uncountable_ = uncountable_ || !(token == Token::delimiter && delimiter == ']');
            expect_ = Expect::nothing;
        }
        break;
    case Expect::secondNumber:
        expect_ = token == Token::number ? Expect::referenceR : Expect::nothing;
        break;
    case Expect::referenceR:
        uncountable_ = uncountable_ || (token == Token::keyword && keywordIsR_);
        expect_ = Expect::nothing;
        break;
    case Expect::nothing:
        break;
    }
}

void ClaimedObjects::add(std::uint64_t count)
{
    total_ = std::min(total_ + count, kSaturation);
}

} // namespace mkw::pdf
