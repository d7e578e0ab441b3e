/*
 * Rewrites header text so that each run of adjacent encoded words in one charset becomes a single
 * base64 encoded word. joinEncodedWords scans with encodedWordAt, which parses
 * "=?charset?enc?text?=" and decodes a B or Q payload. It gathers the words that follow, separated
 * only by linear whitespace, concatenates their decoded bytes and re-encodes them with base64Word.
 * Text that does not parse as a word is copied one character at a time.
 */
#include "sim/encoded_words.hpp"

#include "sim/gmime_support.hpp"
#include "text/ascii_case.hpp"
#include "text/hex_escapes.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

namespace mkw::sim::mail {

namespace {

struct EncodedWord {
    std::size_t end = 0; // just past its "?="
    std::string charset; // without a language
    std::string bytes;   // its decoded text
};

// These are RFC 2047 token characters: printable ASCII other than space and the especials. Because
// '?' is excluded, a charset or encoding name ends at the next '?'.
bool isTokenCharacter(char c)
{
    static constexpr std::string_view kSpecials = "()<>@,;:\"/[]?.=";
    return c > ' ' && c < 0x7F && kSpecials.find(c) == std::string_view::npos;
}

bool isLinearSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Underscores become spaces before the '=' escapes are handed to decodeHexEscapes, whose result is
// passed on as it is.
std::optional<std::string> decodedQ(std::string_view text)
{
    std::string spaced(text);
    std::replace(spaced.begin(), spaced.end(), '_', ' ');
    return text::decodeHexEscapes(spaced, '=');
}

std::optional<std::string> decodedB(std::string_view text)
{
    const auto isBase64 = [](unsigned char c) { return std::isalnum(c) != 0 || c == '+' || c == '/' || c == '='; };
    // A character outside the base64 alphabet rejects the whole word before decoding, so the
    // original text is kept rather than a partial decode.
    if (!std::all_of(text.begin(), text.end(), isBase64)) return std::nullopt;
    // The copy supplies the NUL terminator that g_base64_decode needs and a string_view need not
    // have.
    const std::string terminated(text);
    gsize length = 0;
    guchar* decoded = g_base64_decode(terminated.c_str(), &length);
    std::string bytes(reinterpret_cast<const char*>(decoded), length);
    g_free(decoded);
    return bytes;
}

// The encoded word "=?charset?encoding?text?=" at `at`, decoded, if one stands there.
std::optional<EncodedWord> encodedWordAt(std::string_view text, std::size_t at)
{
    if (text.substr(at, 2) != "=?") return std::nullopt;
    std::size_t i = at + 2;
    // Reads a token starting at i and advances i past it. '*' is accepted as well, so a language
    // suffix such as "UTF-8*en" stays in the charset until the word is built, where it is cut off.
    const auto token = [&] {
        const std::size_t start = i;
        while (i < text.size() && (isTokenCharacter(text[i]) || text[i] == '*'))
            ++i;
        return text.substr(start, i - start);
    };
    const std::string_view charset = token();
    // An empty charset, or no '?' after it, means no encoded word starts here.
    if (charset.empty() || i >= text.size() || text[i++] != '?') return std::nullopt;
    const std::string_view encoding = token();
    // The encoding must be a single letter; a letter other than B or Q is rejected further down.
    if (encoding.size() != 1 || i >= text.size() || text[i++] != '?') return std::nullopt;
    const std::size_t payload = i;
    // The payload runs over printable ASCII up to the next '?', so a space inside ends the scan,
    // and "?=" must follow at once.
    while (i < text.size() && text[i] > ' ' && text[i] < 0x7F && text[i] != '?')
        ++i;
    if (text.substr(i, 2) != "?=") return std::nullopt;
    const std::string_view encoded = text.substr(payload, i - payload);
    const char kind = encoding[0];
    std::optional<std::string> bytes = kind == 'B' || kind == 'b'   ? decodedB(encoded)
                                       : kind == 'Q' || kind == 'q' ? decodedQ(encoded)
                                                                    : std::nullopt;
    if (!bytes) return std::nullopt;
    // end points just past "?=": "=?UTF-8?Q?a?=" parsed at 0 has its closing '?' at 11, so end is
    // 13.
    return EncodedWord{i + 2, std::string(charset.substr(0, charset.find('*'))), std::move(*bytes)};
}

} // namespace

std::string base64Word(std::string_view charset, std::string_view bytes)
{
    // The base64 alphabet has no '?', so the result always parses again as one encoded word.
    GText encoded(g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size()));
    return "=?" + std::string(charset) + "?B?" + encoded.get() + "?=";
}

std::string joinEncodedWords(std::string_view text)
{
    std::string joined;
    joined.reserve(text.size());
    // Each pass moves i by one character or past a whole run, so every character of the text is
    // handled once.
    for (std::size_t i = 0; i < text.size();) {
        std::optional<EncodedWord> word = encodedWordAt(text, i);
        if (!word) {
            joined += text[i++];
            continue;
        }
        std::vector<EncodedWord> run;
        run.push_back(std::move(*word));
        for (;;) {
            std::size_t next = run.back().end;
            // Only spaces, tabs, CR and LF may separate words of a run; that whitespace is
            // dropped, as RFC 2047 prescribes between adjacent encoded words.
            while (next < text.size() && isLinearSpace(text[next]))
                ++next;
            std::optional<EncodedWord> following = encodedWordAt(text, next);
            // The run ends at a charset change (ignoring ASCII case) or at text that is not a
            // word. The first word's spelling of the charset is kept.
            if (!following || !text::equalsIgnoringAsciiCase(following->charset, run.front().charset)) break;
            run.push_back(std::move(*following));
        }
        // A lone word is copied exactly as written, Q encoding and language suffix included, and
        // is not re-encoded.
        if (run.size() == 1) {
            joined += text.substr(i, run.front().end - i);
        } else {
            std::string bytes;
            for (const EncodedWord& each : run)
                bytes += each.bytes;
            // The bytes are joined before encoding, so two words decoding to "ab" and "c" become
            // one word for "abc", with padding only at its end.
            joined += base64Word(run.front().charset, bytes);
        }
        // This skips past the run's last word; whitespace after it is not consumed here and is
        // copied by the following passes.
        i = run.back().end;
    }
    return joined;
}

} // namespace mkw::sim::mail
