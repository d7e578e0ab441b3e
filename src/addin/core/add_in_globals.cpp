#include "addin/core/add_in_globals.hpp"

#include "addin/core/balloon.hpp"
#include "addin/core/cert_list_form.hpp"
#include "addin/core/progress_form.hpp"
#include "addin/docprops/doc_props_form.hpp"
#include "addin/marking/rel_form.hpp"

namespace mkw::addin {

AddInGlobals::AddInGlobals() = default;
AddInGlobals::~AddInGlobals() = default;

namespace {

std::unique_ptr<AddInGlobals>& slot()
{
    static std::unique_ptr<AddInGlobals> instance = std::make_unique<AddInGlobals>();
    return instance;
}

} // namespace

AddInGlobals& globals()
{
    return *slot();
}

void resetGlobals()
{
    slot() = std::make_unique<AddInGlobals>();
}

} // namespace mkw::addin
