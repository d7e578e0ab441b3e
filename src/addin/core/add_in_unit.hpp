#pragma once

namespace mkw::addin {

// The library's own start and end, counted so that only the first start and the last end act.
// The first start registers the add-in's class factory and type library with the library's COM server.
void initializeAddInUnit();
// The last end drops the factory and empties the globals.
void finalizeAddInUnit();

// Creates the one class factory: the COM class Markwarden_class under its CLSID, building TAddInModule.
void registerAddInFactory();

} // namespace mkw::addin
