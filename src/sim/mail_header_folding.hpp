#pragma once
// A header field's value as the mail writer puts it on the wire: tokens, RFC 2047 encoded words and RFC 2231
// parameters folded onto lines of at most 76 characters, the name's line included.
//
// Encoded words use UTF-8 and the Q encoding, and each holds whole UTF-8 sequences. Readers differ in how they decode
// adjacent encoded words: some decode each word alone, so a word must not end inside a character; others join the
// words' encoded text first and decode the whole, which stops at base64's "=" padding inside the text. Whole
// characters in Q words read back exactly either way.

#include <gmime/gmime.h>
#include <string>
#include <string_view>

namespace mkw::sim::mail {

// RFC 5322 limits every line of a message to 998 characters.
inline constexpr std::size_t kMaxLineLength = 998;

// Text that can go on the wire as it is: printable ASCII that holds nothing a reader takes for an encoded word.
bool isPlainHeaderText(std::string_view text);

class FoldedValue {
public:
    // The value of a header whose name has this many characters: its first line begins with "Name:".
    explicit FoldedValue(std::size_t nameLength) : column_(nameLength + 1) {}

    // A token that is never split (an address, a quoted string), after a blank; on a new line when it does not fit.
    void token(std::string_view token);
    // The text as encoded words, each after a blank. Readers drop the blanks between adjacent encoded words and read
    // the words' blanks, control characters and "=?" as text, so the words give back exactly the text.
    void encodedText(std::string_view text);
    // A parameter by RFC 2231 ("NAME*0*=UTF-8''..."): the value in UTF-8, percent-encoded, in numbered segments that
    // each hold whole characters and fit a line; every segment but the last ends with ";". The token before it ends
    // with ";" too.
    void extendedParameter(std::string_view name, std::string_view value);
    // The value for the header's raw value: lines after the first begin with a blank, and the last ends with LF.
    std::string raw() const { return raw_ + "\n"; }

private:
    std::string raw_;
    std::size_t column_;
};

// The text as one encoded word (UTF-8, base64), however long. For a display name: some readers put a blank between
// adjacent encoded words of a phrase, so a name reads back exactly from one word only.
std::string singleEncodedWord(std::string_view text);

// Appends the header to the object with this raw value (see FoldedValue::raw).
void appendRawHeader(GMimeObject* object, const std::string& name, const std::string& raw);

} // namespace mkw::sim::mail
