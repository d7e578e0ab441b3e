#pragma once
// The document-properties dialog: ten built-in properties of a word-processor document or a workbook, filled in
// from the categories, keywords and templates kept in the per-user data file.

#include "framework/form.hpp"
#include "platform/office/document_properties.hpp"

#include "json/value.hpp"
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace mkw::platform::word {
class Document;
}
namespace mkw::platform::excel {
class Workbook;
}

namespace mkw::addin {

// The document whose properties the dialog edits, as the Properties buttons hand it over; empty before the first.
using TActiveDoc =
    std::variant<std::monostate, std::shared_ptr<platform::word::Document>, std::shared_ptr<platform::excel::Workbook>>;

// The built-in property collection of the document; raises std::runtime_error when there is no document.
std::shared_ptr<platform::DocumentProperties> builtInDocumentProperties(const TActiveDoc& doc);

// One field of the dialog and the built-in property it stands for.
struct TDocPropField {
    const char* control;     // Memo1, ..., Edit16
    int index;               // in BuiltInDocumentProperties
    const char* templateKey; // member of a template object
};

// The ten fields in the order the dialog loads them and a template stores them.
extern const TDocPropField kDocPropFields[10];

// The dialog, as a model that the scripted user drives: type into the memos and edits, select entries of the combo
// boxes cbSelectTemplate, cbCategories and cbKeywords, press the buttons.
class TWordProp : public framework::TForm {
public:
    TWordProp();

    framework::TControl& GroupBox3;
    framework::TControl& cbKeywords;
    framework::TControl& btKeyAdd;
    framework::TControl& btKeyDel;
    framework::TControl& Memo4;
    framework::TControl& GroupBox2;
    framework::TControl& cbCategories;
    framework::TControl& btCatAdd;
    framework::TControl& btCatDel;
    framework::TControl& Memo3;
    framework::TControl& GroupBox1;
    framework::TControl& Memo2;
    framework::TControl& Title;
    framework::TControl& Memo1;
    framework::TControl& GroupBox4;
    framework::TControl& Memo5;
    framework::TControl& GroupBox18;
    framework::TControl& Edit14;
    framework::TControl& GroupBox17;
    framework::TControl& Edit13;
    framework::TControl& GroupBox6;
    framework::TControl& Edit2;
    framework::TControl& GroupBox19;
    framework::TControl& Edit15;
    framework::TControl& GroupBox20;
    framework::TControl& Edit16;
    framework::TControl& GroupBox9;
    framework::TControl& cbSelectTemplate;
    framework::TControl& btNewTemplate;
    framework::TControl& btEditTemplate;
    framework::TControl& btDeleteTemplate;
    framework::TControl& GroupBox10;
    framework::TControl& Button1;
    framework::TControl& Button2;

    // The document whose properties are edited; set before the dialog is shown.
    TActiveDoc activeDoc;

    // Creates or completes the per-user data file and fills the three lists.
    void FormCreate();
    // Loads the ten properties of activeDoc into the fields.
    void FormShow();
    // Loads the fields, then shows the dialog modally until Update or Cancel closes it.
    platform::ModalResult ShowModal();

    void Button1Click();
    void cbSelectTemplateChange();
    void btNewTemplateClick();
    void btEditTemplateClick();
    void btDeleteTemplateClick();
    void cbCategoriesChange();
    void cbKeywordsChange();
    void btCatAddClick();
    void btKeyAddClick();
    void btCatDelClick();
    void btKeyDelClick();

    void initialiseCbSelectTemplate();
    void InitialiseCbCategories();
    void InitialiseCbKeywords();

    void setBuildInDocProp(int index, const std::string& value);
    std::string getBuildInDocProp(int index);

    // The per-user data file; resolved by FormCreate, or on first use when that could not resolve it.
    const std::filesystem::path& userDataFile();

    // platform::FormModel: typing into a combo box leaves no entry chosen; Update closes the dialog with OK even
    // when writing a property fails, as its modal result is set before its click runs.
    void type(const std::string& control, const std::string& text) override;
    void press(const std::string& control) override;

private:
    // One of the two simple lists: its combo box, its field, its member in the file and its texts.
    struct TEntryList;
    TEntryList categoryList();
    TEntryList keywordList();
    void fillList(framework::TControl& combo, const char* member);
    void appendChosenEntry(const TEntryList& list);
    void addEntry(const TEntryList& list);
    void deleteEntry(const TEntryList& list);
    // Sets the ten template members of a template object from the current fields.
    void templateFromFields(json::Value& entry) const;
    // The position of the combo box's chosen entry when the file's list still holds that entry there; otherwise
    // the user is told that the file has changed, the list is refilled, and the result is empty.
    std::optional<std::size_t> chosenElement(framework::TControl& combo, const json::Value& data, const char* member);

    std::filesystem::path userDataFile_;
};

} // namespace mkw::addin
