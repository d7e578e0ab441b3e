/*
 * Picks one element group's font, size, colour, style and alignment out of the flat formatting
 * record, so that callers can treat the five groups alike.
 */
#include "addin/marking/classification_format.hpp"

namespace mkw::addin {

TGroupFormat groupFormat(const TClassificationFormat& f, TMarkingGroup group)
{
    switch (group) {
    case TMarkingGroup::beforeClass:
        return {f.beforeClassFont, f.beforeClassFontSize, f.beforeClassFontColor, f.beforeClassFontStyle,
                f.beforeClassAlignment};
    case TMarkingGroup::classification:
        return {f.classFont, f.classFontSize, f.classFontColor, f.classFontStyle, f.classAlignment};
    case TMarkingGroup::release:
        return {f.relFont, f.relFontSize, f.relFontColor, f.relFontStyle, f.relAlignment};
    case TMarkingGroup::translation:
        return {f.transFont, f.transFontSize, f.transFontColor, f.transFontStyle, f.transAlignment};
    case TMarkingGroup::translation2:
        // translation2, and any value outside the enumerators, fall through to the trans2 fields.
        // This way the function returns a format on every path.
        break;
    }
    return {f.trans2Font, f.trans2FontSize, f.trans2FontColor, f.trans2FontStyle, f.trans2Alignment};
}

} // namespace mkw::addin
