/*
 * Tests SaveJob, which turns one save, load, delete or check into a chain of SaveDevice requests:
 * it mounts, does the work, unmounts and then calls back once. RunJob supplies the frames that
 * move both along and stops when the callback has counted a completion. The tests compare the
 * status and the fields handed back, the time taken on the manual clock, the slot files byte for
 * byte and the lines printed about damaged ones. Slot files to compare with come from
 * Tools::SaveSlotFile, apart from one test that builds them by hand.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "App/Save/SaveJob.h"
#include "App/Save/SaveFixture.h"
#include "Engine/Core/Files/PathForMessage.h"
#include "tools/SaveSlotWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// What the last callback brought. The request is copied, so the tests can look at it after the
// callback has returned.
struct Completion {
    int calls = 0;
    SaveRequest request;
    double at = 0.0;
};

class SaveJobTest : public SaveFixture {
protected:
    // The callback is a plain function, so the fixture travels through the user pointer. Its two
    // checks run at each completion in the tests that use it, which makes the order of reset,
    // unmount and callback part of nearly every test here.
    static void Done(SaveRequest* request, void* user)
    {
        auto* self = static_cast<SaveJobTest*>(user);
        ++self->done.calls;
        self->done.request = *request;
        self->done.at = self->Now();
        EXPECT_FALSE(self->job.Busy()) << "the job is reset before its callback";
        EXPECT_FALSE(SaveDevice::Get()->IsMounted()) << "unmounted before completing";
    }

    // Runs frames until the job completes (at most twenty seconds); the time it took.
    double RunJob()
    {
        // The count is taken here, after the job was started. A job that completed inside its
        // Start call has already been counted, so RunJob would wait for a completion that never
        // comes; use it for jobs that are still running.
        double start = Now();
        int before = done.calls;
        for (int i = 0; i < 1200 && done.calls == before; ++i)
            Frame(&job);
        EXPECT_EQ(done.calls, before + 1);
        return done.at - start;
    }

    SaveRequest Request(int area, int slot, void* data = nullptr)
    {
        SaveRequest r;
        r.area = area;
        r.slot = slot;
        r.data = data;
        r.label = "Level 3";
        return r;
    }

    static Bytes Game(uint8_t seed)
    {
        Bytes data(250, 0);
        // 222 is 250 less the 28 bytes of the header. The slot file has no room for the last 28
        // bytes of the data, so a game that is to be saved has to have zeros there. The step of 13
        // is odd, so the 222 values all differ.
        for (size_t i = 0; i < 222; ++i)
            data[i] = uint8_t(seed + i * 13);
        return data;
    }

    SaveJob job;
    Completion done;
};

TEST_F(SaveJobTest, ChecksumAddsWordsAndSignedTrailingBytes)
{
    // The first four bytes are the little-endian word 1. The two that are left over are added one
    // by one as signed values: 0xFF is -1 and 0x80 is -128, so the sum of six bytes is the seed
    // plus 1 - 1 - 128.
    const uint8_t data[6] = {1, 0, 0, 0, 0xFF, 0x80};
    // With no data to add, the sum is the seed itself, which the later tests use to get at it.
    uint32_t seed = SaveJob::Checksum(nullptr, 0);
    EXPECT_EQ(SaveJob::Checksum(data, 4), seed + 1);
    EXPECT_EQ(SaveJob::Checksum(data, 6), seed + 1 - 1 - 128);
    EXPECT_EQ(seed, Tools::kSaveChecksumSeed);
    Bytes game = Game(9);
    EXPECT_EQ(SaveJob::Checksum(game.data(), 250), Tools::SaveChecksum(game));
}

TEST_F(SaveJobTest, AnEmptyFolder)
{
    // A start returns 1 when the job is taken, and the outcome comes with the callback.
    ASSERT_EQ(job.StartMount(Request(0, 0), &Done, this), 1);
    EXPECT_TRUE(job.Busy());
    RunJob();
    EXPECT_EQ(done.request.status, SAVE_OK);

    job.StartExistsCheck(Request(0, 1), &Done, this);
    RunJob();
    EXPECT_EQ(done.request.status, SAVE_NO_SAVE);
    EXPECT_EQ(done.request.usedSlots, 0);
    EXPECT_EQ(done.request.slotCount, 4);

    Bytes data(250, 0x5A);
    // Loading from an empty slot ends as SAVE_OK without a byte written to the buffer, so the
    // status alone does not tell a caller whether data was loaded. The exists check above does,
    // with SAVE_NO_SAVE.
    job.StartLoad(Request(0, 1, data.data()), &Done, this);
    RunJob();
    EXPECT_EQ(done.request.status, SAVE_OK);
    EXPECT_EQ(data, Bytes(250, 0x5A)) << "nothing to load leaves the data alone";
    EXPECT_FALSE(std::filesystem::exists(SaveFolder()));
}

// The game names area 2 for the multiplayer options, which the device does
// not have: every kind of job for it fails at once and leaves the other
// areas' files alone.
TEST_F(SaveJobTest, AJobForAnAreaTheDeviceLacksFailsAndTouchesNoOtherArea)
{
    // A real save is made first, so the test has a file that a job for the wrong area could
    // damage.
    Bytes kept = Game(5);
    ASSERT_EQ(job.StartSave(Request(0, 0, kept.data()), &Done, this), 1);
    RunJob();
    ASSERT_EQ(done.request.status, SAVE_OK);
    const Bytes before = TestSupport::ReadWholeFile(SlotPath("Save Game 1"));
    Bytes data(256, 0x33);
    struct Case {
        int (SaveJob::*start)(const SaveRequest&, SaveJobCallback, void*);
        int32_t status;
    };
    // A save reports that writing failed; the other five kinds, the delete among them, report a
    // failed read.
    const Case cases[] = {{&SaveJob::StartSave, SAVE_WRITE_FAILED},  {&SaveJob::StartLoad, SAVE_READ_FAILED},
                          {&SaveJob::StartDelete, SAVE_READ_FAILED}, {&SaveJob::StartSpaceCheck, SAVE_READ_FAILED},
                          {&SaveJob::StartMount, SAVE_READ_FAILED},  {&SaveJob::StartExistsCheck, SAVE_READ_FAILED}};
    for (const Case& c : cases) {
        int calls = done.calls;
        // There is no RunJob here: the callback runs inside the start call, before it returns. The
        // return value is still 1, so a caller has to be ready for its callback before the call
        // comes back.
        ASSERT_EQ((job.*c.start)(Request(2, 0, data.data()), &Done, this), 1);
        EXPECT_EQ(done.calls, calls + 1) << "completed at once";
        EXPECT_EQ(done.request.status, c.status);
    }
    EXPECT_EQ(data, Bytes(256, 0x33)) << "a load of it reads nothing";
    EXPECT_EQ(TestSupport::ReadWholeFile(SlotPath("Save Game 1")), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(SaveFolder()), std::filesystem::directory_iterator()), 1);
}

TEST_F(SaveJobTest, SaveWritesTheSlotFileByteExactAndLoadGivesTheDataBack)
{
    Bytes data = Game(3);
    double took = 0;
    // The slot is unused, so there is no delete step before the write. The mount's few frames and
    // the three seconds of the write make up the time.
    ASSERT_EQ(job.StartSave(Request(0, 2, data.data()), &Done, this), 1);
    took = RunJob();
    EXPECT_EQ(done.request.status, SAVE_OK);
    EXPECT_EQ(done.request.kind, 0) << "the caller's own field is handed back as it was";
    EXPECT_GT(took, 3.0);
    EXPECT_LT(took, 3.5);
    // Unlike the device, the job puts a header with the length and the checksum before the data,
    // so the file is not simply the caller's 250 bytes.
    EXPECT_EQ(TestSupport::ReadWholeFile(SlotPath("Save Game 3")), Tools::SaveSlotFile(data, 250));

    Bytes back(250, 0xEE);
    took = 0;
    job.StartLoad(Request(0, 2, back.data()), &Done, this);
    took = RunJob();
    EXPECT_EQ(done.request.status, SAVE_OK);
    EXPECT_EQ(back, data);
    EXPECT_GT(took, 2.0);
    EXPECT_LT(took, 2.5);

    job.StartExistsCheck(Request(0, 2), &Done, this);
    RunJob();
    EXPECT_EQ(done.request.status, SAVE_OK);
    job.StartExistsCheck(Request(0, 1), &Done, this);
    RunJob();
    EXPECT_EQ(done.request.status, SAVE_NO_SAVE) << "another slot of the area is used, not this one";

    // The options' area: one slot of 100 bytes under its own name.
    Bytes options(100, 0);
    // The slot keeps 100 - 28 = 72 bytes of data, so indexes 0 and 71 are the first and the last
    // byte that can be saved.
    options[0] = 1, options[71] = 2;
    job.StartSave(Request(1, 0, options.data()), &Done, this);
    RunJob();
    EXPECT_EQ(done.request.status, SAVE_OK);
    EXPECT_EQ(TestSupport::ReadWholeFile(SlotPath("Single Player Options")), Tools::SaveSlotFile(options, 100));
}

// The delete before the write replaces: at every frame of the six seconds
// the slot file is the old save or the new one, whole, so a kill at any
// moment loses neither; no temporary file is left.
TEST_F(SaveJobTest, SavingIntoAUsedSlotReplacesItAndTakesSixSeconds)
{
    const Bytes old = Tools::SaveSlotFile(Game(1), 250);
    Put("Save Game 1", old);
    Bytes data = Game(2);
    const Bytes fresh = Tools::SaveSlotFile(data, 250);
    job.StartSave(Request(0, 0, data.data()), &Done, this);
    const double start = Now();
    int oldFrames = 0, newFrames = 0;
    // RunJob is not used because the file has to be looked at after each single frame. The ternary
    // below counts how long each version was seen.
    for (int i = 0; i < 1200 && done.calls == 0; ++i) {
        Frame(&job);
        const Bytes now = TestSupport::ReadWholeFile(SlotPath("Save Game 1"));
        ASSERT_TRUE(now == old || now == fresh) << "frame " << i << ": " << now.size() << " bytes";
        (now == old ? oldFrames : newFrames) += 1;
    }
    ASSERT_EQ(done.calls, 1);
    const double took = done.at - start;
    EXPECT_EQ(done.request.status, SAVE_OK);
    EXPECT_GT(took, 6.0);
    EXPECT_LT(took, 6.5);
    // Three seconds are 180 frames. The old file stands for the mount, the delete step and the
    // first frames of the write, so for more than 180. The new one appears once the write has
    // renamed it into place, which is why its bound is the lower 170.
    EXPECT_GT(oldFrames, 180) << "the old file stands through the delete step";
    EXPECT_GT(newFrames, 170) << "the new one through the write's wait";
    EXPECT_EQ(TestSupport::ReadWholeFile(SlotPath("Save Game 1")), fresh);
    EXPECT_FALSE(std::filesystem::exists(SlotPath("Save Game 1.tmp")));
}

// A damaged file in the slot a save replaces is named before it goes.
TEST_F(SaveJobTest, ADamagedFileASaveReplacesIsNamed)
{
    Put("Single Player Options", Bytes(50, 3));
    Bytes options(100, 0);
    options[0] = 7;
    headless->ClearStdout();
    // The damage does not stop the save: the job prints its line and carries on with the replace,
    // and the status is SAVE_OK.
    job.StartSave(Request(1, 0, options.data()), &Done, this);
    RunJob();
    EXPECT_EQ(done.request.status, SAVE_OK);
    EXPECT_NE(headless->Stdout().find(
                  "Single Player Options' is damaged: it holds 50 bytes, not 100; the new save replaces it.\n"),
              std::string::npos)
        << headless->Stdout();
    EXPECT_EQ(TestSupport::ReadWholeFile(SlotPath("Single Player Options")), Tools::SaveSlotFile(options, 100));
}

// Slot files put together byte by byte: {length, checksum of the seed and
// the data's little-endian words, five reserved words}, then the data's
// first size - 28 bytes. The reserved words are not read.
TEST_F(SaveJobTest, ReadsAndWritesSlotFilesLaidOutByHand)
{
    const uint32_t seed = SaveJob::Checksum(nullptr, 0);
    // The options fill the 72 bytes the file can keep and leave the last 28 at zero. The step
    // makes two different contents from one function.
    auto options = [](uint8_t step) {
        Bytes data(100, 0);
        for (size_t i = 0; i < 72; ++i)
            data[i] = uint8_t(0x80 + step * i);
        return data;
    };
    // The sum runs over all 100 bytes, a multiple of four, so no bytes are left over for the
    // signed rule. The last 28 are zeros and add nothing, which is why they can be dropped from
    // the file without upsetting the checksum.
    auto file = [&](const Bytes& data, uint32_t reserved) {
        uint32_t sum = seed;
        for (size_t i = 0; i < data.size(); i += 4)
            sum += uint32_t(data[i]) | uint32_t(data[i + 1]) << 8 | uint32_t(data[i + 2]) << 16 |
                   uint32_t(data[i + 3]) << 24;
        Bytes out;
        // The seven words make the 28 bytes of the header, each with its low byte first. The
        // length is that of the whole data, 100, and not the 72 bytes that follow it. Header and
        // data together are again 100 bytes.
        for (uint32_t v : {uint32_t(data.size()), sum, reserved, reserved, reserved, reserved, reserved})
            for (int i = 0; i < 4; ++i)
                out.push_back(uint8_t(v >> (8 * i)));
        out.insert(out.end(), data.begin(), data.end() - 28);
        return out;
    };
    // The reserved words are filled with a value that is not zero, so a load that tested them
    // would fail here.
    Put("Single Player Options", file(options(3), 0xA5A5A5A5u));
    Bytes loaded(100, 0x33);
    job.StartLoad(Request(1, 0, loaded.data()), &Done, this);
    RunJob();
    EXPECT_EQ(done.request.status, SAVE_OK);
    EXPECT_EQ(loaded, options(3));

    Bytes saved = options(7);
    job.StartSave(Request(1, 0, saved.data()), &Done, this);
    RunJob();
    EXPECT_EQ(done.request.status, SAVE_OK);
    // A save writes the reserved words as zeros, whatever stood in the file it replaces.
    EXPECT_EQ(TestSupport::ReadWholeFile(SlotPath("Single Player Options")), file(saved, 0));
}

TEST_F(SaveJobTest, DamagedSlotFilesFailTheirTestAndLeaveTheDataAlone)
{
    Bytes good = Game(4);
    // Each file has the full 250 bytes, so the read succeeds and the job's own tests have to
    // refuse it. In the third, the checksum counts 28 ones at the end of the data that the file
    // has no room for, so the sum can never be met when it is read back.
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"a wrong checksum", Tools::SaveSlotFile(good, 250, 250, Tools::SaveChecksum(good) + 1)},
        {"a wrong length", Tools::SaveSlotFile(good, 250, 249, Tools::SaveChecksum(good))},
        {"a checksum over data the file cannot hold", Tools::SaveSlotFile(Bytes(250, 1), 250)},
    };
    for (const Case& c : cases) {
        Put("Save Game 4", c.file);
        Bytes data(250, 0x33);
        job.StartLoad(Request(0, 3, data.data()), &Done, this);
        RunJob();
        EXPECT_EQ(done.request.status, SAVE_DAMAGED) << c.what;
        EXPECT_EQ(data, Bytes(250, 0x33)) << c.what;
    }
    // With 40 bytes the device's read itself fails, and the job gets no data to test. That gives
    // SAVE_READ_FAILED and not SAVE_DAMAGED.
    Put("Save Game 4", Bytes(40, 0));
    Bytes data(250, 0x33);
    job.StartLoad(Request(0, 3, data.data()), &Done, this);
    RunJob();
    EXPECT_EQ(done.request.status, SAVE_READ_FAILED) << "a file shorter than its slot";
}

// A user's slot files get damaged (cut short, emptied, overwritten, zeroed,
// grown, their header or data changed): each gets one line naming the file
// and what is wrong when a space check finds it, which hands the slot back as
// damaged (used 2), and one when a load refuses it, which leaves the data
// alone.
TEST_F(SaveJobTest, EachDamagedSlotFileGetsALineAtTheSpaceCheckAndAtTheLoad)
{
    const Bytes good = Game(4);
    const Bytes intact = Tools::SaveSlotFile(good, 250);
    Bytes random(250);
    // A fixed start value gives the same bytes in each run. The top byte of x is taken because the
    // low bits of such a generator repeat after a few steps.
    uint32_t x = 99;
    for (uint8_t& b : random) {
        x = x * 1103515245u + 12345u;
        b = uint8_t(x >> 24);
    }
    // The first four bytes are where the header keeps its length, little-endian and signed.
    // Working the number out here lets the expected line name it.
    const int32_t randomLength = int32_t(uint32_t(random[0]) | uint32_t(random[1]) << 8 | uint32_t(random[2]) << 16
                                         | uint32_t(random[3]) << 24);
    // The first 250 bytes stay those of an intact file, so the size is the one thing wrong with
    // it.
    Bytes grown = intact;
    grown.resize(102400, 0x5C);
    struct Case {
        const char* what;
        Bytes file;
        int32_t loadStatus;
        std::string fault;
    };
    // The status follows from the size: files shorter than the slot fail in the read, and the
    // others are read and then refused as damaged. The text of the fault is the same at the space
    // check and at the load, and just the words before it differ.
    const Case cases[] = {
        {"cut short", Bytes(intact.begin(), intact.begin() + 125), SAVE_READ_FAILED,
         "it holds 125 bytes, not 250"},
        {"empty", Bytes(), SAVE_READ_FAILED, "it holds 0 bytes, not 250"},
        {"random bytes", random, SAVE_DAMAGED, "its header gives a length of " + std::to_string(randomLength) + ", not 250"},
        {"zeroed", Bytes(250, 0), SAVE_DAMAGED, "its header gives a length of 0, not 250"},
        {"100 KB", grown, SAVE_DAMAGED, "it holds 102400 bytes, not 250"},
        {"a wrong length", Tools::SaveSlotFile(good, 250, 249, Tools::SaveChecksum(good)), SAVE_DAMAGED,
         "its header gives a length of 249, not 250"},
        {"a wrong checksum", Tools::SaveSlotFile(good, 250, 250, Tools::SaveChecksum(good) + 1), SAVE_DAMAGED,
         "its checksum does not match its data"},
    };
    char path[512];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put("Save Game 4", c.file);
        ASSERT_TRUE(SaveDevice::GetSlotPath(0, 3, path, sizeof path));
        headless->ClearStdout();
        job.StartSpaceCheck(Request(0, 0), &Done, this);
        RunJob();
        // A damaged slot still counts as used, so it is not offered as an empty one.
        EXPECT_EQ(done.request.usedSlots, 1);
        EXPECT_EQ(done.request.slots[3].used, 2) << "handed back as damaged";
        // The line names the file as it is on disk: the path it prints opens.
        const std::string onDisk = PathForMessage(path).CStr();
        std::FILE* named = std::fopen(onDisk.c_str(), "rb");
        EXPECT_NE(named, nullptr) << onDisk;
        if (named)
            std::fclose(named);
        const std::string checked = headless->Stdout();
        EXPECT_NE(checked.find(std::string("Save file '") + onDisk + "' is damaged: " + c.fault + ".\n"),
                  std::string::npos)
            << checked;
        // The second search starts one character after the first match and has to find nothing.
        EXPECT_EQ(checked.find("Save file", checked.find("Save file") + 1), std::string::npos) << "one line";

        headless->ClearStdout();
        Bytes data(250, 0x33);
        job.StartLoad(Request(0, 3, data.data()), &Done, this);
        RunJob();
        EXPECT_EQ(done.request.status, c.loadStatus);
        EXPECT_EQ(data, Bytes(250, 0x33)) << "the data left alone";
        const std::string loaded = headless->Stdout();
        EXPECT_NE(loaded.find(std::string("Save file '") + onDisk + "' could not be loaded: " + c.fault + ".\n"),
                  std::string::npos)
            << loaded;
        EXPECT_EQ(loaded.find("Save file", loaded.find("Save file") + 1), std::string::npos) << "one line";
    }
    // An intact file: no line, used 1, loaded.
    Put("Save Game 4", intact);
    headless->ClearStdout();
    job.StartSpaceCheck(Request(0, 0), &Done, this);
    RunJob();
    EXPECT_EQ(done.request.slots[3].used, 1);
    Bytes data(250, 0x33);
    // The same slot that was refused in each case above now loads, so no earlier damage is
    // remembered.
    job.StartLoad(Request(0, 3, data.data()), &Done, this);
    RunJob();
    EXPECT_EQ(done.request.status, SAVE_OK);
    EXPECT_EQ(data, good);
    EXPECT_EQ(headless->Stdout().find("Save file"), std::string::npos);
}

TEST_F(SaveJobTest, ASaveThatNeedsItsLastBytesFailsWithoutTouchingTheSlot)
{
    Put("Save Game 1", Tools::SaveSlotFile(Game(1), 250));
    Bytes data = Game(5);
    // Index 249 lies in the last 28 bytes, beyond the 222 that the slot file keeps. One byte there
    // that is not zero is enough for the save to be refused, since it would be lost without a
    // word. The old file has to stay as it was.
    data[249] = 1;
    headless->ClearStdout();
    job.StartSave(Request(0, 0, data.data()), &Done, this);
    RunJob();
    EXPECT_EQ(done.request.status, SAVE_WRITE_FAILED);
    EXPECT_EQ(TestSupport::ReadWholeFile(SlotPath("Save Game 1")), Tools::SaveSlotFile(Game(1), 250));
    EXPECT_NE(headless->Stdout().find("Save Game 1' not written: the save needs 250 bytes, the slot file keeps 222."),
              std::string::npos)
        << headless->Stdout();
}

TEST_F(SaveJobTest, UnexpectedNamesMatchNoSlot)
{
    // Three names that come close: one number past the four slots, one in another letter case and
    // one with an ending added. Each holds a valid save, so the name alone is the reason it is not
    // found.
    Put("Save Game 5", Tools::SaveSlotFile(Game(1), 250));
    Put("save game 1", Tools::SaveSlotFile(Game(1), 250));
    Put("Save Game 1.bak", Tools::SaveSlotFile(Game(1), 250));
    job.StartExistsCheck(Request(0, 0), &Done, this);
    RunJob();
    EXPECT_EQ(done.request.status, SAVE_NO_SAVE);
    Bytes data(250, 9);
    job.StartLoad(Request(0, 0, data.data()), &Done, this);
    RunJob();
    EXPECT_EQ(done.request.status, SAVE_OK);
    EXPECT_EQ(data, Bytes(250, 9));
}

TEST_F(SaveJobTest, DeleteRemovesTheSlotFile)
{
    Put("Save Game 2", Tools::SaveSlotFile(Game(1), 250));
    job.StartDelete(Request(0, 1), &Done, this);
    double took = RunJob();
    EXPECT_EQ(done.request.status, SAVE_OK);
    EXPECT_GT(took, 3.0);
    EXPECT_FALSE(std::filesystem::exists(SlotPath("Save Game 2")));
    job.StartExistsCheck(Request(0, 1), &Done, this);
    RunJob();
    EXPECT_EQ(done.request.status, SAVE_NO_SAVE) << "the next mount does not find it again";
    // The mount finds the slot unused and the job skips the delete request with its three seconds,
    // so it ends within half a second and still reports SAVE_OK.
    job.StartDelete(Request(0, 1), &Done, this);
    took = RunJob();
    EXPECT_EQ(done.request.status, SAVE_OK);
    EXPECT_LT(took, 0.5) << "nothing to delete";
}

TEST_F(SaveJobTest, SpaceCheck)
{
    Put("Save Game 3", Tools::SaveSlotFile(Game(1), 250));
    job.StartSpaceCheck(Request(0, 0), &Done, this);
    RunJob();
    EXPECT_EQ(done.request.status, SAVE_OK);
    // There is plenty of space, so the field holds the blocks a save needs and no shortage. When
    // the status is SAVE_NO_SPACE it holds the blocks needed less the free ones: below, with a
    // full disk, 1 - 0 = 1.
    EXPECT_EQ(done.request.shortfall, 1) << "the blocks needed";
    EXPECT_EQ(done.request.usedSlots, 1);
    EXPECT_EQ(done.request.slots[2].used, 1);
    EXPECT_STREQ(done.request.slots[2].fileName, "Save Game 3");
    EXPECT_EQ(done.request.slots[0].used, 0);

    headless->Disk().Script(0, 1u << 30, 0);
    job.StartSpaceCheck(Request(0, 0), &Done, this);
    RunJob();
    EXPECT_EQ(done.request.status, SAVE_NO_SPACE) << "a full disk";
    EXPECT_EQ(done.request.shortfall, 1);
}

TEST_F(SaveJobTest, AFullFolderHasNoFreeFileEntries)
{
    // No job here makes the folder, so the test has to. The 4094 files and the two entries of the
    // folder itself reach the 4096 the device allows, which leaves 4096 - 4096 = 0 free.
    std::filesystem::create_directories(SaveFolder());
    for (int i = 0; i < 4094; ++i)
        std::ofstream(SaveFolder() + "/f" + std::to_string(i)).put('x');
    job.StartSpaceCheck(Request(0, 0), &Done, this);
    RunJob();
    EXPECT_EQ(SaveDevice::Get()->FilesSeen(), 4096);
    EXPECT_EQ(done.request.status, SAVE_NO_SPACE);
    // The disk has room, so the result is 1 - 32768 = -32767. A value below zero together with
    // SAVE_NO_SPACE means that file entries ran out, not blocks.
    EXPECT_EQ(done.request.shortfall, 1 - 32768) << "the blocks needed less the free blocks";
}

TEST_F(SaveJobTest, OneJobAtATimeAndTheCallbackMayStartTheNext)
{
    EXPECT_EQ(job.StartMount(Request(0, 0), &Done, this), 1);
    EXPECT_EQ(job.StartExistsCheck(Request(0, 0), &Done, this), 0) << "refused while one runs";
    RunJob();
    // Half a second more, in which a refused job that had been queued after all would finish and
    // raise the count.
    for (int i = 0; i < 30; ++i)
        Frame(&job);
    EXPECT_EQ(done.calls, 1) << "the refused job never calls back";

    struct Chain {
        SaveJob* job;
        int calls = 0;
        std::vector<int> statuses;
        static void Next(SaveRequest* r, void* user)
        {
            auto* c = static_cast<Chain*>(user);
            c->statuses.push_back(r->status);
            // The next job is started from the first callback alone; without the count, each
            // completion would start another. It is accepted because the job has already been
            // reset when it calls back.
            if (++c->calls == 1) {
                EXPECT_EQ(c->job->StartExistsCheck(*r, &Next, c), 1);
            }
        }
    } chain{&job, 0, {}};
    job.StartMount(Request(0, 0), &Chain::Next, &chain);
    // One second is enough for both jobs: each is a mount and its scan, and neither waits for a
    // write or a delete. The folder is empty, so the second ends as SAVE_NO_SAVE.
    for (int i = 0; i < 60; ++i)
        Frame(&job);
    EXPECT_EQ(chain.statuses, (std::vector<int>{SAVE_OK, SAVE_NO_SAVE}));
}

TEST_F(SaveJobTest, ADeviceResultNobodyCollectedFailsOneJobOnly)
{
    // The mount goes to the device directly and its result is left lying. It takes three frames,
    // so after five it is finished and will block the job's own mount.
    ASSERT_EQ(SaveDevice::Mount(0), 0);
    for (int i = 0; i < 5; ++i)
        Frame();
    ASSERT_TRUE(SaveDevice::Get()->Finished());
    job.StartMount(Request(0, 0), &Done, this);
    RunJob();
    // The job reports the waiting result as its own status and does not take it for the result of
    // its own mount. It also clears it away, or each later job would fail in the same way.
    EXPECT_EQ(done.request.status, SAVE_RESULT_WAITING);
    job.StartMount(Request(0, 0), &Done, this);
    RunJob();
    EXPECT_EQ(done.request.status, SAVE_OK) << "the waiting result went with the failed job";
}

} // namespace
