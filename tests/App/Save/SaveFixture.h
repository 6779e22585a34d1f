#pragma once
// A save folder in a temporary install folder, the device created and opened
// over it, and frames on the manual clock (the job polled in the update,
// the device ticked at the frame's end).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "App/GameSettings.h"
#include "App/Save/SaveDevice.h"
#include "App/Save/SaveJob.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Headless/HeadlessDisk.h"
#include "Support/TempDir.h"

class SaveFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override
    {
        headless = &Platform::UseHeadless();
        GameSettings::ResetCaches();
        CalibrateTimeStampClock();
        headless->Registry().SetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvanne\\Kavan4\\1.0", "Install Path",
                                      (install.Path() + "\\").c_str());
        // 1 GB of which 512 MB are free: 65536 blocks, 32768 free.
        headless->Disk().Script(512u << 20, 1u << 30, 512u << 20);
        ASSERT_TRUE(CreateSaveDevice("Falkwood"));
        ASSERT_TRUE(OpenSaveDevice("d:\\data\\memcard\\memcard.mcf"));
    }

    void TearDown() override { DestroySaveDevice(); }

    std::string SaveFolder() const { return install / "save"; }
    std::string SlotPath(const std::string& name) const { return SaveFolder() + "/" + name; }
    void Put(const std::string& name, const std::vector<uint8_t>& bytes) const { install.Write("save/" + name, bytes); }

    double Now() const { return double(headless->NowNanoseconds()) / 1e9; }

    // One frame: the game's update polls the job, the frame's end ticks the device.
    void Frame(SaveJob* job = nullptr)
    {
        if (job)
            job->Poll();
        SaveDevice::Tick();
        headless->AdvanceClock(int64_t(kFrame * 1e9));
    }

    // Ticks the device until its request finished (at most ten seconds of frames).
    bool TickToResult(int* result, int* error)
    {
        int failed = 0;
        for (int i = 0; i < 600; ++i) {
            Frame();
            if (SaveDevice::PollResult(&failed, result, error))
                return true;
        }
        return false;
    }

    Platform::HeadlessBackend* headless = nullptr;
    TestSupport::TempDir install;
};
