#pragma once
// A fresh headless run for the input tests: the game's resources, the pad
// reset, no host; devices reached through the headless backend's input.
#include <gtest/gtest.h>

#include "App/Game/AppResources.h"
#include "App/Input/ActionMapper.h"
#include "App/Input/InputHost.h"
#include "App/Input/PadState.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "App/TestApplication.h"

using Platform::InputEvent;

inline const HWND kInputWindow = reinterpret_cast<HWND>(uintptr_t(0x100));

// A host that counts what it was asked.
struct CountingHost : InputHost {
    bool gameExists = true;
    int focusMoves = 0;
    int pauses = 0;
    int resumes = 0;
    bool GameExists() override { return gameExists; }
    void FocusTextEntryEnd() override { ++focusMoves; }
    void PauseAllSounds() override { ++pauses; }
    void ResumeAllSounds() override { ++resumes; }
};

class InputFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        h = &FreshRun();
        RegisterAppResources();
        ResetPadState();
        SetInputHost(nullptr);
    }
    void TearDown() override
    {
        ShutdownInput();
        ResetPadState();
        SetInputHost(nullptr);
    }

    // The mapper and a first frame, in which the devices are acquired.
    void Start()
    {
        InitInput(kInputWindow);
        GetActionState();
    }
    Platform::HeadlessInput& In() { return h->InputDevices(); }
    void Key(BYTE scanCode, bool down) { In().Send("Keyboard", InputEvent::Key(scanCode, down)); }
    void Mouse(const InputEvent& e) { In().Send("Mouse", e); }

    Platform::HeadlessBackend* h = nullptr;
};
