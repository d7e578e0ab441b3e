#pragma once
// The two parts of a document package where documents keep named text values: the word processor's settings part
// (document variables, w:docVars/w:docVar with w:name and w:val) and the custom-properties part (each property's name
// and its value of a simple type, as text). Both the transitional and the strict namespaces are understood. A part
// is outside input and is parsed as a stream within the limits of xml_part_parser.hpp.

#include "sim/named_values.hpp"

#include <memory>
#include <optional>
#include <string_view>

namespace mkw::sim {

class XmlPartParser;

enum class ValuesPart { settings, customProperties };

// Reads one part as its bytes arrive.
class ValuesPartReader {
public:
    explicit ValuesPartReader(ValuesPart part);
    ~ValuesPartReader();
    ValuesPartReader(const ValuesPartReader&) = delete;
    ValuesPartReader& operator=(const ValuesPartReader&) = delete;

    // false once the part is known to be unreadable; stop feeding then.
    bool feed(std::string_view bytes);
    // After the last chunk: the values; nothing when the part is not well-formed XML, is refused by the parser's
    // limits, or is not the part asked for (another root element).
    std::optional<NamedValues> finish();

private:
    struct Values;
    std::unique_ptr<Values> values_;
    std::unique_ptr<XmlPartParser> parser_; // reports to values_, and ends before it
};

// The same for a whole part at once.
std::optional<NamedValues> readValuesPart(ValuesPart part, std::string_view xml);

} // namespace mkw::sim
