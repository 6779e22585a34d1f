#pragma once
// Styles, messages and notifications of dialogs and their controls (drop-down
// lists, trackbars, buttons, labels), as a dialog program uses them.
#include "Platform/Win32/Win32Types.h"

// Window styles of controls.
constexpr DWORD WS_CHILD = 0x40000000u;
constexpr DWORD WS_DISABLED = 0x08000000u;
constexpr DWORD WS_VSCROLL = 0x00200000u;
constexpr DWORD WS_GROUP = 0x00020000u;
constexpr DWORD WS_TABSTOP = 0x00010000u;

// Dialog styles.
constexpr DWORD DS_SETFONT = 0x00000040u;
constexpr DWORD DS_MODALFRAME = 0x00000080u;

// Control styles.
constexpr DWORD SS_LEFT = 0x00000000u;
constexpr DWORD BS_PUSHBUTTON = 0x00000000u;
constexpr DWORD BS_DEFPUSHBUTTON = 0x00000001u;
constexpr DWORD CBS_DROPDOWNLIST = 0x00000003u;
constexpr DWORD CBS_SORT = 0x00000100u;
constexpr DWORD TBS_AUTOTICKS = 0x00000001u;
constexpr DWORD TBS_BOTH = 0x00000008u;

// Control classes.
inline constexpr const char* WC_BUTTONA = "Button";
inline constexpr const char* WC_STATICA = "Static";
inline constexpr const char* WC_COMBOBOXA = "ComboBox";
inline constexpr const char* TRACKBAR_CLASSA = "msctls_trackbar32";

// The id of controls nobody addresses (labels).
constexpr int IDC_STATIC = -1;

// Messages every control takes.
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
// Sent to the dialog by a trackbar the user moves.
constexpr UINT WM_HSCROLL = 0x0114;

// Drop-down lists.
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
constexpr LRESULT CB_OKAY = 0;
constexpr LRESULT CB_ERR = -1;

// Trackbars.
constexpr UINT TBM_GETPOS = WM_USER;
constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
constexpr UINT TBM_SETPOS = WM_USER + 5;
constexpr UINT TBM_SETRANGE = WM_USER + 6;
constexpr UINT TBM_SETTICFREQ = WM_USER + 20;
constexpr WORD TB_THUMBTRACK = 5;
constexpr WORD TB_ENDTRACK = 8;

// Notification codes in the high word of WM_COMMAND's wParam.
constexpr WORD BN_CLICKED = 0;
constexpr WORD CBN_SELCHANGE = 1;

constexpr LONG MAKELONG(WORD lo, WORD hi)
{
    return LONG(DWORD(lo) | (DWORD(hi) << 16));
}
