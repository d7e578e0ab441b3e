/*
 * Turns a parsed configuration into the add-in's state. loadConfigurationBytes first parses the
 * bytes, then warns about each repeated member, and runs the format, reference and spreadsheet
 * checks over the whole document; only after that does it load the thirteen sections in a fixed
 * order. Each section runs inside SectionGuard::run, so an exception becomes a notice naming that
 * section and the remaining sections still load. The section loaders share the references in
 * ConfigTargets and depend on one another: release markings read requRelAs, which the formatting
 * section sets, and release groups look up names among the markings already added.
 */
#include "addin/config/loader.hpp"

#include "addin/config/colour_text.hpp"
#include "addin/config/format_check.hpp"
#include "addin/config/reference_check.hpp"
#include "addin/config/signature.hpp"
#include "addin/config/spreadsheet_check.hpp"
#include "addin/ribbon/ribbon_layout.hpp"
#include "text/ascii_case.hpp"

#include "json/parser.hpp"
#include <algorithm>
#include <cctype>
#include <exception>
#include <limits>
#include <unordered_map>

namespace mkw::addin {

namespace {

using json::Value;

// Returns a reference into parent, so it is valid only while the document lives. When get_object
// gives no object, this throws ConfigSectionError, which SectionGuard turns into a section notice.
const Value& requireObject(const Value& parent, std::string_view name)
{
    const Value* object = parent.get_object(name);
    if (object == nullptr) throw ConfigSectionError("missing object \"" + std::string(name) + "\"");
    return *object;
}

const Value& requireArray(const Value& parent, std::string_view name)
{
    const Value* array = parent.get_array(name);
    if (array == nullptr) throw ConfigSectionError("missing array \"" + std::string(name) + "\"");
    return *array;
}

// The strings of an array, from the first element up to the first one that reads as empty.
std::vector<std::string> stringsOf(const Value& array)
{
    std::vector<std::string> strings;
    // The loop has no bound of its own and stops only at the first empty text, so anything after a
    // gap is lost: ["a", "", "b"] gives {"a"}.
    for (std::size_t i = 0;; ++i) {
        std::string text = array.string_at(i);
        if (text.empty()) break;
        strings.push_back(std::move(text));
    }
    return strings;
}

// An unreadable colour throws instead of falling back to a default, so it fails the whole section
// that was being read.
TColor requireColour(const std::string& text)
{
    const auto colour = parseColourText(text);
    if (!colour) throw ConfigSectionError("unreadable colour \"" + text + "\"");
    return *colour;
}

// This clamps instead of letting a plain cast wrap: 3000000000 becomes 2147483647, and -3000000000
// becomes -2147483648.
std::int32_t toInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

void loadMarkwardenControl(const Value& section, ConfigTargets& t)
{
    // admin_mode decides whether the ribbon's admin group is shown.
    t.ribbon.setVisible(ribbon::kAdminGroup, section.get_boolean("admin_mode"));
    t.useDefaultMarking = section.get_boolean("use_default_marking");
    t.defaultMarkingXJSON = section.get_string("default_marking");
    // form_Layout's text is not looked at: every value, or none, gives the same compact dialog layout.
    t.relForm.setCompactLayout();
}

void loadClassifications(const Value& array, ConfigTargets& t)
{
    for (const Value& element : array.items()) {
        // The element is read whole before it is added, so the parallel lists never fall out of step.
        TClassification c;
        c.name = element.get_string("real");
        c.hint = element.get_string("descr");
        c.color = requireColour(element.get_string("color"));
        c.enabled = element.get_boolean("enabled");
        c.addClassStr = element.get_string("additional");
        c.transClasStr = element.get_string("trans");
        c.transClasStr2 = element.get_string("trans2");
        c.xHeaderClassStr = element.get_string("x-class");
        c.classLevel = element.get_string("class-level");
        c.sensitivityLevelStr = element.get_string("sensitivity");
        t.relForm.addClassification(std::move(c));
    }
    // The size is cast to int before 1 is subtracted, so an empty list passes -1 instead of a
    // wrapped unsigned value; a list of three selects index 2, the last one.
    t.relForm.selectClassification(static_cast<int>(t.relForm.classifications().size()) - 1);
}

// These are references into the format record, which lets one loadFont fill any of the four font
// groups.
struct FontFields {
    std::string& font;
    std::int32_t& size;
    TColor& colour;
    TAlignment& alignment;
    TFontStyles& style;
};

void loadFont(const Value& object, const FontFields& f)
{
    f.font = object.get_string("font");
    f.size = toInt32(object.get_integer("fontSize"));
    std::string colour = object.get_string("fontColor");
    // An empty text becomes "0x000000", which is black. A text that is not empty but cannot be
    // read still throws.
    f.colour = requireColour(colour.empty() ? "0x000000" : colour);
    const std::string alignment = object.get_string("paragraphAlignment");
    // The comparison is exact, so "Center", "" or a missing member all give left alignment.
    f.alignment = alignment == "right"    ? TAlignment::taRightJustify
                  : alignment == "center" ? TAlignment::taCenter
                                          : TAlignment::taLeftJustify;
    TFontStyles styles;
    // Unknown words are ignored, and repeating a word changes nothing. A missing fontStyle throws
    // after font, size, colour and alignment have already been assigned.
    for (const auto& word : stringsOf(requireArray(object, "fontStyle"))) {
        if (word == "bold") styles.include(TFontStyle::fsBold);
        if (word == "italic") styles.include(TFontStyle::fsItalic);
        if (word == "underline") styles.include(TFontStyle::fsUnderline);
        if (word == "strikeout") styles.include(TFontStyle::fsStrikeOut);
    }
    f.style = styles;
}

void loadFormatting(const Value& s, ConfigTargets& t)
{
    auto& f = t.format;
    f.beforeClass = s.get_string("beforeClassification");
    f.beforeClassEmail = s.get_string("beforeClassificationEmail");
    f.beforeClassWord = s.get_string("beforeClassificationWord");
    f.beforeClassPPT = s.get_string("beforeClassificationPPT");
    f.beforeClassExcel = s.get_string("beforeClassificationExcel");
    f.afterClass = s.get_string("afterClassification");
    f.beforeAddClass = s.get_string("beforeAdditionalClassification");
    f.afterAddClass = s.get_string("afterAdditionalClassification");
    f.beforeRelStr = s.get_string("beforeReleaseStrings");
    f.betweenRelStr = s.get_string("betweenReleaseStrings");
    f.afterRelStr = s.get_string("afterReleaseStrings");
    f.afterComplClass = s.get_string("afterCompletedClass");
    // loadReleaseMarkings reads requRelAs later, so this section has to load before
    // release_markings. If this section fails before this line, the value from an earlier load
    // stays.
    f.requRelAs = s.get_boolean("requiresRelAs");
    t.switches.requiresTranslatedLabel = s.get_boolean("requiresTranslatedLabel");
    f.beforeTransClass = s.get_string("beforeTranslatedClassification");
    f.afterTransClass = s.get_string("afterTranslatedClassification");
    f.beforeTransRelStr = s.get_string("beforeTranslatedReleaseStrings");
    f.betweenTransRelStr = s.get_string("betweenTranslatedReleaseStrings");
    f.afterTransRelStr = s.get_string("afterTranslatedReleaseStrings");
    f.afterTransComplClass = s.get_string("afterTranslatedCompletedClass");
    t.switches.requiresTranslatedLabel2 = s.get_boolean("requiresTranslatedLabel2");
    f.beforeTransClass2 = s.get_string("beforeTranslatedClassification2");
    f.afterTransClass2 = s.get_string("afterTranslatedClassification2");
    f.beforeTransRelStr2 = s.get_string("beforeTranslatedReleaseStrings2");
    f.betweenTransRelStr2 = s.get_string("betweenTranslatedReleaseStrings2");
    f.afterTransRelStr2 = s.get_string("afterTranslatedReleaseStrings2");
    f.afterTransComplClass2 = s.get_string("afterTranslatedCompletedClass2");
    // The fonts are loaded last, so a missing font object leaves every text and switch above
    // already loaded, along with any font loaded before it.
    loadFont(requireObject(s, "formatBeforeClassification"),
             {f.beforeClassFont, f.beforeClassFontSize, f.beforeClassFontColor, f.beforeClassAlignment,
              f.beforeClassFontStyle});
    loadFont(requireObject(s, "formatClassification"),
             {f.classFont, f.classFontSize, f.classFontColor, f.classAlignment, f.classFontStyle});
    loadFont(requireObject(s, "formatReleaseMarking"),
             {f.relFont, f.relFontSize, f.relFontColor, f.relAlignment, f.relFontStyle});
    loadFont(requireObject(s, "formatTranslation"),
             {f.transFont, f.transFontSize, f.transFontColor, f.transAlignment, f.transFontStyle});
}

void loadQuickSelect(const Value& document, ConfigTargets& t)
{
    // Every slot on every tab is hidden first, so slots past the new count do not keep the
    // captions of an earlier load. If the quickSelect array is missing, all slots stay hidden.
    for (int n = 1; n <= ribbon::kQuickSelectSlots; ++n)
        for (const auto& tab : ribbon::quickSelectTabs())
            t.ribbon.setVisible(ribbon::quickSelectSlot(tab, n), false);
    const Value& array = requireArray(document, "quickSelect");
    const std::size_t count = std::min<std::size_t>(array.size(), ribbon::kQuickSelectSlots);
    // Slots are numbered from 1 while the array index starts at 0. Slot k's tag is k, which lets
    // the shared handler tell the slots apart.
    for (std::size_t k = 1; k <= count; ++k) {
        const Value& element = array.at(k - 1);
        const std::string display = element.get_string("display");
        const std::string marking = element.get_string("marking");
        for (const auto& tab : ribbon::quickSelectTabs()) {
            const std::string slot = ribbon::quickSelectSlot(tab, static_cast<int>(k));
            t.ribbon.setVisible(slot, true);
            t.ribbon.setTag(slot, static_cast<int>(k));
            t.ribbon.setHandler(slot, ribbon::kQuickSelectHandler);
            t.ribbon.setCaption(slot, display);
            t.ribbon.setDescription(slot, marking);
        }
    }
}

void loadXHeaderConfig(const Value& section, ConfigTargets& t)
{
    const std::string name = section.get_string("xMarkingName");
    // An empty xMarkingName or a missing one both give the text "xMarkingName".
    t.xMarkingName = name.empty() ? "xMarkingName" : name;
    t.relForm.xHeaderRelStrDel = section.get_string("xReleaseCodeDelimiter");
}

void loadReleaseMarkings(const Value& array, ConfigTargets& t)
{
    // This is read once, before the loop: it is the value that loadFormatting left in place
    // earlier in the same load.
    const bool releaseAs = t.format.requRelAs;
    for (const Value& element : array.items()) {
        TReleaseMarking m;
        m.name = element.get_string("real");
        m.clbRelToHints = element.get_string("descr");
        m.transRelStr = element.get_string("trans");
        m.transRelStr2 = element.get_string("trans2");
        m.xHeaderRelStr = element.get_string("x-rel");
        // A list shorter than the classifications loads: composing a marking that needs a missing text fails then.
        if (releaseAs) m.relAs = stringsOf(requireArray(element, "as"));
        t.relForm.addReleaseMarking(std::move(m));
    }
}

void loadReleaseGroups(const Value& array, ConfigTargets& t)
{
    // A group entry gives the code of the release marking of exactly its name: one look-up per entry. Where names
    // repeat (an error of the file) the first marking of the name is taken, as every look-up by text does; taking
    // them all would let a file of repeated names and many groups fill memory with their product.
    std::unordered_map<std::string, std::string> codeByName;
    for (const auto& marking : t.relForm.releaseMarkings())
        codeByName.try_emplace(marking.name, marking.xHeaderRelStr);
    for (const Value& element : array.items()) {
        TReleaseGroup g;
        g.name = element.get_string("display");
        g.clbRelGroupHints = element.get_string("descr");
        // Names that match no marking are left out. Repeating a name adds its code again. The
        // group holds x-rel codes, in the order the names are given.
        for (const auto& entry : stringsOf(requireArray(element, "group"))) {
            if (const auto code = codeByName.find(entry); code != codeByName.end())
                g.groupSelectXRel.push_back(code->second);
        }
        t.relForm.addReleaseGroup(std::move(g));
    }
}

void loadOutlookControl(const Value& section, ConfigTargets& t)
{
    auto& s = t.settings;
    // Each type is stored in ASCII upper case. The list was cleared just before this section ran,
    // so types from an earlier load do not pile up.
    for (auto& type : stringsOf(requireArray(section, "banned_filetypes")))
        t.bannedFileTypes.push_back(text::asciiUpperCase(type));
    s.allowLowerClassification = section.get_boolean("allowLowerClassification");
    s.warnLowerClassification = section.get_boolean("warnLowerClassification");
    s.allowLowerAttachmentClassification = section.get_boolean("allowLowerAttachmentClassification");
    s.warnLowerAttachmentClassification = section.get_boolean("warnLowerAttachmentClassification");
    s.automaticallyEncryptAllAttachments = section.get_boolean("automaticallyEncryptAllAttachments");
    s.markSubject = section.get_boolean("markSubject");
    s.markSubjectWithRealName = section.get_boolean("markSubjectWithRealName");
    s.setSensitivityLevel = section.get_boolean("setSensitivityLevel");
}

// The word processor's and the spreadsheet's sections share their keys.
void loadDocumentControl(const Value& section, bool& addToHeader, bool& addToFooter, bool& enforceMarking)
{
    addToHeader = section.get_boolean("addToHeader");
    addToFooter = section.get_boolean("addToFooter");
    enforceMarking = section.get_boolean("enforceMarking");
}

// Only std::exception and the types derived from it are caught, ConfigSectionError among them. The
// notice says the section is not defined even when the section exists and just one of its members
// failed.
class SectionGuard {
public:
    explicit SectionGuard(ConfigTargets& targets) : targets_(targets) {}

