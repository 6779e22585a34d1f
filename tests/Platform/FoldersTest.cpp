/*
 * Runs the Win32 folder, file and text calls against real temporary folders and compares the
 * results with what std::filesystem and the test helpers see. The paths are written as Windows
 * code writes them, with backslashes and folder names in another case, while the disk below keeps
 * names apart by case. Failures are checked through the return value and, for moves and flushes,
 * through errno as well. Disk space is read once from the real file system and then from scripted
 * figures.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Headless/HeadlessDisk.h"
#include "Platform/Win32/Folders.h"
#include "Platform/Win32/TextConversion.h"
#include "Support/TempDir.h"

namespace {

// Collects every name a pattern finds, in the order given, and checks the end of the search on the
// way. No match and a missing folder both come back as an empty list.
std::vector<std::string> List(const std::string& pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    // FindFirstFileA has already filled in the first entry, so it is stored before the next one is
    // asked for.
    do
        names.push_back(found.cFileName);
    while (FindNextFileA(search, &found));
    EXPECT_FALSE(FindNextFileA(search, &found)) << "the end stays the end";
    EXPECT_TRUE(FindClose(search));
    return names;
}

TEST(Folders, ListingGivesTheFolderItselfThenTheEntriesByPattern)
{
    Platform::UseHeadless();
    TestSupport::TempDir dir;
    dir.Write("Save/Save Game 2", std::vector<uint8_t>(250));
    dir.Write("Save/Save Game 10", std::vector<uint8_t>(3));
    dir.Write("Save/notes.txt", "x");
    std::filesystem::create_directories(dir / "Save/inner");
    // '\' separators and another case for the folder, as the game writes it.
    std::string folder = dir.Path() + "\\SAVE\\";
    // "*.*" also matches names without a dot, such as "inner". Digits compare as characters, so 10
    // comes before 2, and with case folded "notes.txt" comes before "Save", which plain byte order
    // would put first.
    EXPECT_EQ(List(folder + "*.*"),
              (std::vector<std::string>{".", "..", "inner", "notes.txt", "Save Game 10", "Save Game 2"}))
        << "names in the order NTFS lists them, letter case folded";
    EXPECT_EQ(List(folder + "*"), List(folder + "*.*"));
    // A '?' stands for exactly one character, so "Save Game 10" is left out.
    EXPECT_EQ(List(folder + "save game ?"), std::vector<std::string>{"Save Game 2"}) << "names match in any case";
    EXPECT_EQ(List(folder + "*.txt"), std::vector<std::string>{"notes.txt"});
    EXPECT_TRUE(List(folder + "nothing*").empty());
    EXPECT_TRUE(List(dir.Path() + "\\missing\\*.*").empty());

    WIN32_FIND_DATAA found;
    // A pattern without wildcards finds the one entry of that name, which is how size and
    // attributes of a single file are read.
    HANDLE search = FindFirstFileA((folder + "Save Game 2").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(found.nFileSizeLow, 250u);
    EXPECT_EQ(found.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
    FindClose(search);
    search = FindFirstFileA((folder + "inner").c_str(), &found);
    EXPECT_EQ(found.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    FindClose(search);
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

TEST(Folders, CreateAndDelete)
{
    Platform::UseHeadless();
    TestSupport::TempDir dir;
    // The closing backslash is kept on purpose: creating a folder has to accept it.
    std::string made = dir.Path() + "\\save\\";
    EXPECT_TRUE(CreateDirectoryA(made.c_str(), nullptr));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "save"));
    EXPECT_FALSE(CreateDirectoryA(made.c_str(), nullptr)) << "it exists";
    EXPECT_FALSE(CreateDirectoryA((dir.Path() + "\\a\\b").c_str(), nullptr)) << "one level at a time";
    dir.Write("save/Slot", "x");
    // The folder was made as "save", so it has to be found by ignoring case.
    EXPECT_TRUE(DeleteFileA((dir.Path() + "\\SAVE\\Slot").c_str()));
    EXPECT_FALSE(std::filesystem::exists(dir / "save/Slot"));
    EXPECT_FALSE(DeleteFileA((dir.Path() + "\\save\\Slot").c_str())) << "gone already";
    EXPECT_FALSE(DeleteFileA(made.c_str())) << "a folder is no file";
}

// A rename over a slot file: the folder is found in any case, the new name is
// the one written, and a file whose name differs in case alone stays beside it.
TEST(Folders, MoveGivesTheNameAsWrittenAndFlushWritesTheFolderThrough)
{
    Platform::UseHeadless();
    TestSupport::TempDir dir;
    dir.Write("Save/Save Game 1.tmp", "new");
    // Differs from the target of the first move in case alone, so the test needs a disk that tells
    // such names apart.
    dir.Write("Save/save game 1", "copied");
    dir.Write("Save/Save Game 2", "old");
    dir.Write("Save/Save Game 2.tmp", "newer");
    const std::string folder = dir.Path() + "\\save\\";
    EXPECT_TRUE(MoveFileExA((folder + "Save Game 1.tmp").c_str(), (folder + "Save Game 1").c_str(),
                            MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(TestSupport::ReadWholeFile(dir / "Save/Save Game 1"), std::vector<uint8_t>({'n', 'e', 'w'}));
    EXPECT_EQ(TestSupport::ReadWholeFile(dir / "Save/save game 1").size(), 6u) << "another file on this disk";
    // The refused move must also leave its source in place, because the next move uses the same
    // file.
    EXPECT_FALSE(MoveFileExA((folder + "Save Game 2.tmp").c_str(), (folder + "Save Game 2").c_str(), 0))
        << "not over an existing file without the flag";
    // errno is read directly after the call, before anything else can change it.
    EXPECT_EQ(errno, EEXIST);
    EXPECT_TRUE(MoveFileExA((folder + "Save Game 2.tmp").c_str(), (folder + "Save Game 2").c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    // The length shows which content won: "newer" has 5 bytes, "old" had 3.
    EXPECT_EQ(TestSupport::ReadWholeFile(dir / "Save/Save Game 2").size(), 5u);
    EXPECT_FALSE(MoveFileExA((folder + "gone").c_str(), (folder + "there").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(errno, ENOENT);

    EXPECT_TRUE(FlushFolderBuffers(folder.c_str()));
    EXPECT_FALSE(FlushFolderBuffers((dir.Path() + "\\missing\\").c_str()));
    EXPECT_EQ(errno, ENOENT);
}

TEST(Folders, FreeSpaceOfTheFileSystemHoldingAFolder)
{
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    TestSupport::TempDir dir;
    ULARGE_INTEGER available{}, total{}, free{};
    // None of the last three levels exists, so the lookup has to climb more than one step to a
    // folder that does.
    ASSERT_TRUE(GetDiskFreeSpaceExA((dir.Path() + "\\not\\made\\yet\\").c_str(), &available, &total, &free))
        << "a folder still to be made lies on its parent's file system";
    EXPECT_GT(total.QuadPart, 0u);
    EXPECT_LE(available.QuadPart, total.QuadPart);
    // Given as available, total and free. The three differ, so that a mix-up of the outputs would
    // show.
    h.Disk().Script(1000, 5000, 2000);
    ASSERT_TRUE(GetDiskFreeSpaceExA("x", &available, &total, &free));
    EXPECT_EQ(available.QuadPart, 1000u);
    EXPECT_EQ(total.QuadPart, 5000u);
    EXPECT_EQ(free.QuadPart, 2000u);
    h.Disk().fails = true;
    EXPECT_FALSE(GetDiskFreeSpaceExA("x", &available, &total, &free));
}

TEST(TextConversion, BytesBecomeWideCharactersOfTheSameNumber)
{
    // The text has 14 characters, so sizeof gives 15 with the closing zero. The escape ends at
    // "E9" because 'o' is no hex digit.
    const char text[] = "C:\\Vid\xE9o\\x.avi";
    wchar_t wide[32];
    // A length of -1 means up to and including the closing zero, hence 15 and not 14.
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 32), int(sizeof text));
    // Where char is signed, this byte is negative; widened without going through an unsigned type
    // it would not come out as 0xE9.
    EXPECT_EQ(wide[6], wchar_t(0xE9));
    EXPECT_EQ(wide[sizeof text - 1], L'\0');
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0), int(sizeof text)) << "the size asked for";
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 4), 0) << "no room";
    // With an explicit length just those bytes are converted and counted, with no closing zero.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, 3, wide, 32), 3);
}

} // namespace
