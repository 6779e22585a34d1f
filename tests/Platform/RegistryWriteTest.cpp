// Writing the registry through the Win32 calls: in memory on the headless
// backend, through to the registry file on a real one.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Win32/RegistryStore.h"
#include "Platform/Win32/Win32.h"
#include "Support/TempDir.h"

namespace {

const char* const kKey = "SOFTWARE\\Orvanne\\Kavan4\\1.0";

// Sends the text with its terminator counted in the size, as Win32 asks for REG_SZ; the "Cut" case
// below calls the API directly because it leaves the terminator out.
LONG Set(HKEY key, const char* name, const char* text)
{
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), DWORD(std::strlen(text) + 1));
}

// Gives the value as a string, or "<missing>" for any result but ERROR_SUCCESS, so a test can
// compare in one line. The buffer holds 64 bytes with the terminator, so keep test values shorter.
std::string Query(HKEY key, const char* name)
{
    char buffer[64] = {};
    DWORD type = 0, size = sizeof buffer;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
        return "<missing>";
    return buffer;
}

TEST(RegistryWrites, KeysAreCreatedAndStringValuesSet)
{
    Platform::UseHeadless();
    HKEY key = nullptr;
    // Opening never creates: the key has to be absent here for the create below to report
    // REG_CREATED_NEW_KEY.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, &key), ERROR_FILE_NOT_FOUND);
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, "", REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_EQ(Set(key, "Gamma", "0.750000"), ERROR_SUCCESS);
    EXPECT_EQ(Query(key, "gamma"), "0.750000");
    // Without a terminator in `size` bytes, exactly those bytes.
    EXPECT_EQ(RegSetValueExA(key, "Cut", 0, REG_SZ, reinterpret_cast<const BYTE*>("abcdef"), 3), ERROR_SUCCESS);
    EXPECT_EQ(Query(key, "Cut"), "abc");
    // A number is refused by its type, although its four bytes and their size agree.
    EXPECT_EQ(RegSetValueExA(key, "Number", 0, 4 /* REG_DWORD */, reinterpret_cast<const BYTE*>("\1\0\0\0"), 4),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    // Creating a key that exists opens it, and the disposition is what tells the two cases apart.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, "", 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(key);

    // A key opened to read takes no writes.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
    EXPECT_EQ(Set(key, "Gamma", "1.0"), ERROR_ACCESS_DENIED);
    // The value set through the first handle outlives its closing, and the refused write has not
    // touched it.
    EXPECT_EQ(Query(key, "Gamma"), "0.750000");
    RegCloseKey(key);
}

TEST(RegistryWrites, ARefusingRegistryOpensForReadingOnly)
{
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    // Put straight into the store before it turns read-only, so the refusals below come from that
    // setting and not from a missing key.
    h.Registry().SetValue(HKEY_CURRENT_USER, kKey, "Adapter", "0: Card");
    h.Registry().SetReadOnly(true);
    HKEY key = nullptr;
    DWORD disposition = 0;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, &key), ERROR_ACCESS_DENIED);
    // Create is refused even though the key exists and would only need opening, since the access
    // asked for includes writing.
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, "", 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_ACCESS_DENIED);
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
    EXPECT_EQ(Query(key, "Adapter"), "0: Card");
    RegCloseKey(key);

    h.Registry().SetReadOnly(false);
    // Now the key opens for writing and just one value refuses. The name is matched without regard
    // to case, as the write to "adapter" shows, while Gamma goes through.
    h.Registry().FailWritesOf("Adapter");
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    EXPECT_EQ(Set(key, "adapter", "1: Other"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(Set(key, "Gamma", "1.000000"), ERROR_SUCCESS);
    EXPECT_EQ(Query(key, "Adapter"), "0: Card");
    RegCloseKey(key);
}

TEST(RegistryStore, WritesGoThroughToTheFileWithoutTheLoadDefaults)
{
    TestSupport::TempDir dir;
    // Neither folder exists yet; the store has to make both for the file to be loadable further
    // down.
    const std::string path = dir / "new/folder/registry.txt";
    Platform::RegistryStore store;
    // SetValue changes memory alone, unlike WriteValue, which also goes to the backing file. The
    // last check on disk relies on this difference.
    store.SetValue(HKEY_LOCAL_MACHINE, kKey, "Install Path", "/opt/kavan"); // a default of the run
    store.SetBackingFile(path);
    ASSERT_TRUE(store.CanWrite());
    ASSERT_TRUE(store.CreateKey(HKEY_CURRENT_USER, kKey));
    ASSERT_TRUE(store.WriteValue(HKEY_CURRENT_USER, kKey, "Resolution", "800 x 600"));

    // Someone else's value in the file stays; ours joins it.
    Platform::RegistryStore other;
    ASSERT_TRUE(other.LoadFile(path));
    other.SetValue(HKEY_CURRENT_USER, "SOFTWARE\\Other", "Kept", "yes");
    ASSERT_TRUE(other.SaveFile(path));
    // The file has changed since this store last wrote it. The write must join Gamma to what the
    // file holds now; saving the store's own copy over it would lose "Kept".
    ASSERT_TRUE(store.WriteValue(HKEY_CURRENT_USER, kKey, "Gamma", "1.250000"));

    Platform::RegistryStore disk;
    ASSERT_TRUE(disk.LoadFile(path));
    EXPECT_EQ(*disk.FindValue(HKEY_CURRENT_USER, kKey, "Resolution"), "800 x 600");
    EXPECT_EQ(*disk.FindValue(HKEY_CURRENT_USER, kKey, "Gamma"), "1.250000");
    EXPECT_EQ(*disk.FindValue(HKEY_CURRENT_USER, "SOFTWARE\\Other", "Kept"), "yes");
    EXPECT_EQ(disk.FindValue(HKEY_LOCAL_MACHINE, kKey, "Install Path"), nullptr);

    // A file whose folder cannot exist takes nothing, and the store stays as it was.
    dir.Write("blocker", "a file, not a folder");
    // The parent of this path is a plain file, so no folder can be made there.
    store.SetBackingFile(dir / "blocker/registry.txt");
    EXPECT_FALSE(store.CanWrite());
    EXPECT_FALSE(store.WriteValue(HKEY_CURRENT_USER, kKey, "Gamma", "0.5"));
    // Memory must not run ahead of the file: after the failed write of 0.5 the earlier value still
    // stands.
    EXPECT_EQ(*store.FindValue(HKEY_CURRENT_USER, kKey, "Gamma"), "1.250000");
    // It says what stood in the way, by its path; a write that goes through forgets it.
    EXPECT_EQ(store.LastFailure(), "'" + (dir / "blocker") + "' is not a folder");
    // Here the direct parent, x, is merely missing and the obstacle lies one level higher. The
    // message must name that file, not x. The blocker is written after the path is set, so the
    // failure has to be found at the time of the write.
    store.SetBackingFile(dir / "deeper/blocker/x/registry.txt");
    dir.Write("deeper/blocker", "a file two levels up");
    EXPECT_FALSE(store.WriteValue(HKEY_CURRENT_USER, kKey, "Gamma", "0.5"));
    EXPECT_EQ(store.LastFailure(), "'" + (dir / "deeper/blocker") + "' is not a folder");
    store.SetBackingFile(path);
    EXPECT_TRUE(store.WriteValue(HKEY_CURRENT_USER, kKey, "Gamma", "0.5"));
    EXPECT_EQ(store.LastFailure(), "");
}

TEST(SystemTexts, ErrorTextsAndScreenMetrics)
{
    Platform::UseHeadless();
    char text[64];
    // The result counts characters without the terminator: 17 for the sentence and 2 for the line
    // end make 19.
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, DWORD(ERROR_ACCESS_DENIED), 0, text, sizeof text,
                             nullptr),
              19u);
    EXPECT_STREQ(text, "Access is denied.\r\n");
    // With room for 7, the text is cut to 6 characters and the terminator, and the result is the
    // cut length.
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, DWORD(ERROR_ACCESS_DENIED), 0, text, 7, nullptr),
              6u);
    EXPECT_STREQ(text, "Access");
    // A code without a text gives 0.
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 12345, 0, text, sizeof text, nullptr), 0u);
    // The headless screen is 1024 x 768, and the full-screen client area is as wide as the screen
    // itself, with nothing taken off.
    EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), 768);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
}

} // namespace
