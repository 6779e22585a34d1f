/*
 * Checks the registry's text form and where its file is found. Parse fills a store from sections
 * and quoted name/value lines, counting what it can't use, and Format must give text that Parse
 * takes back. LoadUserRegistry reads the file that RegistryFilePath picks from the environment and
 * adds the install path when the file has none.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/Win32/RegistryStore.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempDir.h"

namespace {

TEST(RegistryStore, ParsesSectionsEscapesAndSkipsBadLines)
{
    Platform::RegistryStore store;
    store.Parse("; comment\n"
                "[HKEY_CURRENT_USER\\SOFTWARE\\Orvanne\\Kavan4\\1.0]\n"
                "\"Adapter\"=\"0: Card \\\"X\\\"\"\n"
                "\"Gamma\" = \"1.2\"\n"
                "Resolution=800 x 600\n"
                "\"Unterminated\"=\"abc\n"
                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvanne\\Kavan4\\1.0]\n"
                "\"Install Path\"=\"C:\\\\Games\\\\Kavan\"\n"
                "[HKEY_NOWHERE\\X]\n"
                "\"Lost\"=\"1\"\n");
    const std::string key = Platform::kKavanRegistryKey;
    ASSERT_NE(store.FindValue(HKEY_CURRENT_USER, key, "Adapter"), nullptr);
    EXPECT_EQ(*store.FindValue(HKEY_CURRENT_USER, key, "Adapter"), "0: Card \"X\"");
    // Found although the file spells it "Gamma" and has blanks around the '='.
    EXPECT_EQ(*store.FindValue(HKEY_CURRENT_USER, key, "gamma"), "1.2");
    EXPECT_EQ(store.FindValue(HKEY_CURRENT_USER, key, "Resolution"), nullptr);
    EXPECT_EQ(*store.FindValue(HKEY_LOCAL_MACHINE, key, "Install Path"), "C:\\Games\\Kavan");
    // The four are the unquoted Resolution, the value without a closing quote, the section with an
    // unknown root, and "Lost", which has no usable section to go into. The comment line is not
    // counted.
    EXPECT_EQ(store.SkippedLines(), 4u);

    Platform::RegistryStore again;
    // The quotes and backslashes must be escaped again by Format, or lines would be skipped here.
    again.Parse(store.Format());
    EXPECT_EQ(*again.FindValue(HKEY_CURRENT_USER, key, "Adapter"), "0: Card \"X\"");
    EXPECT_EQ(again.SkippedLines(), 0u);
}

TEST(RegistryStore, FileLocationAndInstallPathDefault)
{
    TestSupport::TempDir dir;
    std::string file = dir.Write("registry.txt", "[HKEY_CURRENT_USER\\SOFTWARE\\Orvanne\\Kavan4\\1.0]\n\"Gamma\"=\"0.8\"\n");

    TestSupport::ScopedEnvironment environment;
    environment.Set("KAVAN4_REGISTRY", file.c_str());
    EXPECT_EQ(Platform::RegistryFilePath(), file);
    Platform::RegistryStore store;
    Platform::LoadUserRegistry(store);
    EXPECT_EQ(*store.FindValue(HKEY_CURRENT_USER, Platform::kKavanRegistryKey, "Gamma"), "0.8");
    // The file holds no HKEY_LOCAL_MACHINE section, so this value can only come from the load's
    // default.
    const std::string* install = store.FindValue(HKEY_LOCAL_MACHINE, Platform::kKavanRegistryKey, "Install Path");
    ASSERT_NE(install, nullptr);
    EXPECT_EQ(*install, Platform::ProgramFolder());

    // The order of choice: KAVAN4_REGISTRY names the file itself, then XDG_CONFIG_HOME and last
    // HOME name a folder to which the rest of the path is added.
    environment.Set("KAVAN4_REGISTRY", nullptr);
    environment.Set("XDG_CONFIG_HOME", "/xdg");
    EXPECT_EQ(Platform::RegistryFilePath(), "/xdg/kavan4/registry.txt");
    environment.Set("XDG_CONFIG_HOME", nullptr);
    environment.Set("HOME", "/home/player");
    EXPECT_EQ(Platform::RegistryFilePath(), "/home/player/.config/kavan4/registry.txt");
}

} // namespace
