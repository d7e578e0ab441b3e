/*
 * Keeps a compose mail's marking floor in two user properties: the marking carried over and its
 * level. setMarkingFloor writes both properties that markingFloor reads, and the box refuses a
 * marking below that floor.
 */
#include "addin/outlook/marking_floor.hpp"

#include "addin/core/user_messages.hpp"
#include "addin/marking/class_level.hpp"

namespace mkw::addin {

void setMarkingFloor(const TRelForm& form, const OutlookItemPtr& item, const std::string& marking)
{
    setEmailUserProp(item, kLastMarkProp, marking);
    setEmailUserProp(item, kLastLevelProp, std::to_string(getClassLevel(form, marking)));
}

int markingFloor(const TRelForm& form, const OutlookItemPtr& item)
{
    // The level of the stored marking in the configuration now in force comes first. When that
    // marking has no level (-1), the stored decimal level is used instead, and -1 is returned when
    // that level is absent or not a number.
    if (const int level = getClassLevel(form, getEmailUserProp(item, kLastMarkProp)); level != -1) return level;
    return parseDecimalInt(getEmailUserProp(item, kLastLevelProp)).value_or(-1);
}

void showLowerThanAnsweredBox()
{
    showErrorBox("ERROR: Selected classification is lower than previous email classification.\r"
                 "(classify the email with a higher classification.)",
                 platform::DialogButton::Abort);
}

} // namespace mkw::addin
