/*
 * Runs the Platform file calls against real files in a temporary folder, mainly to show that
 * Windows-style paths with mixed case and separators find their file. Files are made and checked
 * by their exact names through TempDir, ReadWholeFile or std::filesystem, so a wrong lookup can't
 * hide itself. The rest pins down the stream calls: byte counts, seek origins, the end-of-file
 * flag and the null result of a failed open.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Platform/Files/PlatformFile.h"
#include "Support/TempDir.h"

namespace {

using TestSupport::TempDir;

TEST(PlatformFile, FindsNamesWhateverTheirCaseAndSeparators)
{
    TempDir dir;
    dir.Write("Data/Textures/Wall.DDS", std::string("wall"));
    // The temporary folder's own path is given with '\' too.
    std::string base = dir.Path();
    for (char& c : base)
        if (c == '/')
            c = '\\';
    for (const char* name : {"data\\textures\\wall.dds", "DATA/TEXTURES/WALL.DDS", "Data\\Textures/Wall.DDS"}) {
        SCOPED_TRACE(name);
        std::string full = base + "\\" + name;
        Platform::FileStream* f = Platform::FileOpen(full.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        // Eight bytes are asked of a four-byte file, so the count must be 4, and the zeros already
        // in text end the string for the comparison.
        char text[8] = {};
        EXPECT_EQ(Platform::FileRead(f, text, 8), 4);
        EXPECT_STREQ(text, "wall");
        Platform::FileClose(f);
        EXPECT_TRUE(Platform::FileExists(full.c_str()));
    }
    EXPECT_FALSE(Platform::FileExists((dir / "data/textures/missing.dds").c_str()));
    // A folder is not a file.
    EXPECT_FALSE(Platform::FileExists((dir / "data/textures").c_str()));
    // On Linux a plain fopen for reading accepts a folder, so FileOpen has to refuse it itself.
    EXPECT_EQ(Platform::FileOpen((dir / "data").c_str(), "rb"), nullptr);
    // Nothing is dropped: a trailing blank is part of the name.
    EXPECT_FALSE(Platform::FileExists((dir / "data/textures/wall.dds ").c_str()));
}

TEST(PlatformFile, WritingReusesTheSpellingOnDiskOrCreatesTheGivenOne)
{
    TempDir dir;
    dir.Write("Save/Slot 1", std::string("old"));
    Platform::FileStream* f = Platform::FileOpen((dir / "save/SLOT 1").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Platform::FileWrite(f, "new!", 4), 4);
    EXPECT_EQ(Platform::FileFlush(f), 0);
    Platform::FileClose(f);
    // Read by the exact name on disk: had the open made a second file "save/SLOT 1", this one
    // would still hold "old".
    EXPECT_EQ(TestSupport::ReadWholeFile(dir / "Save/Slot 1"), (std::vector<uint8_t>{'n', 'e', 'w', '!'}));

    f = Platform::FileOpen((dir / "SAVE/Slot 2").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    Platform::FileClose(f);
    EXPECT_TRUE(std::filesystem::exists(dir / "Save/Slot 2"));
}

TEST(PlatformFile, FindsFilesMadeOrRemovedAfterALookup)
{
    TempDir dir;
    dir.Write("Folder/Old.txt", std::string("o"));
    EXPECT_TRUE(Platform::FileExists((dir / "FOLDER/old.TXT").c_str()));
    // This miss comes before the file is made, so a lookup that remembered it would fail the check
    // after the write.
    EXPECT_FALSE(Platform::FileExists((dir / "folder/new.txt").c_str()));
    dir.Write("Folder/New.TXT", std::string("n"));
    EXPECT_TRUE(Platform::FileExists((dir / "folder/new.txt").c_str()));
    std::filesystem::remove(dir / "Folder/Old.txt");
    EXPECT_FALSE(Platform::FileExists((dir / "folder/OLD.txt").c_str()));
}

TEST(PlatformFile, SeekTellEofAndLength)
{
    TempDir dir;
    std::string path = dir.Write("ten.bin", std::string("0123456789"));
    Platform::FileStream* f = Platform::FileOpen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Platform::FileLength(f), 10);
    // Origin 2 counts from the end: 10 - 3 = 7. Asking for the length there must not move the
    // stream, or the read of 3 below would come up short.
    EXPECT_EQ(Platform::FileSeek(f, -3, 2), 0);
    EXPECT_EQ(Platform::FileTell(f), 7);
    EXPECT_EQ(Platform::FileLength(f), 10);
    char buffer[8];
    EXPECT_EQ(Platform::FileEof(f), 0);
    EXPECT_EQ(Platform::FileRead(f, buffer, 3), 3);
    EXPECT_EQ(Platform::FileEof(f), 0);  // only a read that hits the end sets it
    EXPECT_EQ(Platform::FileRead(f, buffer, 3), 0);
    EXPECT_NE(Platform::FileEof(f), 0);
    // A seek that succeeds clears the end-of-file flag; origin 0 and then origin 1 give 2 + 3 = 5.
    EXPECT_EQ(Platform::FileSeek(f, 2, 0), 0);
    EXPECT_EQ(Platform::FileSeek(f, 3, 1), 0);
    EXPECT_EQ(Platform::FileTell(f), 5);
    EXPECT_EQ(Platform::FileEof(f), 0);
    EXPECT_NE(Platform::FileSeek(f, -1, 0), 0);
    EXPECT_NE(Platform::FileSeek(f, 0, 3), 0);
    Platform::FileClose(f);
}

TEST(PlatformFile, MissingNamesFail)
{
    TempDir dir;
    EXPECT_EQ(Platform::FileOpen((dir / "nope/x.txt").c_str(), "rb"), nullptr);
    EXPECT_EQ(Platform::FileOpen("", "rb"), nullptr);
    EXPECT_EQ(Platform::FileOpen(nullptr, "rb"), nullptr);
    EXPECT_FALSE(Platform::FileExists(""));
}

} // namespace
