/*
 * Runs SaveDevice on a real temporary folder with a clock that moves by one frame per tick, so
 * waits of seconds cost no real time. A test mounts, starts one request and ticks until PollResult
 * hands over its outcome; a finished result blocks further requests until it is collected. Failing
 * disks are imitated by swapping the global file and folder hooks for the length of one write. The
 * checks look at three things together: the result and error code, the bytes left in the folder,
 * and the lines printed to the captured standard output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "App/Save/SaveDevice.h"
#include "App/Save/SaveFixture.h"
#include "App/Save/SaveFolderHooks.h"
#include "Engine/Core/Files/FileHooks.h"
#include "tools/SaveSlotWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A file layer whose chosen step fails as a full or read-only disk makes it
// fail: the default hooks, but for the one that is armed.
struct FaultyFiles {
    // The file steps are reached through g_fileHooks and the three folder steps through
    // g_saveFolderHooks, which is why Install swaps both tables. With kNone armed, each call goes
    // on to the saved hooks.
    enum Step { kNone, kFolder, kOpen, kWrite, kFlush, kSync, kClose, kRename, kFolderSync };
    static inline Step armed = kNone;
    static inline int error = 0;
    // The hooks are plain functions with no argument for an object, so what they need to know is
    // kept in static members. One fault can be armed at a time.
    static inline FileHooks saved{};
    static inline SaveFolderHooks savedFolders{};

    // Whether the step fails now (errno set as the failing call sets it).
    static bool Fails(Step step)
    {
        if (armed != step)
            return false;
        errno = error;
        return true;
    }
    static BOOL MakeFolder(const char* folder) { return Fails(kFolder) ? FALSE : savedFolders.MakeFolder(folder); }
    static BOOL Rename(const char* from, const char* to) { return Fails(kRename) ? FALSE : savedFolders.Rename(from, to); }
    static BOOL SyncFolder(const char* folder) { return Fails(kFolderSync) ? FALSE : savedFolders.SyncFolder(folder); }
    static FileHandleRef Open(const char* name, const char* mode)
    {
        // Opens for writing can fail here; an open for reading goes through untouched, and since
        // the mode is tested first, errno is not changed for it.
        return mode[0] == 'w' && Fails(kOpen) ? nullptr : saved.Open(name, mode);
    }
    static int32_t Write(FileHandleRef file, const void* data, int32_t count)
    {
        if (armed != kWrite)
            return saved.Write(file, data, count);
        // A full disk takes part of the data: of 250 bytes 125 really reach the file and 125 is
        // returned as the short count. The real write comes before Fails, so that it cannot
        // overwrite the errno the caller is about to read.
        saved.Write(file, data, count / 2);
        Fails(kWrite);
        return count / 2;
    }
    static int Flush(FileHandleRef file) { return Fails(kFlush) ? -1 : saved.Flush(file); }
    static int Sync(FileHandleRef file) { return Fails(kSync) ? -1 : saved.Sync(file); }
    static int Close(FileHandleRef file)
    {
        // The file is really closed even when the close is to report a failure, so no handle stays
        // open in the test process. Fails runs last for the same reason as in Write: its errno has
        // to be the one left standing.
        const int closed = saved.Close(file);
        return Fails(kClose) ? -1 : closed;
    }
    static void Install(Step step, int code)
    {
        armed = step;
        error = code;
        // The current hooks have to be saved before they are replaced. A second Install without a
        // Remove between them would save the functions of this struct as the defaults, and Open
        // would then call itself without end.
        saved = g_fileHooks;
        FileHooks::Set(Open, Close, saved.Read, Write, Flush, saved.Seek, saved.Tell, saved.Eof, saved.Length,
                       saved.LoadWithCallback, saved.Service, saved.Resolve, saved.Exists);
        // Set has no parameter for the sync hook, so it is put in by a call of its own.
        FileHooks::SetSync(Sync);
        savedFolders = g_saveFolderHooks;
        g_saveFolderHooks = {MakeFolder, Rename, SyncFolder};
    }
    static void Remove()
    {
        armed = kNone;
        // The whole table is copied back, the sync hook with it, so nothing of the fault is left
        // for the reads and checks that follow.
        g_fileHooks = saved;
        g_saveFolderHooks = savedFolders;
    }
};

class SaveDeviceTest : public SaveFixture {
protected:
    // Mounts and waits for the scan.
    void MountNow()
    {
        // Mount returns 0 when the request is accepted; the outcome of the scan comes later, and 1
        // means success. A failed ASSERT in here leaves this helper, not the test that called it,
        // which then goes on.
        ASSERT_EQ(SaveDevice::Mount(0), 0);
        int result = 0, error = 0;
        ASSERT_TRUE(TickToResult(&result, &error));
        ASSERT_EQ(result, 1);
    }
    // A write of the slot of area 0 whose step fails with the code; false
    // when it does not end.
    bool WriteFailing(FaultyFiles::Step step, int code, int slot, Bytes& buffer, int* result, int* error)
    {
        FaultyFiles::Install(step, code);
        // A refused request is not ticked at all, because the && stops there. In either case the
        // hooks are put back before returning, so the caller examines the folder through the
        // default file layer.
        const bool ended = SaveDevice::RequestWrite(0, slot, buffer.data(), "") == 0 && TickToResult(result, error);
        FaultyFiles::Remove();
        return ended;
    }
};

TEST_F(SaveDeviceTest, OpenBuildsTheFolderAndAreas)
{
    SaveDevice* d = SaveDevice::Get();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsOpen());
    EXPECT_FALSE(d->IsMounted());
    EXPECT_TRUE(d->Idle());
    // The device keeps its folder with backslashes and a closing one, while SaveFolder gives the
    // same place with slashes and no closing one.
    EXPECT_EQ(std::string(d->Area(0).folder), install.Path() + "\\save\\");
    EXPECT_STREQ(d->Area(0).name, "Save Game");
    EXPECT_STREQ(d->Area(1).name, "Single Player Options");
    // There are two areas; asking for the size of a third gives 0 rather than an error code.
    EXPECT_EQ(SaveDevice::GetSlotSize(0), 250);
    EXPECT_EQ(SaveDevice::GetSlotSize(1), 100);
    EXPECT_EQ(SaveDevice::GetSlotSize(2), 0);
    char name[32];
    // Slots count from 0 and file names from 1, so slot 3 is "Save Game 4". The area with a single
    // slot uses its name without a number.
    ASSERT_TRUE(d->Area(0).SlotFileName(3, name, sizeof name));
    EXPECT_STREQ(name, "Save Game 4");
    ASSERT_TRUE(d->Area(1).SlotFileName(0, name, sizeof name));
    EXPECT_STREQ(name, "Single Player Options");
    EXPECT_FALSE(std::filesystem::exists(SaveFolder())) << "the first write makes the folder";
}

TEST_F(SaveDeviceTest, MountScansTheFolderCountingEveryEntryAndMatchingExactNames)
{
    // Five entries and the two of the folder itself make the 7 expected below. Three match a slot:
    // "Save Game 2", the folder "Save Game 3" and the options file. "Save Game 5" would be slot 4,
    // one past the last of the four slots, and "save game 1" differs in case.
    Put("Save Game 2", Bytes(250));
    Put("Save Game 5", Bytes(250));
    Put("save game 1", Bytes(250));
    Put("Single Player Options", Bytes(100));
    std::filesystem::create_directories(SaveFolder() + "/Save Game 3");
    headless->ClearStdout();

    // The mount state changes with the call itself, before any frame has run; what waits for the
    // frames is the scan and its result.
    EXPECT_EQ(SaveDevice::Mount(0), 0);
    SaveDevice* d = SaveDevice::Get();
    EXPECT_TRUE(d->IsMounted());
    EXPECT_EQ(d->CurrentRequest(), SaveDevice::REQUEST_MOUNT);
    EXPECT_EQ(SaveDevice::Mount(0), 2) << "mounted already";
    EXPECT_EQ(SaveDevice::Mount(0, 0), 2) << "the word after the device changes nothing";
    // Space, scan, space: three frames.
    int result = -1, error = -1, failed = -1;
    Frame();
    Frame();
    EXPECT_EQ(SaveDevice::PollResult(&failed, &result, &error), 0);
    Frame();
    // The answer is now 4, no longer 2: a result that has not been collected is tested before the
    // question whether the device is mounted. The read is turned away with the same code.
    EXPECT_EQ(SaveDevice::Mount(0), 4) << "a finished result waits";
    EXPECT_EQ(SaveDevice::RequestRead(0, 0, nullptr), 4);
    // Collecting hands the outcome over once and frees the device: the request is back to none,
    // and the next poll returns 0 because there is nothing more to fetch.
    ASSERT_EQ(SaveDevice::PollResult(&failed, &result, &error), 1);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(d->CurrentRequest(), SaveDevice::REQUEST_NONE);
    EXPECT_EQ(SaveDevice::PollResult(&failed, &result, &error), 0);

    EXPECT_EQ(d->FilesSeen(), 7) << ". and .. count too";
    EXPECT_EQ(SaveDevice::GetFreeFileEntries(), 4096 - 7);
    EXPECT_EQ(d->FilesMatched(), 3) << "a folder of a slot's name matches as a file does";
    // The scan prints entries in an order that ignores letter case, since "save game 1" comes
    // before "Save Game 2" here. The warning about a name follows directly after the line of its
    // entry. "Save Game 5" is numbered and listed too, though it belongs to no slot.
    EXPECT_EQ(headless->Stdout(), "savegame(1): .\nsavegame(2): ..\nsavegame(3): save game 1\n"
                                  "Save file '" + install.Path() + "/save/save game 1' is not the slot file \"Save "
                                  "Game 1\": the names differ in letter case, and the game lists, loads and saves "
                                  "that slot as \"Save Game 1\" only.\n"
                                  "savegame(4): Save Game 2\nsavegame(5): Save Game 3\nsavegame(6): Save Game 5\n"
                                  "savegame(7): Single Player Options\n");
    int count = 0;
    SaveSlot* records = nullptr;
    // The return value is the number of used slots, 2 here, while count is the number of slots the
    // area has, used or not. The records are indexed by slot, so the one for "Save Game 2" is at 1
    // and an unused slot keeps its place.
    EXPECT_EQ(SaveDevice::GetSlotInfo(0, &count, &records), 2);
    EXPECT_EQ(count, 4);
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(records[0].used, 0) << "letter case matters";
    EXPECT_EQ(records[1].used, 1);
    EXPECT_EQ(records[1].area, 0);
    EXPECT_EQ(records[1].slot, 1);
    EXPECT_STREQ(records[1].fileName, "Save Game 2");
    EXPECT_EQ(records[2].used, 1);
    EXPECT_EQ(SaveDevice::GetSlotInfo(1, &count, &records), 1);
    EXPECT_EQ(count, 1);
    EXPECT_STREQ(records[0].fileName, "Single Player Options");
    EXPECT_EQ(SaveDevice::GetSlotInfo(2, &count, &records), 0);
    EXPECT_EQ(records, nullptr);

    // The fixture's disk is 1 GB with half of it free. With 65536 blocks in 1 GB a block is 16384
    // bytes, and 512 MB divided by that gives the 32768 free ones.
    EXPECT_EQ(d->TotalBlocks(), 65536);
    EXPECT_EQ(d->FreeBlocks(), 32768);
    ASSERT_FALSE(headless->Disk().queries.empty());
    EXPECT_EQ(headless->Disk().queries.back(), SaveFolder() + "/") << "the save folder's file system";

    // 0 means that the device was mounted and now is not; 1 means that there was nothing to
    // unmount.
    EXPECT_EQ(SaveDevice::Unmount(), 0);
    EXPECT_EQ(SaveDevice::Unmount(), 1);
    EXPECT_EQ(SaveDevice::GetSlotInfo(0, &count, &records), 0) << "an unmount forgets the slots";
}

TEST_F(SaveDeviceTest, RequestsNeedAMountedDevice)
{
    Bytes data(288);
    EXPECT_EQ(SaveDevice::RequestWrite(0, 0, data.data(), "label"), 1);
    EXPECT_EQ(SaveDevice::RequestRead(0, 0, data.data()), 1);
    EXPECT_EQ(SaveDevice::RequestDelete(0, 0), 1);
    int blocks = -1;
    // Without a mount the answer is 1, and the count is still written: it goes from -1 to 0. With
    // the last argument set, the count is worked out all the same and 14 is returned, so a caller
    // has to read the two values together.
    EXPECT_EQ(SaveDevice::GetBlocksNeeded(0, &blocks, 0), 1);
    EXPECT_EQ(blocks, 0);
    EXPECT_EQ(SaveDevice::GetBlocksNeeded(0, &blocks, 1), 14) << "the flag asks anyway";
    EXPECT_EQ(blocks, 1);
    MountNow();
    // The slots of 250 and 100 bytes both fit well within one block of 16384 bytes, so each area
    // rounds up to 1.
    EXPECT_EQ(SaveDevice::GetBlocksNeeded(0, &blocks, 0), 0);
    EXPECT_EQ(SaveDevice::GetBlocksNeeded(1, &blocks, 0), 0);
    EXPECT_EQ(blocks, 1) << "both areas need one block";
}

TEST_F(SaveDeviceTest, WritesTheSlotSizeAndFinishesAfterThreeSecondsReadsAfterTwo)
{
    MountNow();
    // The buffer is 38 bytes longer than the slot, so a transfer that ran past the slot's size
    // would show. The pattern steps by 3, which is odd, so the first 256 values all differ and a
    // shifted or swapped byte cannot go unnoticed.
    Bytes buffer(250 + 38);
    for (size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = uint8_t(i * 3 + 1);
    double start = Now();
    ASSERT_EQ(SaveDevice::RequestWrite(0, 2, buffer.data(), "label"), 0);
    EXPECT_FALSE(SaveDevice::Get()->Idle());
    int result = 0, error = 0;
    ASSERT_TRUE(TickToResult(&result, &error));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(error, 0);
    double took = Now() - start;
    // The upper bound allows three frames on top of the three seconds, 0.05 s in all. The clock
    // moves in Frame alone, so this is exact and does not depend on how fast the machine is.
    EXPECT_GT(took, 3.0);
    EXPECT_LT(took, 3.0 + 3 * kFrame);
    EXPECT_EQ(TestSupport::ReadWholeFile(SlotPath("Save Game 3")), Bytes(buffer.begin(), buffer.begin() + 250));
    EXPECT_EQ(SaveDevice::Get()->Slot(0, 2).used, 1) << "a written slot is used";

    // The source has 250 * 3 + 1 = 751, that is 0xEF, at index 250. The fill of 0xEE differs from
    // it, so the check on back[250] would catch one byte too many.
    Bytes back(250 + 38, 0xEE);
    start = Now();
    ASSERT_EQ(SaveDevice::RequestRead(0, 2, back.data()), 0);
    ASSERT_TRUE(TickToResult(&result, &error));
    EXPECT_EQ(result, 1);
    took = Now() - start;
    EXPECT_GT(took, 2.0);
    EXPECT_LT(took, 2.0 + 3 * kFrame);
    EXPECT_EQ(Bytes(back.begin(), back.begin() + 250), Bytes(buffer.begin(), buffer.begin() + 250));
    EXPECT_EQ(back[250], 0xEE) << "only the slot's size moves";
}

TEST_F(SaveDeviceTest, FileErrorsFinishWithTheirCodes)
{
    MountNow();
    Bytes buffer(288);
    int result = -1, error = -1;
    // Bad areas and slots are not refused by the call: the request is accepted with 0, and the
    // error comes with the result. A read that fails gives 20 and a write that fails gives 19,
    // whatever the cause was.
    struct Case {
        const char* what;
        int request; // 0 read, 1 write
        int area;
        int slot;
        int error;
    } cases[] = {
        {"a missing slot file", 0, 0, 0, 20},
        {"a short slot file", 0, 0, 1, 20},
        {"a slot beyond the area's count", 0, 1, 1, 20},
        {"an area that does not exist", 1, 5, 0, 19},
        {"a write where a folder has the slot's name", 1, 0, 3, 19},
    };
    // The short file and the folder appear after the scan, so the slot records know nothing of
    // them. The errors have to come from the request's own work on the disk.
    Put("Save Game 2", Bytes(100));
    std::filesystem::create_directories(SaveFolder() + "/Save Game 4");
    for (const Case& c : cases) {
        ASSERT_EQ(c.request ? SaveDevice::RequestWrite(c.area, c.slot, buffer.data(), "")
                            : SaveDevice::RequestRead(c.area, c.slot, buffer.data()),
                  0)
            << c.what;
        ASSERT_TRUE(TickToResult(&result, &error)) << c.what;
        EXPECT_EQ(result, 0) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
    // A save folder that cannot be made: a file stands in its place.
    std::filesystem::remove_all(SaveFolder());
    install.Write("save", Bytes{1});
    ASSERT_EQ(SaveDevice::RequestWrite(0, 0, buffer.data(), ""), 0);
    ASSERT_TRUE(TickToResult(&result, &error));
    EXPECT_EQ(error, 19);
}

// A game that goes while a write runs takes its file layer with it: the
// request ends at once as failed, its file closed, and nothing is left to
// close later.
TEST_F(SaveDeviceTest, ACancelledWriteEndsFailedWithItsFileClosed)
{
    MountNow();
    Bytes buffer(288, 7);
    ASSERT_EQ(SaveDevice::RequestWrite(0, 1, buffer.data(), "label"), 0);
    // Thirty frames are half a second, far short of the three seconds a write takes, so the
    // request is still running when it is cancelled.
    for (int i = 0; i < 30; ++i)
        Frame();
    ASSERT_FALSE(SaveDevice::Get()->Idle());
    SaveDevice::CancelRequest();
    int failed = 0, result = -1, error = 0;
    // Cancelling does not swallow the outcome. It leaves a failed result with the code of a write
    // error, which has to be collected like any other before the device takes a new request.
    ASSERT_EQ(SaveDevice::PollResult(&failed, &result, &error), 1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(error, 19);
    SaveDevice::CancelRequest();  // nothing runs: nothing happens
    EXPECT_EQ(SaveDevice::PollResult(&failed, &result, &error), 0);
}

TEST_F(SaveDeviceTest, DeleteRemovesTheFileAfterThreeSeconds)
{
    Put("Save Game 1", Tools::SaveSlotFile(Bytes(250, 7), 250));
    Put("save game 2", Bytes(250));
    MountNow();
    double start = Now();
    ASSERT_EQ(SaveDevice::RequestDelete(0, 0), 0);
    // Two frames are enough for the file to go and for the slot to be marked unused. The rest of
    // the three seconds is a wait before the result is given, so the folder changes long before
    // the request ends.
    Frame();
    Frame();
    EXPECT_FALSE(std::filesystem::exists(SlotPath("Save Game 1")));
    EXPECT_EQ(SaveDevice::Get()->Slot(0, 0).used, 0);
    int result = 0, error = 0;
    ASSERT_TRUE(TickToResult(&result, &error));
    EXPECT_EQ(result, 1);
    EXPECT_GT(Now() - start, 3.0);
    // An absent file is deleted already; a file of another case is not the slot's.
    ASSERT_EQ(SaveDevice::RequestDelete(0, 1), 0);
    ASSERT_TRUE(TickToResult(&result, &error));
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(std::filesystem::exists(SlotPath("save game 2")));
    // What cannot be removed is an error.
    std::filesystem::create_directories(SaveFolder() + "/Save Game 3");
    // A folder with the slot's name is not removed as a file would be, so the delete ends with the
    // same code 19 as a failed write.
    ASSERT_EQ(SaveDevice::RequestDelete(0, 2), 0);
    ASSERT_TRUE(TickToResult(&result, &error));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(error, 19);
}

// A write over a save: the delete step before it keeps the old file (a
// replace), the write puts the new one in place whole, and the folder holds
// no temporary file afterwards.
TEST_F(SaveDeviceTest, AReplaceKeepsTheFileUntilTheWriteRenamesTheNewOneOverIt)
{
    const Bytes old = Tools::SaveSlotFile(Bytes(250, 7), 250);
    Put("Save Game 1", old);
    MountNow();
    // A replace goes through the same steps of request, ticks and result as a delete. It differs
    // in what it leaves: the file and the slot's used mark both stay, so the slot is never shown
    // as empty between the old save and the new one.
    ASSERT_EQ(SaveDevice::RequestReplace(0, 0), 0);
    int result = 0, error = 0;
    ASSERT_TRUE(TickToResult(&result, &error));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(TestSupport::ReadWholeFile(SlotPath("Save Game 1")), old);
    EXPECT_EQ(SaveDevice::Get()->Slot(0, 0).used, 1) << "the slot still holds its save";
    Bytes buffer(288, 9);
    // The device writes the buffer as it is and adds no header or checksum, so the file becomes
    // 250 nines although the old one was a complete slot file.
    ASSERT_EQ(SaveDevice::RequestWrite(0, 0, buffer.data(), ""), 0);
    ASSERT_TRUE(TickToResult(&result, &error));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(TestSupport::ReadWholeFile(SlotPath("Save Game 1")), Bytes(250, 9));
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SaveFolder()))
        entries += entry.path().filename() == "Save Game 1" ? 0 : 1;
    EXPECT_EQ(entries, 0) << "no temporary file stays";
}

// Every step of a write that fails (a full disk at the write, the flush, the
// sync or the close; a read-only folder at the open) fails the request,
// keeps the old file byte for byte, removes the temporary file and names
// the file, the step and the reason in one line.
TEST_F(SaveDeviceTest, EachFailedWriteStepKeepsTheOldFileAndNamesIt)
{
    // A step fails with the code given and the line has to carry that code's text, so two codes at
    // the same step prove that the reason is not fixed. The sync of the folder is missing from
    // this list because by then the new file is in place; it has a test of its own below.
    struct Case {
        FaultyFiles::Step step;
        int error;
        const char* line;
    } cases[] = {
        {FaultyFiles::kFolder, EACCES, "the save folder '*/save/' could not be made: Permission denied; it keeps what it held."},
        {FaultyFiles::kFolder, EROFS, "the save folder '*/save/' could not be made: Read-only file system; it keeps what it held."},
        {FaultyFiles::kOpen, EACCES, "the save folder '*/save/' takes no new file: Permission denied; it keeps what it held."},
        {FaultyFiles::kOpen, EROFS, "the save folder '*/save/' takes no new file: Read-only file system; it keeps what it held."},
        {FaultyFiles::kWrite, ENOSPC, "writing it failed: No space left on device; it keeps what it held."},
        {FaultyFiles::kFlush, ENOSPC, "flushing it failed: No space left on device; it keeps what it held."},
        {FaultyFiles::kSync, EIO, "syncing it to the disk failed: Input/output error; it keeps what it held."},
        {FaultyFiles::kClose, ENOSPC, "closing it failed: No space left on device; it keeps what it held."},
        {FaultyFiles::kRename, EACCES, "renaming '*/save/Save Game 2.tmp' over it failed: Permission denied; it keeps what it held."},
    };
    const Bytes old = Tools::SaveSlotFile(Bytes(250, 7), 250);
    // One old file serves all the cases, since a failed write must not change it; damage done by
    // one case would also show in those after it. Putting it there makes the folder exist, so the
    // two folder cases show that the step for making it runs at each write, not just at the first.
    Put("Save Game 2", old);
    MountNow();
    Bytes buffer(288, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        headless->ClearStdout();
        int result = -1, error = -1;
        // Slot 1 is "Save Game 2", the file put in place above.
        ASSERT_TRUE(WriteFailing(c.step, c.error, 1, buffer, &result, &error));
        EXPECT_EQ(result, 0);
        EXPECT_EQ(error, 19);
        EXPECT_EQ(TestSupport::ReadWholeFile(SlotPath("Save Game 2")), old);
        EXPECT_FALSE(std::filesystem::exists(SlotPath("Save Game 2.tmp")));
        const std::string out = headless->Stdout();
        // A search backwards from position 0 can match at the start alone, so this asks whether
        // the output begins with these words.
        EXPECT_EQ(out.rfind("Save file '", 0), 0u) << out;
        EXPECT_NE(out.find("Save Game 2' could not be written: "), std::string::npos) << out;
        // Paths as they are on disk: '*' stands for the install folder.
        std::string line = c.line;
        // Each pass replaces the leftmost '*' and the loop ends when none is left. That needs an
        // install path without a '*' of its own, or the loop would not end. The rename line is a
        // case where the path stands in the middle of a longer name.
        for (size_t at; (at = line.find('*')) != std::string::npos;)
            line.replace(at, 1, install.Path());
        EXPECT_NE(out.find(line), std::string::npos) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }
}

