/*
 * Writes the plain listing that stands in for the TNEF part, and reads the item's MAPI switch that
 * decides whether the part is sent.
 */
#include "sim/tnef_listing.hpp"

namespace mkw::sim::mail {

namespace {

// Escaping keeps each property on one line, with exactly one tab between its name and its value.
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

bool usesTnef(const outlook::MapiPropertyStore& properties)
{
    const auto& all = properties.all();
    const auto it = all.find(platform::outlook::kUseTnefProperty);
    if (it == all.end()) return true;
    const platform::Variant& value = it->second;
    // The switch is off only for a value that is neither empty nor a string and whose integer
    // field is 0.
    return value.vt == platform::VarType::Empty || value.vt == platform::VarType::Bstr || value.integer != 0;
}

std::string tnefListing(const outlook::UserPropertyStore& properties)
{
    std::string listing = "MKW-TNEF-LISTING 1\r\n";
    for (const auto& property : properties.all())
        listing += escaped(property->Name()) + "\t" + escaped(platform::variantText(property->Value())) + "\r\n";
    return listing;
}

} // namespace mkw::sim::mail
