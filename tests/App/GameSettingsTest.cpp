/*
 * Stores registry texts in the headless backend and checks what the static GameSettings getters
 * make of them. FreshRun starts a case with nothing stored or cached, so values have to be written
 * before the first read that should see them. Resolution, filter, gamma, language and adapter name
 * are kept after a good read or a default, while malformed texts and the install paths are read
 * again. The tests cover defaults, parsing, caching, bounds and finally the refusal of a folder
 * that is too long.
 */
#include <gtest/gtest.h>

#include <string>

#include "App/GameSettings.h"
#include "TestApplication.h"

namespace {

// Language and the two install paths are machine-wide values, kept apart from the player's own
// settings, which go through SetUserValue. A value written to the wrong one of the two would not
// be found by its getter.
void SetMachineValue(Platform::HeadlessBackend& h, const char* name, const std::string& value)
{
    h.Registry().SetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvanne\\Kavan4\\1.0", name, value);
}

TEST(GameSettings, DefaultsWhenNothingIsStored)
{
    FreshRun();
    // The result can be 259 characters from the registry, an added backslash and the terminator,
    // 261 bytes in all.
    char path[261];
    char cwd[260];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    EXPECT_EQ(std::string(GameSettings::GetInstallPath(path)), std::string(cwd) + "\\");
    // A missing language is 0, the same as English, whereas a stored text that matches no known
    // name gives 3.
    EXPECT_EQ(GameSettings::GetLanguage(), 0);
    EXPECT_STREQ(GameSettings::GetAdapterName(), "");
    EXPECT_EQ(GameSettings::GetAdapterNumber(), 0);
    int w = 0, h = 0;
    GameSettings::GetResolution(&w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_FALSE(GameSettings::IsAnisotropicFilterOn());
    EXPECT_FLOAT_EQ(GameSettings::GetGamma(), 1.5f) << "a missing gamma is 1.5, not 1.0";
}

TEST(GameSettings, AdapterTextsSplitByFirstDigitAndFourthCharacter)
{
    // A text of more than three characters is cut by position, not at the colon. The name starts
    // at the fourth character and the number is the first character if it is a digit, else 0. So
    // "12: Radeon" gives 1 and " Radeon", with the space kept, and "ab" is too short and stays
    // whole.
    struct Case {
        const char* text;
        int number;
        const char* name;
    } cases[] = {
        {"1: Radeon", 1, "Radeon"},
        {"12: Radeon", 1, " Radeon"},
        {"ab", 0, "ab"},
        {"X: Card", 0, "Card"},
        {"1: ", 0, "1: "}, // three characters: the whole text, no number
        {"2: A", 2, "A"},
    };
    for (const Case& c : cases) {
        Platform::HeadlessBackend& h = FreshRun();
        SetUserValue(h, "Adapter", c.text);
        EXPECT_STREQ(GameSettings::GetAdapterName(), c.name) << c.text;
        EXPECT_EQ(GameSettings::GetAdapterNumber(), c.number) << c.text;
        // This second text would give another name if it were read; the next case sees its own
        // text only because FreshRun drops the cached one.
        SetUserValue(h, "Adapter", "3: Other");
        EXPECT_STREQ(GameSettings::GetAdapterName(), c.name) << "cached for the run";
    }
}

TEST(GameSettings, ResolutionFilterGammaAndLanguageTexts)
{
    Platform::HeadlessBackend& h = FreshRun();
    SetUserValue(h, "Resolution", "800 x 600");
    SetUserValue(h, "AnisotropicFilter", "false");
    SetUserValue(h, "Gamma", "0.75");
    SetMachineValue(h, "Language", "Germanic");
    EXPECT_EQ(GameSettings::GetResolutionWidth(), 800);
    EXPECT_EQ(GameSettings::GetResolutionHeight(), 600);
    EXPECT_TRUE(GameSettings::IsAnisotropicFilterOn()) << "only the exact text FALSE is off";
    EXPECT_FLOAT_EQ(GameSettings::GetGamma(), 0.75f);
    // The stored text only has to begin with "German", so "Germanic" gives 2.
    EXPECT_EQ(GameSettings::GetLanguage(), 2) << "prefix comparison";

    const std::pair<const char*, int> languages[] = {{"English", 0}, {"French", 1}, {"Spanish", 4}, {"Dutch", 3}};
    for (const auto& l : languages) {
        FreshRun();
        SetMachineValue(Platform::UseHeadless(), "Language", l.first);
        GameSettings settings; // the constructor forgets the cached language
        EXPECT_EQ(GameSettings::GetLanguage(), l.second) << l.first;
    }
}

TEST(GameSettings, OnlyTheExactTextFalseTurnsFilteringOffAndLanguagesArePrefixes)
{
    const std::pair<const char*, bool> filters[] = {
        {"FALSE", false}, {"TRUE", true}, {"false", true}, {"", true}, {"FALSE ", true}, {"FALS", true}};
    for (const auto& f : filters) {
        SetUserValue(FreshRun(), "AnisotropicFilter", f.first);
        EXPECT_EQ(GameSettings::IsAnisotropicFilterOn(), f.second) << "'" << f.first << "'";
    }
    // The stored text must contain the whole name at its start, with the same case: "Englishman"
    // matches, but "Germ" is cut short and "english" differs in case, so both fall to 3.
    const std::pair<const char*, int> languages[] = {
        {"Englishman", 0}, {"Spanish!", 4}, {"Frenchy", 1}, {"Germ", 3}, {"english", 3}, {"", 3}};
    for (const auto& l : languages) {
        SetMachineValue(FreshRun(), "Language", l.first);
        EXPECT_EQ(GameSettings::GetLanguage(), l.second) << "'" << l.first << "'";
    }
}

TEST(GameSettings, AReadValueOrItsDefaultIsKeptForTheRun)
{
    // Stored values, then nothing stored (each reader's default is kept too).
    for (bool stored : {true, false}) {
        Platform::HeadlessBackend& h = FreshRun();
        if (stored) {
            SetUserValue(h, "Resolution", "800 x 600");
            SetUserValue(h, "AnisotropicFilter", "TRUE");
            SetUserValue(h, "Gamma", "0.75");
            SetMachineValue(h, "Language", "French");
        }
        int w = 0, ht = 0;
        GameSettings::GetResolution(&w, &ht);
        const bool filter = GameSettings::IsAnisotropicFilterOn();
        const float gamma = GameSettings::GetGamma();
        const int language = GameSettings::GetLanguage();

        SetUserValue(h, "Resolution", "1024 x 768");
        // The new text is the opposite of what the first read gave: TRUE was stored in the first
        // round, and the default in the second is off. A getter that read again would change its
        // answer in either round.
        SetUserValue(h, "AnisotropicFilter", stored ? "FALSE" : "TRUE");
        SetUserValue(h, "Gamma", "1.25");
        SetMachineValue(h, "Language", "German");
        int w2 = 0, ht2 = 0;
        GameSettings::GetResolution(&w2, &ht2);
        EXPECT_EQ(w2, w) << stored;
        EXPECT_EQ(ht2, ht) << stored;
        // The width getter has to agree with GetResolution, which filled the cache, though the
        // registry now says 1024.
        EXPECT_EQ(GameSettings::GetResolutionWidth(), w) << stored;
        EXPECT_EQ(GameSettings::IsAnisotropicFilterOn(), filter) << stored;
        EXPECT_FLOAT_EQ(GameSettings::GetGamma(), gamma) << stored;
        EXPECT_EQ(GameSettings::GetLanguage(), language) << stored;
    }
}

TEST(GameSettings, MalformedValuesAreReadAgain)
{
    Platform::HeadlessBackend& h = FreshRun();
    SetUserValue(h, "Resolution", "800");
    SetUserValue(h, "Gamma", "bright");
    // Starting from -1 shows that the getter itself writes the zeros and does not just leave the
    // arguments alone.
    int w = -1, ht = -1;
    GameSettings::GetResolution(&w, &ht);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(ht, 0) << "a half-read resolution counts as none";
    EXPECT_FLOAT_EQ(GameSettings::GetGamma(), -1.0f);
    SetUserValue(h, "Resolution", "1024 x 768");
    SetUserValue(h, "Gamma", "1.0");
    // There is no FreshRun in between, so these reads succeed only because the failed ones were
    // not cached.
    EXPECT_EQ(GameSettings::GetResolutionWidth(), 1024);
    EXPECT_FLOAT_EQ(GameSettings::GetGamma(), 1.0f);
}

TEST(GameSettings, ResolutionNoDisplayModeCouldHaveCountsAsMissing)
{
    // Each side must lie from 1 to 16384, and one bad side discards both: "16385 x 768" gives 640
    // x 480, not 640 x 768. This differs from a text with a side missing, such as "800", which
    // gives 0 x 0.
    struct Case {
        const char* text;
        int width, height;
    } cases[] = {
        {"0 x 0", 640, 480},
        {"-800 x 600", 640, 480},
        {"800 x -600", 640, 480},
        {"16385 x 768", 640, 480},
        {"1024 x 2147483647", 640, 480},
        {"99999999999 x 600", 640, 480},   // past any int
        {"800 x 99999999999999999999", 640, 480},
        {"16384 x 16384", 16384, 16384},
        {"1 x 1", 1, 1},
    };
    for (const Case& c : cases) {
        Platform::HeadlessBackend& h = FreshRun();
        SetUserValue(h, "Resolution", c.text);
        int w = -1, ht = -1;
        GameSettings::GetResolution(&w, &ht);
        EXPECT_EQ(w, c.width) << c.text;
        EXPECT_EQ(ht, c.height) << c.text;
    }
}

TEST(GameSettings, InstallPathsAreTerminatedWithOneBackslashAndBounded)
{
    // One run serves the whole test: each path getter reads the registry on every call, so a new
    // value shows at once.
    Platform::HeadlessBackend& h = FreshRun();
    char path[261];
    SetMachineValue(h, "Install Path", "C:\\Games\\Kavan\\");
    EXPECT_STREQ(GameSettings::GetInstallPath(path), "C:\\Games\\Kavan\\");
    SetMachineValue(h, "Installed From", "D:");
    EXPECT_STREQ(GameSettings::GetInstalledFromPath(path), "D:\\");
    GameSettings settings;
    SetMachineValue(h, "Install Path", "/opt/kavan");
    // The object was made while the path was still C:\Games\Kavan\, so the file name is put
    // together at the call and not in the constructor. The check for a final separator looks for a
    // backslash, and the forward slashes are left as they are.
    EXPECT_STREQ(settings.GetGameTxtPath(), "/opt/kavan\\Game.txt");

    // A value too long for the 260-byte buffer counts as missing.
    SetMachineValue(h, "Install Path", std::string(300, 'x'));
    char cwd[260];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    EXPECT_EQ(std::string(GameSettings::GetInstallPath(path)), std::string(cwd) + "\\");
    // With its terminator, a text of 259 characters just fills the 260-byte buffer, so it is the
    // longest that is still taken.
    SetMachineValue(h, "Install Path", std::string(259, 'y'));
    EXPECT_EQ(std::string(GameSettings::GetInstallPath(path)), std::string(259, 'y') + "\\");
}

// A folder too deep for the game's paths is refused with one line that names
// it, its length and the most the game takes; one as long as that is taken.
// The whole value counts, not what the registry readers' buffer holds.
TEST(GameSettings, AnInstallFolderLongerThanThePathsTakeIsRefused)
{
    const int most = GameSettings::kMaxInstallFolder;
    // The slash and the d's make most + 1 characters, the shortest folder that is refused.
    const std::string deep = "/" + std::string(size_t(most), 'd');
    struct Case {
        std::string folder;
        int length;  // 0: taken
    };
    // The lengths leave out one final separator, so the third case counts as exactly the most
    // allowed and is taken. The last case is longer than the readers' 260-byte buffer, yet its
    // full length of 301 must be reported.
    const Case cases[] = {
        {"/opt/kavan", 0},
        {"/" + std::string(size_t(most) - 1, 'd'), 0},
        {"/" + std::string(size_t(most) - 1, 'd') + "/", 0},  // its final separator is not counted
        {deep, most + 1},
        {deep + "\\", most + 1},
        {"/" + std::string(300, 'd'), 301},
    };
    for (const Case& c : cases) {
        Platform::HeadlessBackend& h = FreshRun();
        SetMachineValue(h, "Install Path", c.folder);
        const String line = GameSettings::InstallFolderRefusal();
        // An empty line means the folder is taken, so there is no message to compare.
        if (c.length == 0) {
            EXPECT_STREQ(line.CStr(), "") << c.folder.size();
            continue;
        }
        std::string bare = c.folder;
        // The message names the folder without its final separator. Only a backslash needs
        // removing here, as the case ending in a forward slash is taken and has left the loop body
        // already.
        if (bare.back() == '\\')
            bare.pop_back();
        EXPECT_EQ(std::string(line.CStr()), "The game's folder '" + bare + "' is " + std::to_string(c.length) +
                                                 " characters long; the game runs from a folder of at most " +
                                                 std::to_string(most) + " characters.");
    }
}

} // namespace
