#pragma once
// The formatting record of a marking: the texts around each element and the font of each element group.

#include <cstdint>
#include <initializer_list>
#include <string>

namespace mkw::addin {

// A colour reference: red in the lowest byte, then green, then blue.
using TColor = std::uint32_t;

// Font style set: bold, italic, underline, strikeout.
enum class TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

class TFontStyles {
public:
    constexpr TFontStyles() = default;
    constexpr TFontStyles(std::initializer_list<TFontStyle> styles)
    {
        for (TFontStyle s : styles)
            bits_ |= static_cast<std::uint8_t>(s);
    }
    constexpr bool contains(TFontStyle s) const { return (bits_ & static_cast<std::uint8_t>(s)) != 0; }
    constexpr void include(TFontStyle s) { bits_ |= static_cast<std::uint8_t>(s); }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr bool operator==(const TFontStyles&) const = default;

private:
    std::uint8_t bits_ = 0;
};

enum class TAlignment : std::uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

struct TClassificationFormat {
    std::string beforeClass;
    std::string beforeClassEmail;
    std::string beforeClassWord;
    std::string beforeClassExcel;
    std::string beforeClassPPT;
    std::string afterClass;
    std::string beforeAddClass;
    std::string afterAddClass;
    std::string beforeRelStr;
    std::string betweenRelStr;
    std::string afterRelStr;
    std::string afterComplClass;
    bool requRelAs = false;
    std::string beforeTransClass;
    std::string afterTransClass;
    std::string beforeTransRelStr;
    std::string betweenTransRelStr;
    std::string afterTransRelStr;
    std::string afterTransComplClass;
    std::string beforeTransClass2;
    std::string afterTransClass2;
    std::string beforeTransRelStr2;
    std::string betweenTransRelStr2;
    std::string afterTransRelStr2;
    std::string afterTransComplClass2;
    std::string afterMarking;
    std::string beforeClassFont;
    std::int32_t beforeClassFontSize = 0;
    TColor beforeClassFontColor = 0;
    TFontStyles beforeClassFontStyle;
    TAlignment beforeClassAlignment = TAlignment::taLeftJustify;
    std::string classFont;
    std::int32_t classFontSize = 0;
    TColor classFontColor = 0;
    TFontStyles classFontStyle;
    TAlignment classAlignment = TAlignment::taLeftJustify;
    std::string relFont;
    std::int32_t relFontSize = 0;
    TColor relFontColor = 0;
    TFontStyles relFontStyle;
    TAlignment relAlignment = TAlignment::taLeftJustify;
    std::string transFont;
    std::int32_t transFontSize = 0;
    TColor transFontColor = 0;
    TFontStyles transFontStyle;
    TAlignment transAlignment = TAlignment::taLeftJustify;
    std::string trans2Font;
    std::int32_t trans2FontSize = 0;
    TColor trans2FontColor = 0;
    TFontStyles trans2FontStyle;
    TAlignment trans2Alignment = TAlignment::taLeftJustify;
    // The host the marking is composed for: "Outlook", "Word", "Excel", "PowerPoint", or empty.
    std::string app;
};

// The five element groups of a marking, each with its own font.
enum class TMarkingGroup { beforeClass, classification, release, translation, translation2 };

// The font of one element group. A colour of 0 stands for the selected classification's colour.
struct TGroupFormat {
    std::string font;
    std::int32_t fontSize = 0;
    TColor fontColor = 0;
    TFontStyles fontStyle;
    TAlignment alignment = TAlignment::taLeftJustify;
};

TGroupFormat groupFormat(const TClassificationFormat& f, TMarkingGroup group);

// The two configuration switches beside the record: false drops that translation line from every output.
struct TTranslationSwitches {
    bool requiresTranslatedLabel = false;
    bool requiresTranslatedLabel2 = false;
};

} // namespace mkw::addin
