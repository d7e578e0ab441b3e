/*
 * Starts and ends the library's add-in unit. A counter lets only the first initialisation register
 * the class factory and type library and only the last finalisation act. That last call empties
 * the marking state in the globals and clears the COM server. registerAddInFactory also checks for
 * an existing factory, so calling it twice adds nothing.
 */
#include "addin/core/add_in_unit.hpp"

#include "addin/core/add_in_globals.hpp"
#include "addin/core/add_in_module.hpp"
#include "addin/core/type_library.hpp"
#include "framework/com_server.hpp"

namespace mkw::addin {

namespace {

int& initializationCount()
{
    static int count = 0;
    return count;
}

} // namespace

void registerAddInFactory()
{
    framework::TComServer& server = framework::comServer();
    // Already registered: returns before setting the type library or adding a second factory.
    if (server.findFactory(CLASS_Markwarden_class)) return;
    server.setTypeLibrary(markwardenTypeLibrary());
    server.addFactory(std::make_unique<framework::TadxFactory>(
        server, "Markwarden_class", CLASS_Markwarden_class,
        [] { return std::unique_ptr<framework::TadxCOMAddInModule>(std::make_unique<TAddInModule>()); },
        addInRegistration()));
}

void initializeAddInUnit()
{
    globals(); // made now, so that it outlives the unit's end at unload
    if (initializationCount()++ == 0) registerAddInFactory();
}

void finalizeAddInUnit()
{
    // A finalisation without a matching initialisation does nothing, and the counter never drops
    // below zero. With two starts, the first end takes it from 2 to 1 and returns.
    if (initializationCount() == 0 || --initializationCount() != 0) return;
    AddInGlobals& g = globals();
    g.xMarkingName.clear();
    g.defaultMarkingXJSON.clear();
    g.selectedItem.reset();
    g.currentMarkingXJSON.clear();
    g.currentMarkingText.clear();
    g.initialMarkingXJSON.clear();
    g.newInspectors.clear();
    // Drops the factory, so a later first start registers it again.
    framework::comServer().clear();
}

} // namespace mkw::addin