// A game folder that takes no save folder: the line gives the reason the
// folder could not be made, not that of looking it up for the line.
TEST_F(SaveDeviceTest, AGameFolderThatTakesNoSaveFolderSaysWhy)
{
    MountNow();
    Bytes buffer(288, 1);
    // Nothing is put into the folder in this test, so it does not exist. Each pass fails before it
    // could be made, and the second code therefore starts from the same state as the first.
    for (int code : {EROFS, EACCES}) {
        SCOPED_TRACE(code);
        headless->ClearStdout();
        int result = -1, error = -1;
        ASSERT_TRUE(WriteFailing(FaultyFiles::kFolder, code, 1, buffer, &result, &error));
        EXPECT_EQ(error, 19);
        EXPECT_FALSE(std::filesystem::exists(SaveFolder()));
        EXPECT_EQ(headless->Stdout(), "Save file '" + install.Path() + "/save/Save Game 2' could not be written: "
                                      "the save folder '" + install.Path() + "/save/' could not be made: " +
                                      std::strerror(code) + "; it keeps what it held.\n");
    }
}

// The rename and the folder's sync are steps of their own: a folder that
// cannot be synced after the new file is in place leaves a written save,
// the slot used, and a line that says what a power cut may still take.
TEST_F(SaveDeviceTest, AFolderSyncThatFailsAfterTheRenameLeavesAWrittenSave)
{
    MountNow();
    Bytes buffer(288, 5);
    headless->ClearStdout();
    int result = -1, error = -1;
    ASSERT_TRUE(WriteFailing(FaultyFiles::kFolderSync, EIO, 0, buffer, &result, &error));
    // This is the one failing step that ends in success, with result 1 and error 0. The data is
    // complete under its final name, and a caller told of a failure would wrongly believe that the
    // old state still stands.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(SaveDevice::Get()->Slot(0, 0).used, 1) << "the first save of the slot is there";
    EXPECT_EQ(TestSupport::ReadWholeFile(SlotPath("Save Game 1")), Bytes(250, 5));
    EXPECT_FALSE(std::filesystem::exists(SlotPath("Save Game 1.tmp")));
    EXPECT_EQ(headless->Stdout(), "Save file '" + install.Path() + "/save/Save Game 1' is written, but syncing the "
                                  "save folder '" + install.Path() + "/save/' failed: Input/output error; the save "
                                  "may not survive a power cut.\n");
}

