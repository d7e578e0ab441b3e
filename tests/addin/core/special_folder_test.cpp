/*
 * Tests how getSpecialFolder maps a CSIDL folder id to the path the simulated profile holds for
 * it, and how specialFolderFile joins a file name onto that path. Where the profile cannot resolve
 * a folder, or no system is present, getSpecialFolder gives empty text, while specialFolderFile
 * and requireSpecialFolder throw SpecialFolderError instead of building a path.
 */
#include "addin/core/add_in_fixture.hpp"
#include "addin/core/special_folder.hpp"

namespace {

using namespace mkw::addin;
using namespace mkw::platform;

using SpecialFolder = AddInTest;

TEST_F(SpecialFolder, ResolvesTheProfilesFolders)
{
    EXPECT_EQ(getSpecialFolder(CSIDL_APPDATA), machine.profile().folderPath(CSIDL_APPDATA)->string());
    EXPECT_EQ(getSpecialFolder(CSIDL_PERSONAL), machine.profile().folderPath(CSIDL_PERSONAL)->string());
    EXPECT_EQ(specialFolderFile(CSIDL_APPDATA, "Markwarden.log"),
              *machine.profile().folderPath(CSIDL_APPDATA) / "Markwarden.log");
}

TEST_F(SpecialFolder, AnUnresolvableFolderGivesTheEmptyTextAndRefusesTheOperation)
{
    // Only APPDATA is made unresolvable, so PERSONAL still resolving shows that the failure is per
    // folder and not for the whole profile.
    machine.profile().setFolderResolvable(CSIDL_APPDATA, false);
    EXPECT_EQ(getSpecialFolder(CSIDL_APPDATA), "");
    EXPECT_NE(getSpecialFolder(CSIDL_PERSONAL), "");
    EXPECT_EQ(getSpecialFolder(999), "");
    // The thrown error's text is the full message the user is shown.
    try {
        specialFolderFile(CSIDL_APPDATA, "MarkwardenTmp.rtf");
        ADD_FAILURE() << "a path was made without the folder";
    } catch (const SpecialFolderError& e) {
        EXPECT_EQ(std::string(e.what()), "ERROR: The application data folder cannot be found, so Markwarden cannot "
                                         "use its files there (please contact your administrator).");
    }
    EXPECT_THROW(requireSpecialFolder(999), SpecialFolderError);
}

TEST(SpecialFolderWithoutSystem, NeverRaises)
{
    // A plain TEST has no fixture and so no simulated system: folders resolve to nothing, and the
    // throwing form still throws.
    EXPECT_FALSE(mkw::platform::hasSystem());
    EXPECT_EQ(getSpecialFolder(CSIDL_APPDATA), "");
    EXPECT_THROW(requireSpecialFolder(CSIDL_APPDATA), SpecialFolderError);
}

} // namespace