    // Runs one section; a failure is reported under the name the administrator knows it by, and loading goes on.
    template <typename Body> void run(std::string_view reportedName, Body&& body)
    {
        try {
            body();
        } catch (const std::exception&) {
            targets_.notify("ERROR - Configuration File has not defined the \"" + std::string(reportedName) +
                            "\" section");
        }
    }

private:
    ConfigTargets& targets_;
};

} // namespace

ConfigProblems loadConfigurationBytes(std::string_view verifiedBytes, ConfigTargets& t)
{
    std::vector<json::DuplicateMember> repeated;
    // If parsing throws, nothing in the targets has been cleared yet, so the state from the
    // earlier load stays whole.
    const Value document = json::parse_file_bytes(verifiedBytes, repeated, kOneDocument);
    ConfigProblems problems;
    for (const auto& member : repeated)
        problems.warning(member.path, "given more than once: the value given last is used");
    // The checks only add entries to problems. Whether they pass or fail, loading below runs all
    // the same.
    checkFormat(document, problems);
    checkReferences(document, problems);
    checkSpreadsheetMarking(document, problems);

    // The lists are cleared outside the guards, so a section that fails leaves its list empty or
    // partly filled rather than keeping stale entries. Each clear comes just before the section
    // that fills that list.
    t.relForm.clearClassifications();
    SectionGuard guard(t);

    guard.run("markwarden_control", [&] { loadMarkwardenControl(requireObject(document, "markwarden_control"), t); });
    guard.run("classifications", [&] { loadClassifications(requireArray(document, "classifications"), t); });
    guard.run("classification_formatting",
              [&] { loadFormatting(requireObject(document, "classification_formatting"), t); });
    guard.run("quickSelect", [&] { loadQuickSelect(document, t); });
    guard.run("x_header_config", [&] { loadXHeaderConfig(requireObject(document, "x_header_config"), t); });
    t.relForm.clearReleaseMarkings();
    guard.run("release_markings", [&] { loadReleaseMarkings(requireArray(document, "release_markings"), t); });
    t.relForm.clearReleaseGroups();
    // Release groups look up the names of the markings loaded just above, so these two sections
    // have to stay in this order.
    guard.run("release_groups", [&] { loadReleaseGroups(requireArray(document, "release_groups"), t); });
    t.bannedFileTypes.clear();
    guard.run("outlook_control", [&] { loadOutlookControl(requireObject(document, "outlook_control"), t); });
    auto& s = t.settings;
    guard.run("word_document_control", [&] {
        loadDocumentControl(requireObject(document, "word_document_control"), s.wordAddToHeader, s.wordAddToFooter,
                            s.wordEnforceMarking);
    });
    // A failure here is reported as excel_document_control, while the member actually read is
    // excel_control.
    guard.run("excel_document_control", [&] {
        loadDocumentControl(requireObject(document, "excel_control"), s.excelAddToHeader, s.excelAddToFooter,
                            s.excelEnforceMarking);
    });
    guard.run("powerPoint_document_control", [&] {
        const Value& section = requireObject(document, "powerPoint_control");
        s.powerPointEnforceMarking = section.get_boolean("enforceMarking");
        s.posLeft = section.get_integer("posLeft");
        s.posTop = section.get_integer("posTop");
    });
    guard.run("version_control", [&] {
        const Value& section = requireObject(document, "version_control");
        t.version.date = section.get_string("date");
        t.version.time = section.get_string("time");
        t.version.version = section.get_string("versionNumber");
    });
    // The single allowEncryption flag shows or hides three parts of the ribbon together.
    guard.run("crypto_control", [&] {
        const bool allowEncryption = requireObject(document, "crypto_control").get_boolean("allowEncryption");
        t.ribbon.setVisible(ribbon::kSealBox, allowEncryption);
        t.ribbon.setVisible(ribbon::kReadMailGroup, allowEncryption);
        t.ribbon.setVisible(ribbon::kExplorerGroup, allowEncryption);
    });
    // The problems are returned even when sections have failed; the notices about those failures
    // have already gone out through notify.
    return problems;
}

} // namespace mkw::addin