// A file whose name is a slot's in another case (a copy from a disk that
// ignores case) is not the slot's: the scan says so once, the save is
// written under the slot's own name beside it, and the next scan and the
// read find that one.
TEST_F(SaveDeviceTest, ASlotFileInAnotherCaseIsToldOnceAndTheSaveGoesBesideIt)
{
    const Bytes copied = Tools::SaveSlotFile(Bytes(250, 7), 250);
    Put("save game 1", copied);
    headless->ClearStdout();
    MountNow();
    const std::string told = "Save file '" + install.Path() + "/save/save game 1' is not the slot file "
                             "\"Save Game 1\": the names differ in letter case, and the game lists, loads and "
                             "saves that slot as \"Save Game 1\" only.\n";
    // The line is searched for and not compared whole, because the scan's own list of entries is
    // in the output as well.
    EXPECT_NE(headless->Stdout().find(told), std::string::npos) << headless->Stdout();
    EXPECT_EQ(SaveDevice::Get()->Slot(0, 0).used, 0);
    Bytes buffer(288, 9);
    ASSERT_EQ(SaveDevice::RequestWrite(0, 0, buffer.data(), ""), 0);
    int result = -1, error = -1;
    ASSERT_TRUE(TickToResult(&result, &error));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(TestSupport::ReadWholeFile(SlotPath("Save Game 1")), Bytes(250, 9));
    EXPECT_EQ(TestSupport::ReadWholeFile(SlotPath("save game 1")), copied) << "the player's file stays";
    // The unmount forces a second scan while "save game 1" is still in the folder. The silence
    // that follows comes from the name having been told before, not from its being gone.
    SaveDevice::Unmount();
    headless->ClearStdout();
    MountNow();
    EXPECT_EQ(headless->Stdout().find("is not the slot file"), std::string::npos) << "told once a run";
    EXPECT_EQ(SaveDevice::Get()->Slot(0, 0).used, 1) << "the scan finds what the write wrote";
    Bytes back(288, 0);
    ASSERT_EQ(SaveDevice::RequestRead(0, 0, back.data()), 0);
    ASSERT_TRUE(TickToResult(&result, &error));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Bytes(back.begin(), back.begin() + 250), Bytes(250, 9));
}

