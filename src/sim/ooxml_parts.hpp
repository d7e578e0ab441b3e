#pragma once
// The two parts of a document package where documents keep named text values: the word processor's settings part
// ("word/settings.xml": document variables, w:docVars/w:docVar with w:name and w:val) and the custom-properties part
// ("docProps/custom.xml": each property's name and its value of a simple type, as text). Both the transitional and
// the strict namespaces are understood.
//
// A part is outside input and is parsed as a stream, never as a tree: no network, no DTD (a part holding a document
// type declaration is refused, as packages must not carry one), so no entity is ever declared, loaded or expanded;
// nesting is limited.

#include "sim/named_values.hpp"

#include <memory>
#include <optional>
#include <string_view>

namespace mkw::sim {

enum class ValuesPart { settings, customProperties };

// Reads one part as its bytes arrive.
class ValuesPartReader {
public:
    static constexpr int kMaxDepth = 64;

    explicit ValuesPartReader(ValuesPart part);
    ~ValuesPartReader();
    ValuesPartReader(const ValuesPartReader&) = delete;
    ValuesPartReader& operator=(const ValuesPartReader&) = delete;

    // false once the part is known to be unreadable; stop feeding then.
    bool feed(std::string_view bytes);
    // After the last chunk: the values; nothing when the part is not well-formed XML, carries a document type
    // declaration, nests too deep or is not the part asked for (another root element).
    std::optional<NamedValues> finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The same for a whole part at once.
std::optional<NamedValues> readValuesPart(ValuesPart part, std::string_view xml);

} // namespace mkw::sim
