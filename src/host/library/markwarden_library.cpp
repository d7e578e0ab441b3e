// libmarkwarden.so is the add-in layer (mkw_addin) linked whole, so that its entry points (addin/com_exports.cpp)
// and its load-time registration are part of the library; the version script markwarden.map exports exactly the
// four entry points. This unit only gives the library target a source of its own.
