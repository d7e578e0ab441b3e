#pragma once
// The marking written into a presentation text range.

#include "addin/marking/classification_format.hpp"

#include <cstdint>
#include <string>

namespace mkw::platform {
class TextRange;
}

namespace mkw::addin {

// Appends textAdd to tr and formats the appended characters; a colour of 0 takes the classification colour co.
void formatTextRange(platform::TextRange& tr, const std::string& textAdd, TColor fontColor, const std::string& fontName,
                     std::int32_t fontSize, TFontStyles fontStyles, TAlignment alignment, TColor co);

} // namespace mkw::addin
