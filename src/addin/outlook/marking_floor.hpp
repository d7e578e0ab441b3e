#pragma once
// The floor of a mail being composed: the level below which its marking may not go, carried over from the mail it
// answers. The marking carried over is kept in "X-MarkwardenLastMark" and its level beside it, so that a reload of
// the configuration that renames or removes that classification does not lift the floor.

#include "addin/outlook/item_props.hpp"

#include <string>

namespace mkw::addin {

class TRelForm;

// The user property that keeps the level of the marking carried over, in decimal.
inline constexpr const char* kLastLevelProp = "X-MarkwardenLastLevel";

// Makes the marking the mail's floor: "X-MarkwardenLastMark" and its level. Raises as setEmailUserProp does.
void setMarkingFloor(const TRelForm& form, const OutlookItemPtr& item, const std::string& marking);

// The mail's floor: the level of "X-MarkwardenLastMark" in the configuration now in force, else the level kept when
// it was carried over; -1 for a mail that carries nothing over. Raises as getEmailUserProp does.
int markingFloor(const TRelForm& form, const OutlookItemPtr& item);

// The error box that refuses a marking below the floor.
void showLowerThanAnsweredBox();

} // namespace mkw::addin