// A folder where a slot's temporary file goes is no leftover of a write:
// one line in a run says what it is, and a save of that slot names it.
TEST_F(SaveDeviceTest, AFolderInTheTemporaryFilesPlaceIsToldOnceAsAFolder)
{
    std::filesystem::create_directories(SaveFolder() + "/Save Game 1.tmp");
    headless->ClearStdout();
    MountNow();
    SaveDevice::Unmount();
    MountNow();
    // The output covers two mounts, so a line printed at each scan would be in it twice.
    const std::string out = headless->Stdout();
    const std::string told = "Save file '" + install.Path() + "/save/Save Game 1.tmp' is a folder where a save of "
                             "\"Save Game 1\" puts its temporary file: it is left as it is, and that slot cannot "
                             "be saved while it is there.\n";
    EXPECT_NE(out.find(told), std::string::npos) << out;
    // The first and the last place where the words occur are the same, so they occur once.
    EXPECT_EQ(out.find("is a folder"), out.rfind("is a folder")) << "once a run:\n" << out;
    EXPECT_EQ(out.find("could not be removed"), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::is_directory(SlotPath("Save Game 1.tmp")));
    headless->ClearStdout();
    // The write goes by way of "Save Game 1.tmp", and the folder there makes the open fail. No
    // fault is armed in this test: the reason in the line comes from the real file system, and the
    // folder is still there afterwards.
    Bytes buffer(288, 1);
    ASSERT_EQ(SaveDevice::RequestWrite(0, 0, buffer.data(), ""), 0);
    int result = -1, error = -1;
    ASSERT_TRUE(TickToResult(&result, &error));
    EXPECT_EQ(error, 19);
    EXPECT_EQ(headless->Stdout(), "Save file '" + install.Path() + "/save/Save Game 1' could not be written: its "
                                  "temporary file '" + install.Path() + "/save/Save Game 1.tmp' could not be made: "
                                  "Is a directory; it keeps what it held.\n");
    EXPECT_TRUE(std::filesystem::is_directory(SlotPath("Save Game 1.tmp")));
}

