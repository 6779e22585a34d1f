#pragma once
// The DirectInput 8 action-mapping records, constants and results the game
// uses. Written for this layer; the values are the ones the game's code
// passes and tests, the rest of DirectInput is left out.
#include <cstdint>

#include "Platform/Win32/Com.h"
#include "Platform/Win32/Guid.h"
#include "Platform/Win32/Win32Types.h"

class IUnknown;
class IDirectInputDevice8A;

constexpr DWORD DIRECTINPUT_VERSION = 0x0800;

// Results.
constexpr HRESULT DI_OK = S_OK;
constexpr HRESULT DI_NOEFFECT = S_FALSE;
constexpr HRESULT DI_BUFFEROVERFLOW = S_FALSE;
constexpr HRESULT DIERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DIERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DIERR_UNSUPPORTED = HRESULT(0x80004001u);
constexpr HRESULT DIERR_NOINTERFACE = HRESULT(0x80004002u);
constexpr HRESULT DIERR_OTHERAPPHASPRIO = HRESULT(0x80070005u);
constexpr HRESULT DIERR_NOTACQUIRED = HRESULT(0x8007000Cu);
constexpr HRESULT DIERR_INPUTLOST = HRESULT(0x8007001Eu);
constexpr HRESULT DIERR_ACQUIRED = HRESULT(0x800700AAu);
constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = HRESULT(0x8007047Eu);
constexpr HRESULT DIERR_BETADIRECTINPUTVERSION = HRESULT(0x80070481u);
constexpr HRESULT DIERR_NOTBUFFERED = HRESULT(0x80040207u);
constexpr HRESULT DIERR_UNPLUGGED = HRESULT(0x80040209u);

// Cooperative levels.
constexpr DWORD DISCL_EXCLUSIVE = 0x01;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x02;
constexpr DWORD DISCL_FOREGROUND = 0x04;
constexpr DWORD DISCL_BACKGROUND = 0x08;
constexpr DWORD DISCL_NOWINKEY = 0x10;

// Enumeration and callbacks.
constexpr BOOL DIENUM_STOP = 0;
constexpr BOOL DIENUM_CONTINUE = 1;
constexpr DWORD DIEDBSFL_ATTACHEDONLY = 0x0;

// GetDeviceData: leave the records in the buffer.
constexpr DWORD DIGDD_PEEK = 0x1;

// ConfigureDevices.
constexpr DWORD DICD_DEFAULT = 0x0;
constexpr DWORD DICD_EDIT = 0x1;

// Device types (low byte of dwDevType).
constexpr DWORD DI8DEVTYPE_MOUSE = 0x12;
constexpr DWORD DI8DEVTYPE_KEYBOARD = 0x13;
constexpr DWORD DI8DEVTYPE_JOYSTICK = 0x14;
constexpr DWORD DI8DEVTYPE_GAMEPAD = 0x15;

// Object ids: a type in the low byte and an instance number above it.
constexpr DWORD DIDFT_RELAXIS = 0x01;
constexpr DWORD DIDFT_ABSAXIS = 0x02;
constexpr DWORD DIDFT_PSHBUTTON = 0x04;
constexpr DWORD DIDFT_MAKEINSTANCE(DWORD n) { return (n & 0xFFFF) << 8; }
constexpr DWORD DIDFT_GETINSTANCE(DWORD id) { return (id >> 8) & 0xFFFF; }

// Property headers: the whole device, or one object.
constexpr DWORD DIPH_DEVICE = 0;
constexpr DWORD DIPH_BYOFFSET = 1;
constexpr DWORD DIPH_BYID = 2;

