// The dialog's templates, categories and keywords: each operation reads the per-user data file afresh, changes it
// and writes it whole at once.
#include "addin/core/user_messages.hpp"
#include "addin/docprops/doc_props_form.hpp"
#include "addin/docprops/support.hpp"
#include "addin/docprops/user_data_file.hpp"

namespace mkw::addin {

using framework::TControl;
using platform::DialogButton;
using namespace docprops;

namespace {

// Templates are matched by their templateName member. Non-object elements never match, and every
// element with that name does match.
bool isTemplate(const json::Value& element, const std::string& name)
{
    return element.is_object() && element.get_string(userdata::templateName) == name;
}

// The chosen entry of a combo box once the user has confirmed `before` + entry + `after` with OK; nothing when no
// entry is chosen (the user is told `noneChosen`) or the user cancelled.
std::optional<std::string> confirmChosen(const TControl& combo, const char* noneChosen, const std::string& before,
                                         const char* after)
{
    if (combo.ItemIndex < 0) {
        showPlainMessage(noneChosen);
        return std::nullopt;
    }
    // at() throws if ItemIndex lies past the list's end.
    std::string name = combo.Items.at(static_cast<std::size_t>(combo.ItemIndex));
    // Any answer but OK cancels, including closing the box.
    if (confirm(before + name + after, {DialogButton::Ok, DialogButton::Cancel}) != DialogButton::Ok)
        return std::nullopt;
    return name;
}

} // namespace

// The category list or the keyword list with its texts.
struct TWordProp::TEntryList {
    // The combo box whose chosen entry is appended to field (Memo3 or Memo4). member is the list's
    // name in the data file.
    TControl& combo;
    TControl& field;
    const char* member;
    const char* addCaption;
    const char* addPrompt;
    const char* noneChosen;
    const char* confirmPrefix; // + name + " will be deleted. ..."
    const char* deletedPrefix; // + name + " has been deleted."
};

// The combo position is trusted only if the freshly read list holds the same text at that index.
// For example, the list shows ["a","b"] with "b" chosen at 1, but the file now holds ["b"]: index
// 1 is out of range, so the user is told and nothing is returned. The caller must have checked
// that ItemIndex is at least 0.
std::optional<std::size_t> TWordProp::chosenElement(TControl& combo, const json::Value& data, const char* member)
{
    const auto position = static_cast<std::size_t>(combo.ItemIndex);
    const std::string& name = combo.Items.at(position);
    const std::vector<std::string> entries = userDataEntries(data, member);
    if (position < entries.size() && entries[position] == name) return position;
    // Another host changed the file since the list was filled: the position names another entry, or none.
    showPlainMessage("ERROR: " + name +
                     " is no longer where the list shows it in the per-user data file, which another program has "
                     "changed; nothing was changed (the list has been refilled, please choose again).");
    fillList(combo, member);
    return std::nullopt;
}

void TWordProp::templateFromFields(json::Value& entry) const
{
    // Sets all ten members and overwrites values already there. templateName is left untouched.
    for (const TDocPropField& field : kDocPropFields)
        entry.put(field.templateKey, control(field.control).Text);
}

void TWordProp::cbSelectTemplateChange()
{
    // Nothing is chosen after typing or a refill, so there is no template to apply.
    if (cbSelectTemplate.ItemIndex < 0) return;
    const std::string name = cbSelectTemplate.Items.at(static_cast<std::size_t>(cbSelectTemplate.ItemIndex));
    const DialogButton answer = confirm("The entries of template " + name +
                                            " will YES=Overwrite, NO=Add all current property values. CANCEL=no "
                                            "change.",
                                        {DialogButton::Yes, DialogButton::No, DialogButton::Cancel});
    // Cancel, or closing the box, leaves the fields as they are.
    if (answer != DialogButton::Yes && answer != DialogButton::No) return;
    const json::Value data = readUserData(userDataFile());
    const json::Value* templates = data.get_array(userdata::templates);
    // A file without a templates list makes this a silent no-op.
    if (templates == nullptr) return;
    // Every template with this name is applied. With duplicates, Yes leaves the last one's values
    // and No appends all of them.
    for (const json::Value& entry : templates->items()) {
        if (!isTemplate(entry, name)) continue;
        for (const TDocPropField& field : kDocPropFields) {
            std::string& text = control(field.control).Text;
            // Yes replaces the field's text. No appends with no separator: title "Report" plus
            // template title "Q1" gives "ReportQ1".
            text = (answer == DialogButton::Yes ? std::string() : text) + entry.get_string(field.templateKey);
        }
    }
}

void TWordProp::btNewTemplateClick()
{
    const std::optional<std::string> name = askText("Create New Template", "Please type the name for the new Template");
    if (!name) return;
    // Uniqueness is checked against the list as last filled, not against the file.
    for (const std::string& existing : cbSelectTemplate.Items) {
        if (existing == *name) {
            showPlainMessage("Error - the template " + *name + " exists already. The template names must be unique.");
            return;
        }
    }
    json::Value data = readUserData(userDataFile());
    json::Value entry = json::Value::object();
    entry.put(userdata::templateName, *name);
    templateFromFields(entry);
    // userDataArray raises if the file no longer holds a templates list. In that case nothing is
    // written.
    userDataArray(data, userdata::templates).append(std::move(entry));
    writeUserData(userDataFile(), data);
    showPlainMessage("New Template with name " + *name + " has been created");
    // The refill shows the new template and leaves no entry chosen.
    initialiseCbSelectTemplate();
}

void TWordProp::btEditTemplateClick()
{
    const std::optional<std::string> chosen =
        confirmChosen(cbSelectTemplate, "No template selected. First select a template, then it can be edited",
                      "The template ", " will be updated with the current settings. Please confirm or cancel.");
    if (!chosen) return;
    const std::string& name = *chosen;
    json::Value data = readUserData(userDataFile());
    json::Value& templates = userDataArray(data, userdata::templates);
    bool found = false;
    // Updates every template with the name; found records whether there was at least one.
    for (json::Value& entry : templates.items()) {
        if (!isTemplate(entry, name)) continue;
        templateFromFields(entry);
        found = true;
    }
    if (!found) {
        // Gone from the file since the list was filled: nothing was updated, so say so rather than succeed.
        showPlainMessage("ERROR: The template " + name +
                         " is no longer in the per-user data file, which another program has changed; nothing was "
                         "changed (the list has been refilled, please choose again).");
        initialiseCbSelectTemplate();
        return;
    }
    writeUserData(userDataFile(), data);
    showPlainMessage("Template with name " + name + " has been updated.");
    initialiseCbSelectTemplate();
}

void TWordProp::btDeleteTemplateClick()
{
    const std::optional<std::string> chosen =
        confirmChosen(cbSelectTemplate, "No template selected. First select a template, then it can be deleted.",
                      "The template ", " will be deleted. Please confirm or cancel.");
    if (!chosen) return;
    const std::string& name = *chosen;
    json::Value data = readUserData(userDataFile());
    json::Value& templates = userDataArray(data, userdata::templates);
    // The position is checked against the re-read file before erasing. Erasing by position removes
    // only the shown entry, even when names repeat.
    const std::optional<std::size_t> position = chosenElement(cbSelectTemplate, data, userdata::templates);
    if (!position) return;
    templates.erase_at(*position);
    writeUserData(userDataFile(), data);
    showPlainMessage("Template with name " + name + " has been deleted.");
    initialiseCbSelectTemplate();
}

void TWordProp::appendChosenEntry(const TEntryList& list)
{
    if (list.combo.ItemIndex < 0) return;
    const std::string& entry = list.combo.Items.at(static_cast<std::size_t>(list.combo.ItemIndex));
    // Entries are joined with a comma: empty plus "Tax" gives "Tax", and "Tax" plus "Law" gives
    // "Tax, Law". Repeats are not checked.
    list.field.Text = list.field.Text.empty() ? entry : list.field.Text + ", " + entry;
}

void TWordProp::cbCategoriesChange()
{
    appendChosenEntry(categoryList());
}

void TWordProp::cbKeywordsChange()
{
    appendChosenEntry(keywordList());
}

void TWordProp::addEntry(const TEntryList& list)
{
    const std::optional<std::string> text = askText(list.addCaption, list.addPrompt);
    if (!text) return;
    json::Value data = readUserData(userDataFile());
    // Appended as a string. A duplicate of an existing entry is accepted.
    userDataArray(data, list.member).append(*text);
    writeUserData(userDataFile(), data);
    // Into the list only once the file holds it, so that list positions stay those of the file.
    list.combo.Items.push_back(*text);
}

void TWordProp::deleteEntry(const TEntryList& list)
{
    const std::optional<std::string> chosen =
        confirmChosen(list.combo, list.noneChosen, list.confirmPrefix, " will be deleted. Please confirm or cancel.");
    if (!chosen) return;
    const std::string& name = *chosen;
    json::Value data = readUserData(userDataFile());
    json::Value& entries = userDataArray(data, list.member);
    const std::optional<std::size_t> position = chosenElement(list.combo, data, list.member);
    if (!position) return;
    // Removes the element at the checked position, so the list and the file keep the same order.
    entries.erase_at(*position);
    writeUserData(userDataFile(), data);
    showPlainMessage(list.deletedPrefix + name + " has been deleted.");
    // The refill drops the deleted entry from the list and leaves nothing chosen.
    fillList(list.combo, list.member);
}

TWordProp::TEntryList TWordProp::categoryList()
{
    // Category entries are appended to Memo3 and stored under the categories member.
    return {cbCategories,
            Memo3,
            userdata::categories,
            "Add value to Category selection box",
            "Please type an additional Catagory",
            "No category selected. First select a category, then it can be deleted.",
            "The Category ",
            "Category "};
}

TWordProp::TEntryList TWordProp::keywordList()
{
    // Keyword entries are appended to Memo4 and stored under the keywords member.
    return {cbKeywords,
            Memo4,
            userdata::keywords,
            "Add value to Keywords selection box",
            "Please type an additional Keyword",
            "No Keyword selected. First select a Keyword, then it can be deleted.",
            "The Keyword ",
            "Keyword "};
}

void TWordProp::btCatAddClick()
{
    addEntry(categoryList());
}

void TWordProp::btKeyAddClick()
{
    addEntry(keywordList());
}

void TWordProp::btCatDelClick()
{
    deleteEntry(categoryList());
}

void TWordProp::btKeyDelClick()
{
    deleteEntry(keywordList());
}

} // namespace mkw::addin