// A temporary file a killed write left is removed when the folder is next
// mounted, and is no slot; other names are left alone.
TEST_F(SaveDeviceTest, AMountRemovesALeftoverTemporaryFile)
{
    // Two leftovers are tried, one with part of the data and one that is empty, and both have to
    // go. "Notes.tmp" has the same ending, but what stands before it is not a slot's name, so it
    // stays. Of the entries put here, "Save Game 1" is the one counted as a match.
    Put("Save Game 1", Tools::SaveSlotFile(Bytes(250, 7), 250));
    Put("Save Game 1.tmp", Bytes(100, 1));
    Put("Single Player Options.tmp", Bytes());
    Put("Notes.tmp", Bytes(3, 1));
    headless->ClearStdout();
    MountNow();
    EXPECT_FALSE(std::filesystem::exists(SlotPath("Save Game 1.tmp")));
    EXPECT_FALSE(std::filesystem::exists(SlotPath("Single Player Options.tmp")));
    EXPECT_TRUE(std::filesystem::exists(SlotPath("Notes.tmp")));
    EXPECT_EQ(SaveDevice::Get()->FilesMatched(), 1);
    const std::string out = headless->Stdout();
    EXPECT_NE(out.find("Save Game 1.tmp' was left unfinished by a write that never ended; it is removed."),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("savegame(3): Save Game 1.tmp"), std::string::npos) << out;
}

