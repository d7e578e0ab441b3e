/*
 * Writes a marking into a presentation text range group by group. Each non-empty piece is
 * appended, and the newly added characters then get that group's colour, font, size, styles and
 * alignment. Positions are counted in UTF-16 code units. The range is emptied first, and emptied
 * again when the classification line is empty.
 */
#include "addin/marking/marking_text_range.hpp"

#include "addin/marking/rel_form.hpp"
#include "addin/marking/text_helpers.hpp"
#include "platform/text_range.hpp"

#include "json/unicode.hpp"

namespace mkw::addin {

namespace {

platform::PpParagraphAlignment ppAlignment(TAlignment a)
{
    switch (a) {
    case TAlignment::taRightJustify:
        return platform::PpParagraphAlignment::ppAlignRight;
    case TAlignment::taCenter:
        return platform::PpParagraphAlignment::ppAlignCenter;
    case TAlignment::taLeftJustify:
        break;
    }
    // Left alignment and any other value map to ppAlignLeft.
    return platform::PpParagraphAlignment::ppAlignLeft;
}

} // namespace

void formatTextRange(platform::TextRange& tr, const std::string& textAdd, TColor fontColor, const std::string& fontName,
                     std::int32_t fontSize, TFontStyles fontStyles, TAlignment alignment, TColor co)
{
    const auto before = static_cast<long>(json::utf16_length(tr.Text()));
    tr.InsertAfter(textAdd);
    // Characters counts from 1, so the new text starts at before + 1: a range "AB" plus "C"
    // formats Characters(3, 1).
    auto r = tr.Characters(before + 1, static_cast<long>(json::utf16_length(textAdd)));
    // A group colour of 0 means the group has none of its own.
    r->SetFontColorRGB(fontColor == 0 ? co : fontColor);
    // A group the configuration leaves without a font name or size keeps the range's own.
    if (!fontName.empty()) r->SetFontName(fontName);
    if (fontSize > 0) r->SetFontSize(static_cast<double>(fontSize));
    // Styles are always set, so a group without bold clears bold that the range had.
    r->SetFontBold(fontStyles.contains(TFontStyle::fsBold) ? 1 : 0);
    r->SetFontItalic(fontStyles.contains(TFontStyle::fsItalic) ? 1 : 0);
    r->SetFontUnderline(fontStyles.contains(TFontStyle::fsUnderline) ? 1 : 0);
    r->SetParagraphAlignment(ppAlignment(alignment));
}

void TRelForm::buildMarkingTextRange(platform::TextRange& tr) const
{
    // The range is emptied first, so the marking replaces whatever it held.
    tr.SetText({});
    const TMarkingPieces& p = pieces_;
    const std::string cs = replaceLineBreakTags(p.cs);
    const struct {
        std::string text;
        TMarkingGroup group;
    } parts[] = {
        {replaceLineBreakTags(p.bcs), TMarkingGroup::beforeClass},
        {cs, TMarkingGroup::classification},
        {replaceLineBreakTags(p.rs), TMarkingGroup::release},
        {switches_.requiresTranslatedLabel ? replaceLineBreakTags(p.ts) : std::string(), TMarkingGroup::translation},
        {switches_.requiresTranslatedLabel2 ? replaceLineBreakTags(p.ts2) : std::string(), TMarkingGroup::translation2},
    };
    for (const auto& part : parts) {
        // Translation parts are empty when their switch is off, so they are skipped like any empty
        // piece.
        if (part.text.empty()) continue;
        const TGroupFormat g = groupFormat(format_, part.group);
        formatTextRange(tr, part.text, g.fontColor, g.font, g.fontSize, g.fontStyle, g.alignment, p.co);
    }
    // The closing text is inserted without group formatting, and no other closing text of the rich
    // composition is written here.
    if (!format_.afterComplClass.empty()) tr.InsertAfter(replaceLineBreakTags(format_.afterComplClass));
    // A classification line that is empty or a lone CR leaves the range empty.
    if (cs.empty() || cs == "\r") tr.SetText({});
}

} // namespace mkw::addin
