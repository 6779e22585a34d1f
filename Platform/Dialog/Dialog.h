#pragma once
// The dialog calls a dialog program makes: common controls, controls by id,
// their messages and text, enabling. Served by the backend's DialogSystem;
// CreateDialogParamA itself is in Platform/Win32/Win32.h.
#include "Platform/Dialog/DialogTypes.h"

void InitCommonControls();
HWND GetDlgItem(HWND dialog, int id);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
UINT GetDlgItemTextA(HWND dialog, int id, char* text, int capacity);
// Controls only; answers whether the control was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