TEST_F(SaveDeviceTest, AFailedSpaceQueryKeepsTheLastFigures)
{
    MountNow();
    EXPECT_EQ(SaveDevice::GetFreeBlocks(), 32768);
    SaveDevice::Unmount();
    // The figures are read again at each mount, so the device has to be unmounted first for the
    // failing query to be tried. The mount itself still succeeds.
    headless->Disk().fails = true;
    MountNow();
    EXPECT_EQ(SaveDevice::GetFreeBlocks(), 32768);
    // 1 MB in blocks of 16384 bytes gives 64. With 100 bytes free, 1048476 are used, which is
    // 63.99 blocks and rounds down to 63, leaving 64 - 63 = 1 block free. Rounding the free bytes
    // down would have given 0.
    headless->Disk().Script(100, 1u << 20, 100);
    SaveDevice::Unmount();
    MountNow();
    EXPECT_EQ(SaveDevice::Get()->TotalBlocks(), 64);
    EXPECT_EQ(SaveDevice::GetFreeBlocks(), 1) << "100 bytes free: the used blocks round down, the free block is what is left";
    int blocks = 0;
    EXPECT_EQ(SaveDevice::GetBlocksNeeded(0, &blocks, 0), 0) << "one free block is enough for one";
    EXPECT_EQ(blocks, 1);
}

} // namespace
