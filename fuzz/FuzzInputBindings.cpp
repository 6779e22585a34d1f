// The player's input bindings file: read, then applied to every device's
// action map for an action format like the game's.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Input/DInput8.h"

namespace {

// Each run gives a headless backend one joystick and the input as bindings text, then enumerates
// devices through DirectInput. The same action format goes in twice, as the enumeration's filter
// and as the callback's context pointer, so SetUp builds and then sets each device's map on one
// shared row table.
BOOL SetUp(const DIDEVICEINSTANCEA*, IDirectInputDevice8A* device, DWORD, DWORD, void* ref)
{
    auto* format = static_cast<DIACTIONFORMATA*>(ref);
    device->BuildActionMap(format, "KavanGame", 0);
    device->SetActionMap(format, "KavanGame", 0);
    return DIENUM_CONTINUE;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Platform::HeadlessBackend& headless = Platform::UseHeadless();
    // The backend is static and carries over between inputs, so it is reset before this run's
    // joystick and bindings go in.
    headless.Reset();
    headless.InputDevices().AttachJoystick("Pad", 8, 32);
    headless.InputDevices().SetBindings(std::string(reinterpret_cast<const char*>(data), size));
    // Rebuilt for each input, because BuildActionMap writes its results into these rows.
    DIACTIONA rows[] = {
        {0, DIMOUSE_YAXIS, 0, nullptr, {}, 0, 0},          {2, DIMOUSE_BUTTON0, 0, nullptr, {}, 0, 0},
        {2, DIKEYBOARD(DIK_TAB), 0, nullptr, {}, 0, 0},    {15, DIKEYBOARD(DIK_SPACE), 0, nullptr, {}, 0, 0},
        {27, DIKEYBOARD(DIK_SCROLL), DIA_APPFIXED, nullptr, {}, 0, 0}, {30, DIAXIS_ANY_X_1, 0, nullptr, {}, 0, 0},
    };
    DIACTIONFORMATA format{};
    format.dwSize = sizeof format;
    format.dwActionSize = sizeof(DIACTIONA);
    format.dwNumActions = sizeof rows / sizeof rows[0];
    // Four bytes of device data per action, so six rows give 24.
    format.dwDataSize = format.dwNumActions * 4;
    format.rgoAction = rows;
    format.dwBufferSize = 16;
    format.lAxisMin = -100;
    format.lAxisMax = 100;
    std::strcpy(format.tszActionMap, "Kavan");
    void* out = nullptr;
    if (DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &out, nullptr) == DI_OK) {
        auto* input = static_cast<IDirectInput8A*>(out);
        input->EnumDevicesBySemantics("KavanGame", &format, SetUp, &format, 0);
        input->Release();
    }
    return 0;
}
