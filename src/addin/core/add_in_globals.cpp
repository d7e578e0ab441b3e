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
    // In place: a caller may still hold the reference globals() gave it, and it reads the fresh state, not freed
    // memory.
    AddInGlobals& state = *slot();
    std::destroy_at(&state);
    std::construct_at(&state);
}

} // namespace mkw::addin
