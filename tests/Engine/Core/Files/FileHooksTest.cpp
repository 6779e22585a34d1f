/*
 * Checks the table of file functions, g_fileHooks, through which code opens, reads, writes, finds
 * and loads files. FileHooks::Set fills the whole table at once and puts the default in for each
 * null argument, so a test replaces one entry by passing null for the others. Load calls the
 * LoadWithCallback entry and returns what Collect received, after checking that the callback ran
 * exactly once. The table is global, so the fixture restores the defaults before and after each
 * test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/FileHooks.h"
#include "Platform/Files/PlatformFile.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Support/TempDir.h"

namespace {

using TestSupport::TempDir;

// What one load handed to its callback. The null flag separates "no buffer" from a buffer without
// bytes.
struct Delivery {
    int calls = 0;
    bool null = false;
    std::string bytes;
};

// The bytes are copied, so nothing of the buffer is used after the callback returns. A null buffer
// has to come with size 0.
void Collect(void* buffer, int32_t size, void* user)
{
    Delivery* d = static_cast<Delivery*>(user);
    ++d->calls;
    d->null = buffer == nullptr;
    if (buffer)
        d->bytes.assign(static_cast<const char*>(buffer), size_t(size));
    else
        EXPECT_EQ(size, 0);
}

Delivery Load(const std::string& name, int32_t offset, int32_t size)
{
    Delivery d;
    // The address of a local goes along as user data, so the load has to finish before it returns;
    // the count check below relies on that too.
    g_fileHooks.LoadWithCallback(name.c_str(), Collect, &d, offset, size);
    EXPECT_EQ(d.calls, 1);
    return d;
}

// A table whose entries are all different from the defaults.
FileHandleRef FakeOpen(const char*, const char*) { return nullptr; }
int FakeClose(FileHandleRef) { return 0; }
int32_t FakeRead(FileHandleRef, void*, int32_t) { return 0; }
int32_t FakeWrite(FileHandleRef, const void*, int32_t) { return 0; }
int FakeFlush(FileHandleRef) { return 0; }
int FakeSeek(FileHandleRef, int32_t, int) { return 0; }
int32_t FakeTell(FileHandleRef) { return 0; }
int FakeEof(FileHandleRef) { return 0; }
int32_t FakeLength(FileHandleRef) { return 0; }
// This one ignores its callback, so it serves only for comparing addresses and not for a load.
void FakeLoad(const char*, FileLoadCallback, void*, int32_t, int32_t) {}
void FakeService() {}
// Acts like an archive that holds every name: a size of -1 becomes the member's 5 bytes, a given
// size stays, and the offset moves by the member's place, 100.
int FakeResolve(const char** name, int32_t* size, int32_t* offset)
{
    *name = "archive.tre";
    if (*size == -1)
        *size = 5;
    *offset += 100;
    return 1;
}
int FakeExists(const char*) { return 0; }

class FileHooksTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::UseHeadless(); FileHooks::SetDefaults(); }
    void TearDown() override { FileHooks::SetDefaults(); }
};

TEST_F(FileHooksTest, SetGetAndDefaults)
{
    // A copy of the default table, against which the restored one is compared at the end.
    const FileHooks defaults = g_fileHooks;
    FileHooks::Set(FakeOpen, FakeClose, FakeRead, FakeWrite, FakeFlush, FakeSeek, FakeTell, FakeEof,
                   FakeLength, FakeLoad, FakeService, FakeResolve, FakeExists);
    // The entries start as null, so one that Get does not fill in fails its comparison.
    FileHooks got{};
    FileHooks::Get(&got.Open, &got.Close, &got.Read, &got.Write, &got.Flush, &got.Seek, &got.Tell, &got.Eof,
                   &got.Length, &got.LoadWithCallback, &got.Service, &got.Resolve, &got.Exists);
    EXPECT_EQ(got.Open, FakeOpen);
    EXPECT_EQ(got.Close, FakeClose);
    EXPECT_EQ(got.Read, FakeRead);
    EXPECT_EQ(got.Write, FakeWrite);
    EXPECT_EQ(got.Flush, FakeFlush);
    EXPECT_EQ(got.Seek, FakeSeek);
    EXPECT_EQ(got.Tell, FakeTell);
    EXPECT_EQ(got.Eof, FakeEof);
    EXPECT_EQ(got.Length, FakeLength);
    EXPECT_EQ(got.LoadWithCallback, FakeLoad);
    EXPECT_EQ(got.Service, FakeService);
    EXPECT_EQ(got.Resolve, FakeResolve);
    EXPECT_EQ(got.Exists, FakeExists);

    FileHooks::Set(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr);
    // The comparison covers the whole table, so a single entry not put back is enough to fail.
    EXPECT_EQ(std::memcmp(&g_fileHooks, &defaults, sizeof defaults), 0);
    EXPECT_EQ(g_fileHooks.LoadWithCallback, FileHooks::DefaultLoadWithCallback);
    EXPECT_EQ(g_fileHooks.Exists, FileHooks::DefaultExists);
}

void CapturedLog(const char*) {}

TEST_F(FileHooksTest, SetDefaultsPutsTheTextOutputBack)
{
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    SetTextOutput(CapturedLog, nullptr);
    // Only Open is replaced, together with the log output set above, to show that one SetDefaults
    // call undoes both.
    FileHooks::Set(FakeOpen, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr);
    FileHooks::SetDefaults();
    EXPECT_NE(g_fileHooks.Open, FakeOpen);
    LogPrintf("%s", "back on stdout\n");
    EXPECT_EQ(h.Stdout(), "back on stdout\n");
}

TEST_F(FileHooksTest, DefaultResolveChangesNothing)
{
    const char* name = "data\\x.txt";
    const char* before = name;
    // -1 asks for everything up to the end, and 7 is a value that a reset to zero would change.
    int32_t size = -1, offset = 7;
    EXPECT_EQ(g_fileHooks.Resolve(&name, &size, &offset), 0);
    EXPECT_EQ(name, before);
    EXPECT_EQ(size, -1);
    EXPECT_EQ(offset, 7);
}

TEST_F(FileHooksTest, ExistsAsksResolveFirstThenOpens)
{
    TempDir dir;
    std::string loose = dir.Write("Loose.txt", std::string("x"));
    EXPECT_EQ(g_fileHooks.Exists(loose.c_str()), 1);
    EXPECT_EQ(g_fileHooks.Exists((dir / "missing.txt").c_str()), 0);
    // A name that an archive holds exists without any loose file.
    FileHooks::Set(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, FakeResolve, nullptr);
    // The file is still missing on disk; the 1 returned by FakeResolve alone makes it exist.
    EXPECT_EQ(g_fileHooks.Exists((dir / "missing.txt").c_str()), 1);
}

TEST_F(FileHooksTest, LoadWithCallbackDeliversTheRangeOnce)
{
    TempDir dir;
    std::string path = dir.Write("ten.bin", std::string("0123456789"));
    std::string empty = dir.Write("empty.bin", std::string());
    struct Case {
        int32_t offset, size;
        const char* expected;  // null: a null buffer and 0
    } cases[] = {
        {0, -1, "0123456789"},
        {3, -1, "3456789"},
        {2, 4, "2345"},
        {8, 5, "89\0\0\0"},  // the size asked for, the part past the end zeros
        {-4, 3, "012"},       // offset clamped to the start
        {10, -1, nullptr},    // nothing left
        {50, 2, "\0\0"},      // offset beyond the end: the size asked for, all zeros
        {50, -1, nullptr},    // ... and to the end of it is nothing
    };
    // Traced on the ten bytes: offset 8 with size 5 gives "89" and three zeros. Offset -4 with
    // size 3 starts at 0 and still gives three bytes, so the clamp does not shorten the size.
    // Offset 10 with size -1 leaves 0 bytes, hence a null buffer.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << "," << c.size);
        Delivery d = Load(path, c.offset, c.size);
        if (c.expected) {
            EXPECT_FALSE(d.null);
            // Wanted texts may contain zeros, so with a given size the length comes from that
            // size; strlen would stop after "89".
            EXPECT_EQ(d.bytes, std::string(c.expected, c.size < 0 ? std::strlen(c.expected) : size_t(c.size)));
        } else {
            EXPECT_TRUE(d.null);
        }
    }
    // A missing file and an empty one look alike to the callback: one call with a null buffer.
    EXPECT_TRUE(Load(dir / "missing.bin", 0, -1).null);
    EXPECT_TRUE(Load(empty, 0, -1).null);
}

// A file that claims 10 bytes but gives 4 on read.
int32_t ShortRead(FileHandleRef handle, void* destination, int32_t count)
{
    // The cap applies to each call, so a caller that repeated the read would get further bytes.
    return Platform::FileRead(static_cast<Platform::FileStream*>(handle), destination, count < 4 ? count : 4);
}
int32_t NoRead(FileHandleRef, void*, int32_t) { return 0; }

// The callback is given the size asked for, whatever the read returned; the
// bytes the read did not deliver are zeros.
TEST_F(FileHooksTest, ShortReadsCallBackWithTheRequestedSize)
{
    TempDir dir;
    std::string path = dir.Write("ten.bin", std::string("0123456789"));
    FileHooks::Set(nullptr, nullptr, ShortRead, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr);
    // Length still reports 10, so the buffer has ten bytes. The read is not repeated after its 4
    // bytes, which leaves six zeros.
    Delivery d = Load(path, 0, -1);
    EXPECT_FALSE(d.null);
    EXPECT_EQ(d.bytes, std::string("0123") + std::string(6, '\0'));
    // The read starts at offset 2 and gives "2345"; three of the seven bytes asked for stay zero.
    EXPECT_EQ(Load(path, 2, 7).bytes, std::string("2345") + std::string(3, '\0'));
    FileHooks::Set(nullptr, nullptr, NoRead, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr);
    d = Load(path, 0, -1);
    // Even a read that gives nothing yields a buffer, because the size was known beforehand.
    EXPECT_FALSE(d.null);
    EXPECT_EQ(d.bytes, std::string(10, '\0'));
}

TEST_F(FileHooksTest, ReadItemsCountsWholeItems)
{
    TempDir dir;
    std::string path = dir.Write("ten.bin", std::string("0123456789"));
    FileHandleRef f = g_fileHooks.Open(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    uint8_t buffer[64];
    // 16 items of 4 bytes just fit the buffer. The ten bytes in the file hold two whole items, and
    // the two bytes left over are not counted.
    EXPECT_EQ(FileReadItems(buffer, 4, 16, f), 2);
    EXPECT_NE(g_fileHooks.Eof(f), 0);
    EXPECT_EQ(g_fileHooks.Seek(f, 0, 0), 0);
    EXPECT_EQ(FileReadItems(buffer, 10, 1, f), 1);
    // An item size of zero gives 0 items.
    EXPECT_EQ(FileReadItems(buffer, 0, 1, f), 0);
    g_fileHooks.Close(f);
}

TEST_F(FileHooksTest, DefaultsWriteAndMeasureFiles)
{
    TempDir dir;
    std::string path = dir / "Out.bin";
    FileHandleRef f = g_fileHooks.Open(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(g_fileHooks.Write(f, "abcdef", 6), 6);
    EXPECT_EQ(g_fileHooks.Flush(f), 0);
    EXPECT_EQ(g_fileHooks.Length(f), 6);
    // Asking for the length leaves the position where the last write ended.
    EXPECT_EQ(g_fileHooks.Tell(f), 6);
    g_fileHooks.Close(f);
    // The file was created as "Out.bin", so opening must find it in another case even on a file
    // system that tells cases apart.
    f = g_fileHooks.Open((dir / "OUT.BIN").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(g_fileHooks.Seek(f, 2, 0), 0);
    // The length is that of the whole file, not of what is left after the seek to 2.
    EXPECT_EQ(g_fileHooks.Length(f), 6);
    g_fileHooks.Close(f);
}

} // namespace
