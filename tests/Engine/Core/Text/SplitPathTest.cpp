/*
 * Splits paths into drive, directory, name and extension and compares the four parts. Separators
 * stay with their part: the colon with the drive, the last slash with the directory and the dot
 * with the extension, so joining the parts of a table entry gives its path back.
 */
#include <gtest/gtest.h>

#include <string>

#include "Engine/Core/Text/SplitPath.h"

namespace {

TEST(SplitPath, Parts)
{
    struct Case {
        const char* path;
        const char* drive;
        const char* directory;
        const char* name;
        const char* extension;
    } cases[] = {
        {"C:\\Data\\Levels\\town.lvl", "C:", "\\Data\\Levels\\", "town", ".lvl"},
        {"readme", "", "", "readme", ""},
        {"data/sound/sound0.tre", "", "data/sound/", "sound0", ".tre"},
        {"a.b/c", "", "a.b/", "c", ""},  // a dot in the directory is not an extension
        {"x.tar.gz", "", "", "x.tar", ".gz"},
        {"d:", "d:", "", "", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        char drive[SplitPathPartSize], dir[SplitPathPartSize], name[SplitPathPartSize], ext[SplitPathPartSize];
        SplitPath(c.path, drive, dir, name, ext);
        EXPECT_STREQ(drive, c.drive) << c.path;
        EXPECT_STREQ(dir, c.directory) << c.path;
        EXPECT_STREQ(name, c.name) << c.path;
        EXPECT_STREQ(ext, c.extension) << c.path;
    }
}

TEST(SplitPath, NullOutsAndLongParts)
{
    char name[SplitPathPartSize];
    // Null marks a part the caller does not want; the name must still come out right.
    SplitPath("C:\\x\\file.txt", nullptr, nullptr, name, nullptr);
    EXPECT_STREQ(name, "file");

    std::string longName(400, 'n');
    std::string path = "dir\\" + longName + ".ext";
    char dir[SplitPathPartSize], ext[SplitPathPartSize];
    SplitPath(path.c_str(), nullptr, dir, name, ext);
    // The 400-character name is cut to 255 characters, and the extension is still taken from the
    // real end of the path, not from the cut.
    EXPECT_EQ(std::string(name), longName.substr(0, 255));
    EXPECT_STREQ(dir, "dir\\");
    EXPECT_STREQ(ext, ".ext");
}

} // namespace