// Properties are named by small numbers in the first field of a GUID.
inline constexpr GUID DIPROP_BUFFERSIZE{1, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr GUID DIPROP_RANGE{4, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr GUID DIPROP_DEADZONE{5, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

// Action flags and how an action came to be mapped.
constexpr DWORD DIA_APPFIXED = 0x10;
constexpr DWORD DIAH_UNMAPPED = 0x00;
constexpr DWORD DIAH_USERCONFIG = 0x01;
constexpr DWORD DIAH_DEFAULT = 0x20;

// Genres and action semantics. Device-specific semantics carry the device
// in the top byte: keyboard keys 0x81000400 | scan code; mouse axes
// 0x82000300 | data offset (0 X, 4 Y, 8 wheel), mouse buttons 0x82000400 |
// data offset (12 + button). 0xFF semantics are the genre-free joystick axes.
constexpr DWORD DIVIRTUAL_FIGHTING_FPS = 0x09000000;
constexpr DWORD DIKEYBOARD(BYTE key) { return 0x81000400u | key; }
constexpr DWORD DIMOUSE_XAXIS = 0x82000300;
constexpr DWORD DIMOUSE_YAXIS = 0x82000304;
constexpr DWORD DIMOUSE_WHEEL = 0x82000308;
constexpr DWORD DIMOUSE_BUTTON0 = 0x8200040C;
constexpr DWORD DIMOUSE_BUTTON1 = 0x8200040D;
constexpr DWORD DIMOUSE_BUTTON2 = 0x8200040E;
constexpr DWORD DIAXIS_ANY_X_1 = 0xFF00C201;
constexpr DWORD DIAXIS_ANY_Y_1 = 0xFF014201;
constexpr DWORD DIAXIS_ANY_S_1 = 0xFF01C201;
constexpr DWORD DIAXIS_ANY_T_1 = 0xFF024201;

// Keyboard scan codes (set 1; extended keys have 0x80 added).
constexpr BYTE DIK_ESCAPE = 0x01;
constexpr BYTE DIK_1 = 0x02;
constexpr BYTE DIK_2 = 0x03;
constexpr BYTE DIK_3 = 0x04;
constexpr BYTE DIK_4 = 0x05;
constexpr BYTE DIK_5 = 0x06;
constexpr BYTE DIK_6 = 0x07;
constexpr BYTE DIK_TAB = 0x0F;
constexpr BYTE DIK_Q = 0x10;
constexpr BYTE DIK_W = 0x11;
constexpr BYTE DIK_E = 0x12;
constexpr BYTE DIK_R = 0x13;
constexpr BYTE DIK_RETURN = 0x1C;
constexpr BYTE DIK_LCONTROL = 0x1D;
constexpr BYTE DIK_A = 0x1E;
constexpr BYTE DIK_S = 0x1F;
constexpr BYTE DIK_D = 0x20;
constexpr BYTE DIK_F = 0x21;
constexpr BYTE DIK_Z = 0x2C;
constexpr BYTE DIK_X = 0x2D;
constexpr BYTE DIK_SPACE = 0x39;
constexpr BYTE DIK_SCROLL = 0x46;
constexpr BYTE DIK_NUMPAD8 = 0x48;
constexpr BYTE DIK_NUMPAD4 = 0x4B;
constexpr BYTE DIK_NUMPAD5 = 0x4C;
constexpr BYTE DIK_NUMPAD6 = 0x4D;
constexpr BYTE DIK_NUMPAD2 = 0x50;
constexpr BYTE DIK_UP = 0xC8;
constexpr BYTE DIK_LEFT = 0xCB;
constexpr BYTE DIK_RIGHT = 0xCD;
constexpr BYTE DIK_DOWN = 0xD0;

// Button data in records: pressed and released.
constexpr DWORD DI_BUTTON_DOWN = 0x80;
constexpr DWORD DI_BUTTON_UP = 0x00;

// One game action: its value for the game, its semantic, flags and name,
// and where BuildActionMap mapped it.
struct DIACTIONA {
    uintptr_t uAppData;
    DWORD dwSemantic;
    DWORD dwFlags;
    const char* lptszActionName;
    GUID guidInstance;
    DWORD dwObjID;
    DWORD dwHow;
};

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

// The game's action table and how its devices report.
struct DIACTIONFORMATA {
    DWORD dwSize;
    DWORD dwActionSize;
    DWORD dwDataSize;
    DWORD dwNumActions;
    DIACTIONA* rgoAction;
    GUID guidActionMap;
    DWORD dwGenre;
    DWORD dwBufferSize;
    LONG lAxisMin;
    LONG lAxisMax;
    HINSTANCE hInstString;
    FILETIME ftTimeStamp;
    DWORD dwCRC;
    char tszActionMap[MAX_PATH];
};

struct DIDEVICEINSTANCEA {
    DWORD dwSize;
    GUID guidInstance;
    GUID guidProduct;
    DWORD dwDevType;
    char tszInstanceName[MAX_PATH];
    char tszProductName[MAX_PATH];
};

// One buffered record. uAppData holds the action's value (pointer-sized).
struct DIDEVICEOBJECTDATA {
    DWORD dwOfs;
    DWORD dwData;
    DWORD dwTimeStamp;
    DWORD dwSequence;
    uintptr_t uAppData;
};

struct DIPROPHEADER {
    DWORD dwSize;
    DWORD dwHeaderSize;
    DWORD dwObj;
    DWORD dwHow;
};

struct DIPROPDWORD {
    DIPROPHEADER diph;
    DWORD dwData;
};

// Colours of the configuration screen (all zero: its defaults).
struct DICOLORSET {
    DWORD dwSize;
    DWORD cTextFore;
    DWORD cTextHighlight;
    DWORD cCalloutLine;
    DWORD cCalloutHighlight;
    DWORD cBorder;
    DWORD cControlFill;
    DWORD cHighlightFill;
    DWORD cAreaFill;
};

struct DICONFIGUREDEVICESPARAMSA {
    DWORD dwSize;
    DWORD dwcUsers;
    const char* lptszUserNames; // the names one after another, each terminated
    DWORD dwcFormats;
    DIACTIONFORMATA* lprgFormats;
    HWND hwnd;
    DICOLORSET dics;
    IUnknown* lpUnkDDSTarget; // a surface to draw the screen into (full screen), or null
};

using LPDIENUMDEVICESBYSEMANTICSCBA = BOOL (*)(const DIDEVICEINSTANCEA* instance, IDirectInputDevice8A* device,
                                               DWORD flags, DWORD remaining, void* ref);
// Called by the configuration screen with its target surface to show it.
using LPDICONFIGUREDEVICESCALLBACK = BOOL (*)(IUnknown* target, void* ref);
