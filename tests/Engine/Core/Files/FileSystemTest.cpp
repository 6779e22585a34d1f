/*
 * Checks the file system that mounts archives over the disk and serves their members through the
 * global file hooks. Tests build archives with TreeFileBuilder or byte by byte, write them to a
 * temporary folder, mount them and then read by member name through g_fileHooks. The fixture puts
 * a counting read function into the hooks before a test creates its FileSystem, so reads that
 * reach the disk can be told from reads served by the read-ahead window. Further tests open
 * archives from memory blocks with TreeFile. Hooks, read counters and the data root are global, so
 * tests restore them or compare differences.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Identity/Crc32.h"
#include "Engine/Core/Files/FileSystem.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Files/PathForMessage.h"
#include "Engine/Core/Files/TreeFile.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Support/TempDir.h"
#include "tools/TreeFileBuilder.h"

namespace {

using TestSupport::TempDir;
using Tools::TreeFileBuilder;

// The disk under the file system, counted.
FileHooks g_disk;
int g_diskReads = 0;
int g_diskReadBytes = 0;

// Calls the saved default and not the installed hook, which would lead back to this function.
int32_t CountingRead(FileHandleRef handle, void* destination, int32_t count)
{
    ++g_diskReads;
    int32_t got = g_disk.Read(handle, destination, count);
    g_diskReadBytes += got;
    return got;
}

// The bytes repeat only after 23 positions, so a read from a slightly wrong place gives different
// text. Pattern(50, 'a') runs from 'a' to 'w', twice in full and then up to 'd'.
std::string Pattern(size_t n, char seed)
{
    std::string s(n, 0);
    for (size_t i = 0; i < n; ++i)
        s[i] = char(seed + i % 23);
    return s;
}

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_headless = &Platform::UseHeadless();
        FileHooks::SetDefaults();
        // The defaults have to be saved before CountingRead goes in; saved afterwards, g_disk.Read
        // would be CountingRead itself and call itself without end.
        g_disk = g_fileHooks;
        g_diskReads = g_diskReadBytes = 0;
        FileHooks::Set(nullptr, nullptr, CountingRead, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override { FileHooks::SetDefaults(); }

    std::string Archive(const std::string& name, const TreeFileBuilder& b)
    {
        // Returns the path of the file written, which is the name a test then mounts.
        return m_dir.Write(name, b.Build());
    }
    // The whole member or file read through the installed hooks.
    std::string ReadAll(const std::string& name)
    {
        FileHandleRef f = g_fileHooks.Open(name.c_str(), "rb");
        // A file that cannot be opened gives this marker, so it differs from an empty file.
        if (!f)
            return "<missing>";
        std::string out(size_t(g_fileHooks.Length(f)), 0);
        int32_t got = g_fileHooks.Read(f, out.data(), int32_t(out.size()));
        // Cutting the string to the bytes delivered makes a short read show in the comparison.
        out.resize(size_t(got > 0 ? got : 0));
        g_fileHooks.Close(f);
        return out;
    }
    std::string Log() const { return m_headless->Stdout(); }

    Platform::HeadlessBackend* m_headless = nullptr;
    TempDir m_dir;
};

// The lines that name a file give it as it is on disk, whatever form the
// name was resolved to (lower case, '\\'): a user can paste and open it.
TEST_F(FileSystemTest, LinesNameAnArchiveByItsPathOnDisk)
{
    TreeFileBuilder b;
    b.Add("data\\x.txt", std::string("x"));
    // The name on disk has capitals while the mount below asks in lower case with backslashes, so
    // the log line has to take its spelling from the disk.
    const std::string tre = Archive("Sound/Bank0.TRE", b);
    std::string resolved = m_dir.Path() + "\\sound\\bank0.tre";
    const std::string folder = m_dir.Path();
    FileSystem fs;
    ASSERT_TRUE(fs.Mount(resolved.c_str(), 0));
    EXPECT_EQ(Log(), "MOUNT: Using Treefile " + tre + ".\n");
    m_headless->ClearStdout();
    // No such archive exists in the folder, so only the folder part has a spelling on disk to take
    // over.
    resolved = m_dir.Path() + "\\sound\\bank9.tre";
    EXPECT_FALSE(fs.Mount(resolved.c_str(), 0));
    EXPECT_EQ(Log(), "MOUNT: Using Treefile " + folder + "/Sound/bank9.tre.\nMOUNT: Cannot read Treefile " + folder +
                         "/Sound/bank9.tre.\n")
        << "the folders on disk in their case, the missing file as it was given";
    EXPECT_EQ(PathForMessage(nullptr).CStr(), std::string());
    // A line is made after the call that failed: the looking up of a missing file keeps that call's errno.
    errno = EROFS;
    // Neither folder exists, so the names stay as given; the separators still become '/', the last
    // one included.
    EXPECT_EQ(std::string(PathForMessage((m_dir.Path() + "\\missing\\save\\").c_str()).CStr()),
              folder + "/missing/save/");
    EXPECT_EQ(errno, EROFS);
}

TEST_F(FileSystemTest, LooksNamesUpInAnySpelling)
{
    TreeFileBuilder b;
    b.Add("data\\textures\\x.dds", std::string("texture"));
    std::string tre = Archive("a.tre", b);
    FileSystem fs;
    ASSERT_TRUE(fs.Mount(tre.c_str(), 0));
    EXPECT_NE(Log().find("MOUNT: Using Treefile " + tre + ".\n"), std::string::npos);
    // Case, kind of slash, doubled separators and a trailing space do not matter to the lookup. A
    // trailing tab does, as the next check shows.
    for (const char* name : {"Data/Textures/X.DDS", "data\\textures\\x.dds ", "DATA//textures\\X.dds"})
        EXPECT_EQ(ReadAll(name), "texture") << name;
    EXPECT_EQ(ReadAll("data\\textures\\x.dds\t"), "<missing>");
    EXPECT_EQ(g_fileHooks.Exists("DATA/TEXTURES/X.DDS"), 1);
    EXPECT_EQ(g_fileHooks.Exists("data/textures/y.dds"), 0);
    EXPECT_EQ(g_fileHooks.Open("data/textures/y.dds", "rb"), nullptr);

    const char* name = "Data/Textures/X.DDS";
    // The size of -1 asks for the whole member and comes back as its 7 bytes; the offset goes in
    // as a position within the member.
    int32_t size = -1, offset = 10;
    ASSERT_EQ(g_fileHooks.Resolve(&name, &size, &offset), 1);
    EXPECT_EQ(std::string(name), tre);
    EXPECT_EQ(size, 7);
    // The directory of one entry takes 4 bytes for the count and 16 for the entry, so the member
    // starts at 20, and position 10 within it is 30 in the file.
    EXPECT_EQ(offset, 10 + 4 + 16);
    // A name too long for the name buffer finds nothing and harms nothing.
    std::string longName(600, 'x');
    EXPECT_EQ(g_fileHooks.Open(longName.c_str(), "rb"), nullptr);
    name = longName.c_str();
    // The failed call must leave its arguments usable, just as a name found in no archive does.
    EXPECT_EQ(g_fileHooks.Resolve(&name, &size, &offset), 0);
    EXPECT_EQ(g_fileHooks.Exists(longName.c_str()), 0);
}

// An archive may name its members by their path under the data root: the
// set then works from whatever folder it was moved to. A whole name (as an
// archive written for one folder has it) still finds its member.
TEST_F(FileSystemTest, MembersNamedUnderTheDataRootMoveWithTheirFolder)
{
    TreeFileBuilder b;
    b.Add("Data\\Levels\\One.atr", std::string("one"));
    // This member keeps the full path of its old folder, so it is found by that whole name under
    // whatever root is set.
    b.Add("c:\\old\\data\\two.atr", std::string("two"));
    std::string tre = Archive("supertree0.tre", b);
    const std::string here = m_dir.Path();
    struct Case {
        const char* root;  // as the game object sets it; null for none
        std::string name;
        const char* found;
    };
    // Without a root a full path is not shortened, so the second row finds nothing. With one, the
    // part behind the root is looked up, and the root may lack its closing separator. "c:\\newer"
    // merely begins with the same letters as "c:\\new" and must not match. The root by itself
    // leaves no name to find.
    const Case cases[] = {
        {nullptr, "data\\levels\\one.atr", "one"},
        {nullptr, here + "\\data\\levels\\one.atr", "<missing>"},
        {"c:\\old\\", "c:\\old\\data\\two.atr", "two"},
        {"c:\\new\\", "c:\\old\\data\\two.atr", "two"},
        {"c:\\new\\", "c:\\new\\data\\levels\\one.atr", "one"},
        {"c:\\new\\", "C:/New//Data/Levels/One.atr", "one"},
        {"c:\\new\\", "c:\\newer\\data\\levels\\one.atr", "<missing>"},
        {"c:\\new", "c:\\new\\data\\levels\\one.atr", "one"},
        {"c:\\new\\", "c:\\new\\", "<missing>"},
    };
    FileSystem fs;
    ASSERT_TRUE(fs.Mount(tre.c_str(), 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.root ? c.root : "(none)") + " | " + c.name);
        // The root changes after the archive was mounted, so it has to be applied at each lookup
        // and not once at mount time.
        SetGameDataRoot(c.root);
        EXPECT_EQ(ReadAll(c.name), c.found);
    }
    // A pack in memory is looked up the same way.
    TreeFile pack;
    std::vector<uint8_t> bytes = b.Build();
    ASSERT_TRUE(pack.FromMemory(bytes.data(), bytes.size()));
    SetGameDataRoot("/home/me/game/");
    // The root was given with '/' and the name has '\\', so the comparison must not depend on the
    // kind of separator.
    EXPECT_GE(pack.Find("\\home\\me\\game\\data\\levels\\one.atr"), 0);
    // The root is global; clearing it also keeps it from reaching later tests.
    SetGameDataRoot(nullptr);
    EXPECT_EQ(pack.Find("\\home\\me\\game\\data\\levels\\one.atr"), -1);
}

// A pack read whole into memory is opened from the block alone; every member
// is reachable, the last one up to its final byte.
TEST(TreeFileMemory, WholeBlockWithoutItsSize)
{
    TreeFileBuilder b;
    b.Add("a.txt", std::string("first"));
    b.Add("b.txt", std::string("second!"));
    std::vector<uint8_t> bytes = b.Build();
    TreeFile pack;
    // No size is passed, so the extent of the block has to follow from its own directory.
    ASSERT_TRUE(pack.FromMemory(bytes.data()));
    EXPECT_EQ(std::string(pack.GetName().CStr()), "Unnamed Memory Buffer");
    ASSERT_EQ(pack.Count(), 2u);
    for (const char* name : {"a.txt", "b.txt"}) {
        int32_t i = pack.Find(name);
        ASSERT_GE(i, 0) << name;
        const char* data = static_cast<const char*>(pack.MemberData(i));
        ASSERT_NE(data, nullptr) << name;
        // The text has no terminator of its own in the block, so its length comes from the entry.
        EXPECT_EQ(std::string(data, pack.Entry(i).size), name[0] == 'a' ? "first" : "second!");
    }
    EXPECT_FALSE(TreeFile().FromMemory(nullptr));
}

TEST_F(FileSystemTest, NewestMountWins)
{
    TreeFileBuilder super0, patch0, patch1;
    super0.Add("level.txt", std::string("super0"));
    super0.Add("only-super.txt", std::string("s"));
    patch0.Add("level.txt", std::string("patch0"));
    patch1.Add("LEVEL.TXT", std::string("patch1"));
    std::string s0 = Archive("supertree0.tre", super0);
    std::string p0 = Archive("patch0.tre", patch0);
    std::string p1 = Archive("patch1.tre", patch1);
    // A loose file with the same name as the members, read through its full path before anything
    // is mounted.
    m_dir.Write("level.txt", std::string("loose"));

    FileSystem fs;
    std::string loose = m_dir / "level.txt";
    EXPECT_EQ(ReadAll(loose), "loose");
    ASSERT_TRUE(fs.Mount(s0.c_str(), 0));
    EXPECT_EQ(ReadAll("level.txt"), "super0");
    ASSERT_TRUE(fs.Mount(p0.c_str(), 0));
    EXPECT_EQ(ReadAll("level.txt"), "patch0");
    ASSERT_TRUE(fs.Mount(p1.c_str(), 0));
    EXPECT_EQ(ReadAll("level.txt"), "patch1");
    // A name the newer archives lack is still found in the oldest one.
    EXPECT_EQ(ReadAll("only-super.txt"), "s");

    // Unmounting wants the name exactly as mounted.
    std::string upper = p1;
    // Replaces the last ten characters, "patch1.tre", by capitals. Member lookup ignores case, but
    // Unmount does not.
    upper.replace(upper.size() - 10, 10, "PATCH1.TRE");
    fs.Unmount(upper.c_str());
    EXPECT_EQ(fs.MountedCount(), 3u);
    fs.Unmount(p1.c_str());
    // With the newest archive gone, the member of the one mounted before it shows again.
    EXPECT_EQ(ReadAll("level.txt"), "patch0");
    fs.Unmount(p0.c_str());
    fs.Unmount(s0.c_str());
    EXPECT_EQ(fs.MountedCount(), 0u);
    // The loose file lies in the temporary folder and not under this relative name, so nothing is
    // found.
    EXPECT_EQ(ReadAll("level.txt"), "<missing>");
}

TEST_F(FileSystemTest, NestedArchivesResolveToTheOuterFile)
{
    TreeFileBuilder inner;
    inner.Add("sound\\0000001.mdf", Pattern(50, 'a'));
    inner.Add("sound\\0000002.mdf", Pattern(30, 'k'));
    TreeFileBuilder outer;
    // The filler is a second member beside the inner archive, so the outer file has other data
    // that a wrong offset could hit.
    outer.Add("filler.bin", Pattern(100, '0'));
    outer.Add("data\\sound\\sound0.tre", inner.Build());
    std::string outerPath = Archive("outer.tre", outer);

    FileSystem fs;
    ASSERT_TRUE(fs.Mount(outerPath.c_str(), 0));
    // The inner archive is mounted by its member name, so its own bytes are read through the outer
    // archive, which must be mounted first.
    ASSERT_TRUE(fs.Mount("data\\sound\\sound0.tre", 0));
    EXPECT_EQ(ReadAll("sound/0000001.mdf"), Pattern(50, 'a'));
    EXPECT_EQ(ReadAll("SOUND\\0000002.MDF"), Pattern(30, 'k'));

    const char* name = "sound\\0000002.mdf";
    int32_t size = -1, offset = 0;
    // The name found in the inner archive is resolved again in the outer one, and the offsets add
    // up, so the caller gets a real file and a position in it.
    ASSERT_EQ(g_fileHooks.Resolve(&name, &size, &offset), 1);
    EXPECT_EQ(std::string(name), outerPath);
    EXPECT_EQ(size, 30);
    std::vector<uint8_t> bytes = outer.Build();
    std::string whole(bytes.begin(), bytes.end());
    // Cutting the bytes out of the outer file at the returned offset proves the sum right,
    // whatever order the builder laid the members out in.
    EXPECT_EQ(whole.substr(size_t(offset), 30), Pattern(30, 'k'));

    // Without nesting the name stops at the archive that holds it.
    name = "sound\\0000002.mdf";
    size = -1;
    offset = 0;
    // The last argument turns off the repeated lookup, so the result names the inner archive,
    // which is not a file on disk.
    ASSERT_EQ(fs.ResolveInTreeFiles(&name, &size, &offset, false), 1);
    EXPECT_STREQ(name, "data\\sound\\sound0.tre");
}

TEST_F(FileSystemTest, AnOuterOffsetPast2GBFindsNothing)
{
    // The inner archive is found, but the outer archive places it beyond
    // what a 32-bit offset reaches: the name is not resolved at all.
    TreeFileBuilder inner;
    inner.Add("m.bin", std::string("member"));
    std::string innerPath = Archive("inner.tre", inner);
    // The four bytes are the member count 1, lowest byte first; the single directory entry
    // follows.
    std::vector<uint8_t> outer = {1, 0, 0, 0};
    uint32_t key = TreeFileBuilder::NameKey(innerPath);
    // Offset, size, name key and the reserved field. The offset 0x80000000 is one more than a
    // signed 32-bit integer can hold.
    for (uint32_t field : {0x80000000u, 100u, key, 0u})
        for (int i = 0; i < 4; ++i)
            outer.push_back(uint8_t(field >> (8 * i)));
    std::string outerPath = m_dir.Write("outer.tre", outer);

    FileSystem fs;
    ASSERT_TRUE(fs.Mount(innerPath.c_str(), 0));
    ASSERT_TRUE(fs.Mount(outerPath.c_str(), 0));
    const char* name = "m.bin";
    int32_t size = -1, offset = 0;
    // The first lookup succeeds and only the second fails, so the arguments must not have been
    // changed halfway; the checks below confirm their old values.
    EXPECT_EQ(fs.ResolveInTreeFiles(&name, &size, &offset, true), 0);
    EXPECT_STREQ(name, "m.bin");
    EXPECT_EQ(size, -1);
    EXPECT_EQ(offset, 0);
    // Loading it must not deliver the inner archive's bytes instead.
    int calls = 0;
    bool delivered = false;
    // The callback is a plain function pointer, so the lambda cannot capture and reaches the
    // results through this struct.
    struct Got {
        int* calls;
        bool* delivered;
    } got{&calls, &delivered};
    g_fileHooks.LoadWithCallback(
        "m.bin",
        [](void* buffer, int32_t, void* user) {
            Got* g = static_cast<Got*>(user);
            ++*g->calls;
            *g->delivered = buffer != nullptr;
        },
        &got, 0, -1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(delivered);
}

TEST_F(FileSystemTest, ReadsSeeksAndLengths)
{
    TreeFileBuilder b;
    // Another member in the same archive, so positions within the member and within the file have
    // to be kept apart.
    b.Add("first.bin", Pattern(40, 'A'));
    b.Add("member.bin", Pattern(20, 'a'));
    FileSystem fs;
    ASSERT_TRUE(fs.Mount(Archive("m.tre", b).c_str(), 0));
    FileHandleRef f = g_fileHooks.Open("member.bin", "rb");
    ASSERT_NE(f, nullptr);
    std::string all = Pattern(20, 'a');
    EXPECT_EQ(g_fileHooks.Length(f), 20);
    // The last argument is the origin: 0 the start, 1 the current position, 2 the end.
    EXPECT_EQ(g_fileHooks.Seek(f, 0, 2), 0);
    EXPECT_EQ(g_fileHooks.Tell(f), 20);
    // Going before the start reports failure but still moves to 0, whereas going past the end
    // succeeds and stops at the end, 20.
    EXPECT_EQ(g_fileHooks.Seek(f, -5, 0), 1);
    EXPECT_EQ(g_fileHooks.Tell(f), 0);
    EXPECT_EQ(g_fileHooks.Seek(f, 50, 0), 0);
    EXPECT_EQ(g_fileHooks.Tell(f), 20);
    EXPECT_EQ(g_fileHooks.Seek(f, 12, 0), 0);
    // Back 4 from position 12 gives 8, where the read below starts.
    EXPECT_EQ(g_fileHooks.Seek(f, -4, 1), 0);
    char buffer[32] = {};
    EXPECT_EQ(g_fileHooks.Read(f, buffer, 5), 5);
    EXPECT_EQ(std::string(buffer, 5), all.substr(8, 5));
    EXPECT_EQ(g_fileHooks.Eof(f), 0);
    // Past the member's end: what is left, and the end flag.
    EXPECT_EQ(g_fileHooks.Read(f, buffer, 32), 7);
    EXPECT_EQ(std::string(buffer, 7), all.substr(13));
    EXPECT_NE(g_fileHooks.Eof(f), 0);
    EXPECT_EQ(g_fileHooks.Read(f, buffer, 1), 0);
    // A seek clears the end flag, which had stayed set after the reads above.
    EXPECT_EQ(g_fileHooks.Seek(f, -3, 2), 0);
    EXPECT_EQ(g_fileHooks.Eof(f), 0);
    EXPECT_EQ(g_fileHooks.Read(f, buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), all.substr(17));
    EXPECT_EQ(g_fileHooks.Close(f), 0);
    int notOurs = 0;
    // The file system has to recognise its own handles, since here it gets the address of a plain
    // int.
    EXPECT_EQ(g_fileHooks.Close(&notOurs), -1);  // ignored
    EXPECT_EQ(fs.OpenCount(), 0u);
}

TEST_F(FileSystemTest, LoadWithCallbackReadsMembers)
{
    TreeFileBuilder b;
    b.Add("before.bin", Pattern(9, 'z'));
    b.Add("Text\\Member.txt", std::string("0123456789"));
    FileSystem fs;
    ASSERT_TRUE(fs.Mount(Archive("m.tre", b).c_str(), 0));
    m_dir.Write("Loose.txt", std::string("loose!"));
    struct Case {
        std::string name;
        int32_t offset, size;
        const char* expected;
    } cases[] = {
        {"text/member.txt", 0, -1, "0123456789"},
        {"TEXT\\MEMBER.TXT", 3, 4, "3456"},
        {"text\\member.txt", 7, -1, "789"},
        {"text\\member.txt", 8, 50, "89"},   // kept inside the member
        {"text\\member.txt", 10, -1, nullptr},
        {m_dir / "loose.txt", 1, -1, "oose!"},
        {"text\\missing.txt", 0, -1, nullptr},
    };
    // With offset 8 and size 50 a member gives just its last two bytes, unlike the default loader
    // for loose files, which fills up to the requested size with zeros. The path in the folder is
    // not in the archive, so it falls through to the disk and finds "Loose.txt".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + std::to_string(c.offset));
        struct Got {
            int calls = 0;
            std::string bytes;
            bool null = false;
        } got;
        g_fileHooks.LoadWithCallback(
            c.name.c_str(),
            [](void* buffer, int32_t size, void* user) {
                Got* g = static_cast<Got*>(user);
                ++g->calls;
                g->null = !buffer;
                if (buffer)
                    g->bytes.assign(static_cast<char*>(buffer), size_t(size));
            },
            &got, c.offset, c.size);
        // One call is due in each case, also when nothing was found.
        EXPECT_EQ(got.calls, 1);
        if (c.expected)
            EXPECT_EQ(got.bytes, c.expected);
        else
            EXPECT_TRUE(got.null);
    }
}

// A directory may name ranges the archive does not hold: a load never
// reaches outside the member nor past the archive's end.
TEST_F(FileSystemTest, LoadWithCallbackStaysInsideTheArchive)
{
    struct Case {
        const char* what;
        uint32_t offset, size;  // the directory entry; offset 0 keeps the built one
        int32_t from, count;
        const char* expected;
    } cases[] = {
        {"offset at the largest int", 0x7FFFFFFFu, 10, 2, -1, nullptr},
        {"offset past the end", 1000, 10, 0, -1, nullptr},
        {"size past the end", 0, 1000, 4, -1, "456789"},
        {"size past the end, counted", 0, 1000, 8, 100, "89"},
    };
    // With an offset of 0x7FFFFFFF, adding the start 2 would overflow a signed 32-bit integer. In
    // the last two cases the entry claims 1000 bytes but the file ends after the ten real ones, so
    // reading from 4 gives six bytes and from 8 gives two.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TreeFileBuilder b;
        b.Add("m.bin", std::string("0123456789"));
        std::vector<uint8_t> bytes = b.Build();
        // Writes 32 bits with the lowest byte first. The first entry follows the 4-byte count, so
        // its offset lies at byte 4 and its size at byte 8.
        auto put = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
        };
        if (c.offset)
            put(4, c.offset);
        put(8, c.size);
        FileSystem fs;
        // Mounting does not depend on the member ranges, so the limits have to hold when the
        // member is loaded.
        ASSERT_TRUE(fs.Mount(m_dir.Write("bad.tre", bytes).c_str(), 0));
        struct Got {
            int calls = 0;
            std::string bytes;
            bool null = false;
        } got;
        g_fileHooks.LoadWithCallback(
            "m.bin",
            [](void* buffer, int32_t size, void* user) {
                Got* g = static_cast<Got*>(user);
                ++g->calls;
                g->null = !buffer;
                if (buffer)
                    g->bytes.assign(static_cast<char*>(buffer), size_t(size));
            },
            &got, c.from, c.count);
        EXPECT_EQ(got.calls, 1);
        if (c.expected)
            EXPECT_EQ(got.bytes, c.expected);
        else
            EXPECT_TRUE(got.null) << got.bytes.size() << " bytes";
    }
}

TEST_F(FileSystemTest, ReadAheadWindowServesSmallReads)
{
    TreeFileBuilder b;
    for (int i = 0; i < 8; ++i)
        b.Add("m" + std::to_string(i), Pattern(40, char('a' + i)));
    std::string tre = Archive("pack.tre", b);
    FileSystem fs;
    // The second argument is the size of the read-ahead window, here 128 bytes; 0 mounts without
    // one.
    ASSERT_TRUE(fs.Mount(tre.c_str(), 128));
    // The counters are global and keep growing, so the checks below use differences.
    FileReadCounters before = g_fileReadCounters;
    int diskBefore = g_diskReads;

    // Member m0 data starts at 4 + 8 * 16 = 132, past the first window.
    std::string expected = Pattern(40, 'a');
    FileHandleRef f = g_fileHooks.Open("m0", "rb");
    ASSERT_NE(f, nullptr);
    char buffer[64];
    EXPECT_EQ(g_fileHooks.Read(f, buffer, 10), 10);  // one window load
    EXPECT_EQ(std::string(buffer, 10), expected.substr(0, 10));
    EXPECT_EQ(g_fileHooks.Read(f, buffer, 30), 30);  // from memory
    EXPECT_EQ(std::string(buffer, 30), expected.substr(10));
    // Both reads together cost one disk access, because the first one loaded 128 bytes from 132
    // on.
    EXPECT_EQ(g_diskReads - diskBefore, 1);
    EXPECT_EQ(g_fileReadCounters.bufferLoads - before.bufferLoads, 1);
    EXPECT_EQ(g_fileReadCounters.readCalls - before.readCalls, 2);
    // The first read missed the window, and its 10 bytes count once for the attempt and again
    // after the load, which gives 50 and not 40. It is still one read call.
    EXPECT_EQ(g_fileReadCounters.bytesRequested - before.bytesRequested, 10 + 10 + 30);
    EXPECT_EQ(g_fileReadCounters.bigReads - before.bigReads, 0);
    g_fileHooks.Close(f);

    // A read that starts inside the window [132, 260) and runs past it: the
    // window's part from memory, the rest after one refill.
    FileHandleRef g = g_fileHooks.Open("m3", "rb");  // 252 .. 292
    ASSERT_NE(g, nullptr);
    diskBefore = g_diskReads;
    before = g_fileReadCounters;
    // The window ends at 260, so 8 bytes come from memory and the other 32 after the refill.
    EXPECT_EQ(g_fileHooks.Read(g, buffer, 40), 40);
    EXPECT_EQ(std::string(buffer, 40), Pattern(40, 'd'));
    EXPECT_EQ(g_diskReads - diskBefore, 1);
    EXPECT_EQ(g_fileReadCounters.bufferLoads - before.bufferLoads, 1);
    EXPECT_EQ(g_fileReadCounters.readCalls - before.readCalls, 1);
    g_fileHooks.Close(g);
    // That line belongs to direct reads, and these stayed smaller than the window.
    EXPECT_EQ(m_headless->Stdout().find("Big File!"), std::string::npos);
}

TEST_F(FileSystemTest, ReadsOfAWholeWindowOrMoreGoDirect)
{
    TreeFileBuilder b;
    b.Add("big.bin", Pattern(700, 'q'));
    FileSystem fs;
    ASSERT_TRUE(fs.Mount(Archive("big.tre", b).c_str(), 256));
    FileHandleRef f = g_fileHooks.Open("big.bin", "rb");
    ASSERT_NE(f, nullptr);
    // Drops the mount line, so the output below consists of the read's message alone.
    m_headless->ClearStdout();
    FileReadCounters before = g_fileReadCounters;
    // The window holds [0, 256); the 464 bytes after it are at least a
    // window's worth and are read directly.
    std::string out(700, 0);
    // The member starts at 20, so the window supplies 236 of the 700 bytes.
    EXPECT_EQ(g_fileHooks.Read(f, out.data(), 700), 700);
    EXPECT_EQ(out, Pattern(700, 'q'));
    EXPECT_EQ(g_fileReadCounters.bigReads - before.bigReads, 1);
    char line[160];
    // The message shows the number of big reads before this one was added, while the other three
    // values already include this read.
    std::snprintf(line, sizeof line, "Big File! Bytes: %d    Read Calls: %d    Big Files: %d   Buffer Loads: %d\n",
                  g_fileReadCounters.bytesRequested, g_fileReadCounters.readCalls, before.bigReads,
                  g_fileReadCounters.bufferLoads);
    EXPECT_EQ(m_headless->Stdout(), line);
    g_fileHooks.Close(f);
}

TEST_F(FileSystemTest, WindowsServeOnlyWhatTheyHold)
{
    // The directory promises 100 bytes, the file holds fewer.
    TreeFileBuilder b;
    b.Add("cut.bin", Pattern(100, 'c'));
    std::vector<uint8_t> bytes = b.Build();
    // The archive had 4 + 16 + 100 = 120 bytes. Of the 60 left, 20 are count and directory, so 40
    // bytes of the member remain.
    bytes.resize(bytes.size() - 60);
    std::string tre = m_dir.Write("cut.tre", bytes);
    FileSystem fs;
    // The window of 64 bytes is larger than the whole file, so its load comes back short and must
    // not be taken as full.
    ASSERT_TRUE(fs.Mount(tre.c_str(), 64));
    FileHandleRef f = g_fileHooks.Open("cut.bin", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(g_fileHooks.Length(f), 40);  // the member ends with the file
    std::string out(100, '#');
    int32_t got = g_fileHooks.Read(f, out.data(), 50);
    // 50 bytes lie within the size the directory promises, but only those in the file are
    // delivered and counted.
    EXPECT_EQ(got, 40);
    EXPECT_EQ(out.substr(0, 40), Pattern(40, 'c'));
    EXPECT_NE(g_fileHooks.Eof(f), 0);
    EXPECT_EQ(g_fileHooks.Read(f, out.data(), 10), 0);
    g_fileHooks.Close(f);
}

TEST_F(FileSystemTest, UnmountDropsTheWindow)
{
    TreeFileBuilder b;
    b.Add("x.bin", Pattern(20, 'x'));
    std::string tre = Archive("w.tre", b);
    TreeFileBuilder other;
    other.Add("y.bin", Pattern(20, 'y'));
    std::string second = Archive("v.tre", other);
    FileSystem fs;
    ASSERT_TRUE(fs.Mount(tre.c_str(), 64));
    ASSERT_TRUE(fs.Mount(second.c_str(), 0));
    FileHandleRef f = g_fileHooks.Open("x.bin", "rb");
    ASSERT_NE(f, nullptr);
    // The archive goes away while one of its members is open and nothing of it has been read
    // through the handle yet.
    fs.Unmount(tre.c_str());
    // The open handle reads on from the disk.
    char buffer[20];
    EXPECT_EQ(g_fileHooks.Read(f, buffer, 20), 20);
    EXPECT_EQ(std::string(buffer, 20), Pattern(20, 'x'));
    g_fileHooks.Close(f);
    // The other archive has no window, and its reads must not be affected by the one that was
    // dropped.
    EXPECT_EQ(ReadAll("y.bin"), Pattern(20, 'y'));
}

// An archive put together byte by byte: the count, 16-byte entries
// {offset, size, CRC of the normalised name, reserved} sorted by unsigned
// CRC, members anywhere after the directory and in any order.
TEST_F(FileSystemTest, ReadsAnArchiveLaidOutByHand)
{
    struct Member {
        const char* normalised;
        const char* asked;
        std::string bytes;
    };
    // The first spelling is the one the checksum is made from, the second the one a caller uses;
    // normalising has to turn the second into the first.
    const Member members[] = {{"data\\a.txt", "Data/A.TXT", "alpha"},
                              {"levels\\x\\level.txt", "levels//x\\Level.txt ", "level file"},
                              {"b", "B", "bb"}};
    std::vector<uint8_t> file;
    auto u32 = [&file](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file.push_back(uint8_t(v >> (8 * i)));
    };
    // The checksum covers the characters of the name without the terminator.
    auto crc = [](const char* name) { return Crc32(name, std::strlen(name)); };
    // The directory is written in checksum order, and the members themselves keep their own order,
    // so indices are sorted instead of the array.
    std::vector<size_t> order = {0, 1, 2};
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return crc(members[a].normalised) < crc(members[b].normalised); });
    // Data after the directory and a gap of 5 bytes, the last member first.
    uint32_t at[3];
    // Count, three entries and the gap put the first data byte at 57.
    uint32_t next = 4 + 16 * 3 + 5;
    // Counts down from the last member: "bb" goes to 57, "level file" to 59 and "alpha" to 69, and
    // the file ends at 74.
    for (size_t i = 3; i-- > 0;) {
        at[i] = next;
        next += uint32_t(members[i].bytes.size());
    }
    u32(3);
    for (size_t i : order) {
        u32(at[i]);
        u32(uint32_t(members[i].bytes.size()));
        u32(crc(members[i].normalised));
        u32(0xDEADBEEF);  // reserved: not read
    }
    // Extends the file to its full size; the gap keeps its '#', so a read that starts too early
    // shows it.
    file.resize(next, '#');
    for (size_t i = 0; i < 3; ++i)
        std::copy(members[i].bytes.begin(), members[i].bytes.end(), file.begin() + at[i]);

    std::string tre = m_dir.Write("hand.tre", file);
    FileSystem fs;
    ASSERT_TRUE(fs.Mount(tre.c_str(), 0));
    for (const Member& m : members) {
        EXPECT_EQ(ReadAll(m.asked), m.bytes) << m.asked;
        const char* name = m.asked;
        int32_t size = -1, offset = 0;
        ASSERT_EQ(g_fileHooks.Resolve(&name, &size, &offset), 1);
        EXPECT_EQ(size, int32_t(m.bytes.size()));
        // The difference of addresses is the member's index, which works because the loop takes
        // references into the array.
        EXPECT_EQ(offset, int32_t(at[&m - members]));
    }
    TreeFile tree;
    ASSERT_TRUE(tree.FromMemory(file.data(), file.size()));
    ASSERT_EQ(tree.Count(), 3u);
    for (size_t slot = 0; slot < 3; ++slot) {
        const TreeFileEntry& e = tree.Entry(int32_t(slot));
        // Entries are reached by their place in the directory, so slot numbers follow the checksum
        // order and not the order of members.
        EXPECT_EQ(e.offset, at[order[slot]]);
        EXPECT_EQ(e.crc, crc(members[order[slot]].normalised));
        EXPECT_EQ(e.reserved, 0xDEADBEEFu);
    }
}

TEST_F(FileSystemTest, BadArchivesAreNotMounted)
{
    TreeFileBuilder b;
    b.Add("a", std::string("a"));
    b.Add("b", std::string("b"));
    std::vector<uint8_t> good = b.Build();
    // The count 0x0FFFFFFF asks for a directory of nearly 4 GB, but just four bytes follow it.
    std::vector<uint8_t> hugeCount = {0xFF, 0xFF, 0xFF, 0x0F, 0, 0, 0, 0};
    // The cut falls in the middle of the second entry, 28 bytes into a directory that ends at 36.
    std::vector<uint8_t> shortDirectory(good.begin(), good.begin() + 4 + 16 + 8);
    // Two bytes cannot even hold the count.
    std::vector<uint8_t> noCount = {1, 0};
    struct Case {
        const char* file;
        const std::vector<uint8_t>* bytes;
    } cases[] = {{"huge.tre", &hugeCount}, {"short.tre", &shortDirectory}, {"nocount.tre", &noCount},
                 {"missing.tre", nullptr}};
    FileSystem fs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string path = c.bytes ? m_dir.Write(c.file, *c.bytes) : m_dir / c.file;
        m_headless->ClearStdout();
        // The directory is read with and without a window, and both ways have to refuse the
        // archive with the same lines.
        for (int readAhead : {0, 64}) {
            m_headless->ClearStdout();
            EXPECT_FALSE(fs.Mount(path.c_str(), readAhead));
            EXPECT_EQ(Log(), "MOUNT: Using Treefile " + path + ".\nMOUNT: Cannot read Treefile " + path + ".\n");
        }
    }
    EXPECT_EQ(fs.MountedCount(), 0u);
    // Start-up goes on: a good archive mounts after them.
    ASSERT_TRUE(fs.Mount(m_dir.Write("good.tre", good).c_str(), 64));
    EXPECT_EQ(ReadAll("b"), "b");
    // An empty archive is a valid one.
    EXPECT_TRUE(fs.Mount(m_dir.Write("empty.tre", std::vector<uint8_t>(4, 0)).c_str(), 0));
}

TEST_F(FileSystemTest, WritesGoToTheLooseFile)
{
    // A member named like a loose file: reading finds the member, changing
    // must find the loose file and leave the archive alone.
    std::string loose = m_dir / "Save.dat";
    TreeFileBuilder b;
    // The member carries the full path of the loose file as its name, so one name fits both.
    b.Add(loose, std::string("archived"));
    std::string tre = Archive("s.tre", b);
    std::vector<uint8_t> archiveBytes = TestSupport::ReadWholeFile(tre);
    FileSystem fs;
    ASSERT_TRUE(fs.Mount(tre.c_str(), 0));
    struct {
        const char* mode;
        const char* data;
        const char* after;
    } cases[] = {{"wb", "new", "new"}, {"ab", "more", "newmore"}, {"r+b", "N", "Newmore"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        FileHandleRef f = g_fileHooks.Open(loose.c_str(), c.mode);
        ASSERT_NE(f, nullptr);
        int32_t n = int32_t(std::strlen(c.data));
        EXPECT_EQ(g_fileHooks.Write(f, c.data, n), n);
        EXPECT_EQ(g_fileHooks.Flush(f), 0);
        g_fileHooks.Close(f);
        std::vector<uint8_t> disk = TestSupport::ReadWholeFile(loose);
        EXPECT_EQ(std::string(disk.begin(), disk.end()), c.after);
    }
    EXPECT_EQ(TestSupport::ReadWholeFile(tre), archiveBytes);
    // Opening for reading still prefers the member, even though the loose file now exists and
    // differs.
    EXPECT_EQ(ReadAll(loose), "archived");
}

TEST_F(FileSystemTest, ShutdownReportsWhatIsLeft)
{
    TreeFileBuilder b;
    b.Add("left.txt", std::string("x"));
    std::string tre = Archive("left.tre", b);
    // Taken before the FileSystem exists, so it holds the hooks, CountingRead included, that the
    // destructor has to put back.
    FileHooks saved = g_fileHooks;
    {
        FileSystem fs;
        EXPECT_EQ(FileSystem::Current(), &fs);
        ASSERT_TRUE(fs.Mount(tre.c_str(), 16));
        // The handle is not kept or closed, so it is still open when the block ends.
        ASSERT_NE(g_fileHooks.Open("Left.txt", "rb"), nullptr);
        m_headless->ClearStdout();
    }
    // The open file is reported under the spelling it was opened with, and before the archive it
    // belongs to.
    EXPECT_EQ(Log(), "File [Left.txt] still open on exit.\nTreeFile [" + tre + "] still mounted on exit.\n");
    EXPECT_EQ(FileSystem::Current(), nullptr);
    EXPECT_EQ(std::memcmp(&g_fileHooks, &saved, sizeof saved), 0);
}

TEST(TreeFile, FromMemoryFindsMembers)
{
    TreeFileBuilder b;
    // The builder normalises names when it adds them, so this member is found in lower case below.
    b.Add("Anim\\Walk.anm", std::string("walk"));
    b.Add("anim\\run.anm", std::string("run!"));
    std::vector<uint8_t> bytes = b.Build();
    TreeFile tree;
    ASSERT_TRUE(tree.FromMemory(bytes.data(), bytes.size()));
    EXPECT_STREQ(tree.GetName().CStr(), "Unnamed Memory Buffer");
    int32_t index = tree.Find("anim\\walk.anm");
    ASSERT_GE(index, 0);
    EXPECT_EQ(std::string(static_cast<const char*>(tree.MemberData(index)), tree.Entry(index).size), "walk");
    EXPECT_EQ(tree.Find("Anim\\Walk.anm"), -1);  // the caller normalises
    EXPECT_EQ(tree.Find("anim\\jump.anm"), -1);
    // A block cut inside the directory is refused; one cut in the data
    // keeps the directory but not the member.
    EXPECT_FALSE(tree.FromMemory(bytes.data(), 20));
    // The same object is loaded again after a refusal, so a failed call must not keep it from
    // being used.
    ASSERT_TRUE(tree.FromMemory(bytes.data(), bytes.size() - 2));
    index = tree.Find("anim\\run.anm");
    int32_t walk = tree.Find("anim\\walk.anm");
    // The two missing bytes belong to whichever member was laid out last, so the check accepts
    // either one as lost.
    EXPECT_TRUE(tree.MemberData(index) == nullptr || tree.MemberData(walk) == nullptr);
    EXPECT_FALSE(tree.FromMemory(nullptr, 0));
}

} // namespace
