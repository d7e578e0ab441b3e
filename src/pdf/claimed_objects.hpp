#pragma once
// How many objects a PDF's cross-reference sections claim, counted from the file's bytes before the PDF library
// reads them: the library builds its tables for every object a section lists, one entry each, however few bytes the
// compressed section takes, so a file is refused by these counts before it is loaded.
//
// A section says how many objects it lists by the integer after /Size, or by the pairs (first object, count) of the
// array after /Index. Both names are counted wherever they stand, in a dictionary, a string, a comment or a stream's
// data alike, and whatever escapes spell them, so that no count the library could act on is missed; a file that only
// mentions them costs a count that real files stay far below. A count given by reference, or an /Index array
// holding anything but numbers, cannot be counted before the file is read: such a file is uncountable.

#include <cstdint>
#include <string>
#include <string_view>

namespace mkw::pdf {

class ClaimedObjects {
public:
    // Counts the next bytes of the file; a name or a number may be split between two calls.
    void feed(std::string_view bytes);
    // After the last bytes: a count that ends the file is counted too.
    void finish();
    // The counts so far, added up (never beyond 2^62).
    std::uint64_t total() const { return total_; }
    bool uncountable() const { return uncountable_; }

private:
    // What the bytes after a counted name are expected to hold.
    enum class Expect {
        nothing,      // no counted name is open
        sizeValue,    // after /Size: its count
        indexValue,   // after /Index: its array
        indexItem,    // inside the /Index array
        secondNumber, // after a count: the generation of a reference, or anything else
        referenceR,   // after two numbers: "R" makes the first a reference
    };
    enum class Token { none, name, number, keyword, delimiter };

    void startToken(char c);
    void extendWord(std::string_view run);
    bool continueNumber(char c);
    void endToken();
    void onName();
    void onValue(Token token, char delimiter);
    void add(std::uint64_t count);

    Expect expect_ = Expect::nothing;
    bool inComment_ = false;
    Token token_ = Token::none;
    std::string name_;      // the raw characters of the name being read, while few enough to be a counted one
    bool longName_ = false; // too many characters to be one
    std::uint64_t number_ = 0;
    bool negative_ = false;
    bool fraction_ = false;
    bool keywordIsR_ = false;
    std::uint64_t indexPosition_ = 0; // of the next number in the /Index array
    std::uint64_t total_ = 0;
    bool uncountable_ = false;
};

} // namespace mkw::pdf
