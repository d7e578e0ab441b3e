/*
 * Describes the configuration format as constant tables: one array of member rules for each
 * section or nested object, and one array of section rules that ties each section's name and shape
 * to its member array. The two accessors return the arrays as spans, so callers read them but
 * cannot change them, and the arrays themselves stay inside this file. The member names are the
 * same keys loader.cpp reads with get_string, get_boolean, get_integer, requireObject and
 * requireArray.
 */
#include "addin/config/format_rules.hpp"

#include <array>

namespace mkw::addin {

namespace {

using enum ValueRule;
using enum Presence;

// The loader never reads form_Layout's value: whatever it holds, or if it is absent, the dialog
// gets the compact layout.
constexpr std::array kMarkwardenControl{
    MemberRule{"admin_mode", flag, optional},
    MemberRule{"use_default_marking", flag, optional},
    MemberRule{"default_marking", marking, optional},
    MemberRule{"form_Layout", text, optional},
};

// These are the members of each element of the classifications list. Of the four required members,
// only color makes the loader throw when it cannot be read; real, x-class and class-level are all
// read as plain text.
constexpr std::array kClassification{
    MemberRule{"real", name, required},         MemberRule{"descr", text, optional},
    MemberRule{"color", colour, required},      MemberRule{"enabled", flag, optional},
    MemberRule{"additional", text, optional},   MemberRule{"trans", text, optional},
    MemberRule{"trans2", text, optional},       MemberRule{"x-class", name, required},
    MemberRule{"class-level", level, required}, MemberRule{"sensitivity", sensitivity, optional},
};

// The four font members are required because loadFormatting fetches each one with requireObject,
// which throws when it is missing. Their insides are described by fontMembers, not here.
// requiresRelAs decides whether every release marking must carry "as".
constexpr std::array kFormatting{
    MemberRule{"beforeClassification", text, optional},
    MemberRule{"beforeClassificationEmail", text, optional},
    MemberRule{"beforeClassificationWord", text, optional},
    MemberRule{"beforeClassificationPPT", text, optional},
    MemberRule{"beforeClassificationExcel", text, optional},
    MemberRule{"afterClassification", text, optional},
    MemberRule{"beforeAdditionalClassification", text, optional},
    MemberRule{"afterAdditionalClassification", text, optional},
    MemberRule{"beforeReleaseStrings", text, optional},
    MemberRule{"betweenReleaseStrings", text, optional},
    MemberRule{"afterReleaseStrings", text, optional},
    MemberRule{"afterCompletedClass", text, optional},
    MemberRule{"requiresRelAs", flag, optional},
    MemberRule{"requiresTranslatedLabel", flag, optional},
    MemberRule{"beforeTranslatedClassification", text, optional},
    MemberRule{"afterTranslatedClassification", text, optional},
    MemberRule{"beforeTranslatedReleaseStrings", text, optional},
    MemberRule{"betweenTranslatedReleaseStrings", text, optional},
    MemberRule{"afterTranslatedReleaseStrings", text, optional},
    MemberRule{"afterTranslatedCompletedClass", text, optional},
    MemberRule{"requiresTranslatedLabel2", flag, optional},
    MemberRule{"beforeTranslatedClassification2", text, optional},
    MemberRule{"afterTranslatedClassification2", text, optional},
    MemberRule{"beforeTranslatedReleaseStrings2", text, optional},
    MemberRule{"betweenTranslatedReleaseStrings2", text, optional},
    MemberRule{"afterTranslatedReleaseStrings2", text, optional},
    MemberRule{"afterTranslatedCompletedClass2", text, optional},
    MemberRule{"formatBeforeClassification", font, required},
    MemberRule{"formatClassification", font, required},
    MemberRule{"formatReleaseMarking", font, required},
    MemberRule{"formatTranslation", font, required},
};

// fontStyle is the only required member, since loadFont reads it with requireArray. If fontColor
// is empty the loader reads black. Any paragraphAlignment other than exactly "right" or "center"
// is read as left.
constexpr std::array kFont{
    MemberRule{"font", text, optional},
    MemberRule{"fontSize", fontSize, optional},
    MemberRule{"fontColor", fontColour, optional},
    MemberRule{"paragraphAlignment", alignment, optional},
    MemberRule{"fontStyle", fontStyles, required},
};

// The loader uses only the first ribbon::kQuickSelectSlots elements of the list; any further
// elements are not read.
constexpr std::array kQuickSelect{
    MemberRule{"display", text, required},
    MemberRule{"marking", marking, required},
};

// If xMarkingName is empty, the loader uses the text "xMarkingName" as the header name.
constexpr std::array kXHeaderConfig{
    MemberRule{"xMarkingName", headerName, optional},
    MemberRule{"xReleaseCodeDelimiter", text, optional},
};

// "as" follows Presence::releaseAs: the loader reads it only when requRelAs is true, and in that
// case requireArray throws if it is missing.
constexpr std::array kReleaseMarking{
    MemberRule{"real", name, required},   MemberRule{"descr", text, optional}, MemberRule{"trans", text, optional},
    MemberRule{"trans2", text, optional}, MemberRule{"x-rel", name, required}, MemberRule{"as", textList, releaseAs},
};

// Each text in "group" is the real name of a release marking. The loader turns it into that
// marking's x-rel code and drops names that match no marking.
constexpr std::array kReleaseGroup{
    MemberRule{"display", text, required},
    MemberRule{"descr", text, optional},
    MemberRule{"group", textList, required},
};

// The loader reads banned_filetypes with requireArray, which is why it is required; all eight
// flags are optional.
constexpr std::array kOutlookControl{
    MemberRule{"banned_filetypes", textList, required},
    MemberRule{"allowLowerClassification", flag, optional},
    MemberRule{"warnLowerClassification", flag, optional},
    MemberRule{"allowLowerAttachmentClassification", flag, optional},
    MemberRule{"warnLowerAttachmentClassification", flag, optional},
    MemberRule{"automaticallyEncryptAllAttachments", flag, optional},
    MemberRule{"markSubject", flag, optional},
    MemberRule{"markSubjectWithRealName", flag, optional},
    MemberRule{"setSensitivityLevel", flag, optional},
};

// This one table serves both word_document_control and excel_control, because both sections have
// the same three keys.
constexpr std::array kDocumentControl{
    MemberRule{"addToHeader", flag, optional},
    MemberRule{"addToFooter", flag, optional},
    MemberRule{"enforceMarking", flag, optional},
};

constexpr std::array kPowerPointControl{
    MemberRule{"enforceMarking", flag, optional},
    MemberRule{"posLeft", number, optional},
    MemberRule{"posTop", number, optional},
};

// The loader reads date, time and versionNumber from this section; it does not read signature.
constexpr std::array kVersionControl{
    MemberRule{"date", text, optional},
    MemberRule{"time", text, optional},
    MemberRule{"versionNumber", text, optional},
    MemberRule{"signature", text, optional},
};

constexpr std::array kCryptoControl{
    MemberRule{"allowEncryption", flag, optional},
};

using enum SectionShape;

// There are thirteen entries, in the same order that loadConfigurationBytes runs its sections. A
// list section is an array in which every element is checked against the same member table.
constexpr std::array kSections{
    SectionRule{"markwarden_control", object, kMarkwardenControl},
    SectionRule{"classifications", list, kClassification},
    SectionRule{"classification_formatting", object, kFormatting},
    SectionRule{"quickSelect", list, kQuickSelect},
    SectionRule{"x_header_config", object, kXHeaderConfig},
    SectionRule{"release_markings", list, kReleaseMarking},
    SectionRule{"release_groups", list, kReleaseGroup},
    SectionRule{"outlook_control", object, kOutlookControl},
    SectionRule{"word_document_control", object, kDocumentControl},
    SectionRule{"excel_control", object, kDocumentControl},
    SectionRule{"powerPoint_control", object, kPowerPointControl},
    SectionRule{"version_control", object, kVersionControl},
    SectionRule{"crypto_control", object, kCryptoControl},
};

} // namespace

// The array is constexpr at namespace scope and so has static storage, which means the returned
// span stays valid for the whole run of the program.
std::span<const SectionRule> configSections()
{
    return kSections;
}

std::span<const MemberRule> fontMembers()
{
    return kFont;
}

} // namespace mkw::addin
