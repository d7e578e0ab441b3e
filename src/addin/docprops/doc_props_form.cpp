/*
 * Builds the document-properties dialog, lays out its group boxes and fields, binds its buttons
 * and combo boxes to handlers, and moves ten built-in properties between activeDoc and the fields.
 * kDocPropFields links each field control to a property index and a template member. FormShow
 * reads through that table, and Button1Click writes through it in kUpdateOrder. FormCreate
 * prepares the per-user data file and fills the three lists, and ShowModal reloads the fields on
 * every opening. Scripted input goes through type and press, which adjust a combo box's chosen
 * entry and Update's modal result before the framework handles the input.
 */
#include "addin/docprops/doc_props_form.hpp"

#include "addin/docprops/support.hpp"
#include "addin/docprops/user_data_file.hpp"
#include "platform/office/excel.hpp"
#include "platform/office/word.hpp"

#include <stdexcept>

namespace mkw::addin {

using framework::TControl;

// Each row is a control name, a BuiltInDocumentProperties index and a template member. For
// example, Memo3 holds property 18 and template member "category".
const TDocPropField kDocPropFields[10] = {
    {"Memo1", 1, "title"},     {"Memo2", 2, "subject"},   {"Memo3", 18, "category"},  {"Memo4", 4, "keywords"},
    {"Memo5", 5, "comments"},  {"Edit13", 3, "author"},   {"Edit2", 7, "lastauthor"}, {"Edit14", 19, "format"},
    {"Edit15", 20, "manager"}, {"Edit16", 21, "company"},
};

namespace {

// Update writes the fields in this order (positions in kDocPropFields): LastAuthor goes before Author.
constexpr std::size_t kUpdateOrder[10] = {0, 1, 2, 3, 4, 6, 5, 7, 8, 9};

// All five properties are always set, so a call without text clears the caption. The control is
// returned so that a group box can be placed and passed to fill in one expression.
TControl& place(TControl& control, int left, int top, int width, int height, const std::string& text = {})
{
    control.Left = left;
    control.Top = top;
    control.Width = width;
    control.Height = height;
    control.Text = text;
    return control;
}

// A memo or edit that fills its group box; a memo under a combo box fills the lower 60 pixels only.
TControl& fill(TControl& field, const TControl& box, bool belowCombo = false)
{
    // Under a combo box the memo docks to the bottom at a fixed height. For example, GroupBox3 is
    // 99 high and Memo4 takes its lower 60, which leaves room above for the combo at top 14,
    // height 21.
    field.Align = belowCombo ? "bottom" : "client";
    field.Width = box.Width;
    field.Height = belowCombo ? 60 : box.Height;
    return field;
}

} // namespace

// Whichever alternative holds a non-null pointer supplies the collection. The monostate or a null
// pointer leaves the collection empty and raises the error, so every property read or write fails
// the same way when no document was passed on.
std::shared_ptr<platform::DocumentProperties> builtInDocumentProperties(const TActiveDoc& doc)
{
    std::shared_ptr<platform::DocumentProperties> properties;
    if (const auto* document = std::get_if<std::shared_ptr<platform::word::Document>>(&doc); document && *document)
        properties = (*document)->BuiltInDocumentProperties();
    if (const auto* workbook = std::get_if<std::shared_ptr<platform::excel::Workbook>>(&doc); workbook && *workbook)
        properties = (*workbook)->BuiltInDocumentProperties();
    if (!properties)
        throw std::runtime_error("ERROR: There is no document whose properties could be edited (please open or "
                                 "create a document first).");
    return properties;
}

// Members are initialised in declaration order, which matches this list, so addControl runs in
// that order. Each reference then stays bound to its control for the dialog's lifetime.
TWordProp::TWordProp()
    : TForm("WordProp", "Markwarden - BuildIn Properties"), GroupBox3(addControl("GroupBox3", "groupbox")),
      cbKeywords(addControl("cbKeywords", "combobox")), btKeyAdd(addControl("btKeyAdd", "button")),
      btKeyDel(addControl("btKeyDel", "button")), Memo4(addControl("Memo4", "memo")),
      GroupBox2(addControl("GroupBox2", "groupbox")), cbCategories(addControl("cbCategories", "combobox")),
      btCatAdd(addControl("btCatAdd", "button")), btCatDel(addControl("btCatDel", "button")),
      Memo3(addControl("Memo3", "memo")), GroupBox1(addControl("GroupBox1", "groupbox")),
      Memo2(addControl("Memo2", "memo")), Title(addControl("Title", "groupbox")), Memo1(addControl("Memo1", "memo")),
      GroupBox4(addControl("GroupBox4", "groupbox")), Memo5(addControl("Memo5", "memo")),
      GroupBox18(addControl("GroupBox18", "groupbox")), Edit14(addControl("Edit14", "edit")),
      GroupBox17(addControl("GroupBox17", "groupbox")), Edit13(addControl("Edit13", "edit")),
      GroupBox6(addControl("GroupBox6", "groupbox")), Edit2(addControl("Edit2", "edit")),
      GroupBox19(addControl("GroupBox19", "groupbox")), Edit15(addControl("Edit15", "edit")),
      GroupBox20(addControl("GroupBox20", "groupbox")), Edit16(addControl("Edit16", "edit")),
      GroupBox9(addControl("GroupBox9", "groupbox")), cbSelectTemplate(addControl("cbSelectTemplate", "combobox")),
      btNewTemplate(addControl("btNewTemplate", "button")), btEditTemplate(addControl("btEditTemplate", "button")),
      btDeleteTemplate(addControl("btDeleteTemplate", "button")), GroupBox10(addControl("GroupBox10", "groupbox")),
      Button1(addControl("Button1", "button")), Button2(addControl("Button2", "button"))
{
    Left = 0;
    Top = 0;
    ClientWidth = 567;
    ClientHeight = 387;
    FontName = "Tahoma";
    FontHeight = 11;

    // Positions inside a group box are relative to it.
    place(GroupBox3, 1, 0, 280, 99, "Keywords");
    place(cbKeywords, 5, 14, 145, 21);
    place(btKeyAdd, 204, 14, 29, 21, "Add");
    place(btKeyDel, 240, 14, 29, 21, "Del");
    fill(Memo4, GroupBox3, true);
    place(GroupBox2, 285, 0, 280, 100, "Category");
    place(cbCategories, 5, 14, 145, 21);
    place(btCatAdd, 205, 14, 29, 21, "Add");
    place(btCatDel, 239, 14, 29, 21, "Del");
    fill(Memo3, GroupBox2, true);
    fill(Memo2, place(GroupBox1, 1, 105, 280, 50, "Subject"));
    fill(Memo1, place(Title, 285, 105, 280, 50, "Title"));
    fill(Memo5, place(GroupBox4, 1, 161, 280, 50, "Comments"));
    fill(Edit14, place(GroupBox18, 287, 161, 280, 41, "Format"));
    fill(Edit13, place(GroupBox17, 1, 216, 280, 41, "Author"));
    fill(Edit2, place(GroupBox6, 285, 216, 280, 41, "LastAuthor"));
    fill(Edit15, place(GroupBox19, 1, 260, 280, 41, "Manager"));
    fill(Edit16, place(GroupBox20, 285, 260, 280, 41, "Company"));
    place(GroupBox9, 1, 309, 280, 50, "Template");
    place(cbSelectTemplate, 3, 20, 145, 21);
    place(btNewTemplate, 161, 20, 31, 21, "New");
    place(btEditTemplate, 203, 20, 31, 21, "Edit");
    place(btDeleteTemplate, 245, 20, 31, 21, "Del");
    place(GroupBox10, 285, 326, 280, 50, "Document");
    // Update and Cancel carry modal results, so pressing either ends ShowModal with Ok or Cancel.
    place(Button1, 14, 16, 75, 25, "Update").ModalResult = platform::ModalResult::Ok;
    place(Button2, 184, 16, 75, 25, "Cancel").ModalResult = platform::ModalResult::Cancel;

    // Choosing an entry of a combo box raises its change handler; typing leaves no entry chosen (see type()).
    auto bind = [](TControl& control, std::function<void()> handler) {
        // The sender is ignored. A combo box also gets the same handler for its change event, so
        // choosing an entry runs the handler.
        control.OnClick = [handler](framework::TComponent*) { handler(); };
        if (control.Kind == "combobox") control.OnChange = control.OnClick;
    };
    bind(cbSelectTemplate, [this] { cbSelectTemplateChange(); });
    bind(cbCategories, [this] { cbCategoriesChange(); });
    bind(cbKeywords, [this] { cbKeywordsChange(); });
    bind(Button1, [this] { Button1Click(); });
    bind(btNewTemplate, [this] { btNewTemplateClick(); });
    bind(btEditTemplate, [this] { btEditTemplateClick(); });
    bind(btDeleteTemplate, [this] { btDeleteTemplateClick(); });
    bind(btCatAdd, [this] { btCatAddClick(); });
    bind(btKeyAdd, [this] { btKeyAddClick(); });
    bind(btCatDel, [this] { btCatDelClick(); });
    bind(btKeyDel, [this] { btKeyDelClick(); });
}

const std::filesystem::path& TWordProp::userDataFile()
{
    // An empty path means the path is not yet resolved. If userDataFilePath throws, the member
    // stays empty and the lookup is retried on the next use.
    if (userDataFile_.empty()) userDataFile_ = userDataFilePath();
    return userDataFile_;
}

void TWordProp::FormCreate()
{
    // The file is prepared first because every fillList reads it, and readUserData raises when the
    // file is missing or not a JSON object.
    prepareUserDataFile(userDataFile());
    initialiseCbSelectTemplate();
    InitialiseCbCategories();
    InitialiseCbKeywords();
}

void TWordProp::FormShow()
{
    // Each read fetches the property collection again. With no document the first field raises,
    // and later fields keep their previous text.
    for (const TDocPropField& field : kDocPropFields)
        control(field.control).Text = getBuildInDocProp(field.index);
}

platform::ModalResult TWordProp::ShowModal()
{
    // Loading before the modal loop makes each opening show activeDoc's current values, which
    // discards edits left in the fields from an earlier cancelled opening.
    FormShow();
    return TForm::ShowModal();
}

void TWordProp::Button1Click()
{
    // In kUpdateOrder, LastAuthor (Edit2) is written before Author (Edit13). If a write throws
    // part-way, the earlier properties stay written and the later ones keep their old values.
    for (std::size_t position : kUpdateOrder) {
        const TDocPropField& field = kDocPropFields[position];
        setBuildInDocProp(field.index, control(field.control).Text);
    }
}

void TWordProp::setBuildInDocProp(int index, const std::string& value)
{
    builtInDocumentProperties(activeDoc)->Item(index)->SetValue(value);
}

std::string TWordProp::getBuildInDocProp(int index)
{
    return builtInDocumentProperties(activeDoc)->Item(index)->Value();
}

void TWordProp::fillList(TControl& combo, const char* member)
{
    // The file is read again on every fill, so the list shows changes other programs made.
    // ItemIndex -1 with empty text leaves no entry chosen, which the handlers treat as nothing to
    // act on.
    const json::Value data = readUserData(userDataFile());
    combo.Items = userDataEntries(data, member);
    combo.ItemIndex = -1;
    combo.Text.clear();
}

void TWordProp::initialiseCbSelectTemplate()
{
    fillList(cbSelectTemplate, userdata::templates);
}

void TWordProp::InitialiseCbCategories()
{
    fillList(cbCategories, userdata::categories);
}

void TWordProp::InitialiseCbKeywords()
{
    fillList(cbKeywords, userdata::keywords);
}

void TWordProp::type(const std::string& name, const std::string& text)
{
    TControl& target = control(name);
    // The chosen entry is dropped before the text is applied. Handlers that check ItemIndex < 0
    // therefore ignore typed text instead of acting on a stale choice.
    if (target.Kind == "combobox") target.ItemIndex = -1;
    TForm::type(name, text);
}

void TWordProp::press(const std::string& name)
{
    // The modal result is set before TForm::press runs the click, so Update closes with Ok even if
    // Button1Click throws. A disabled or hidden Update sets nothing here.
    if (name == Button1.Name && Button1.Enabled && Button1.Visible) setModalResult(Button1.ModalResult);
    TForm::press(name);
}

} // namespace mkw::addin
