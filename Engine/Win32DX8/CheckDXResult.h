#pragma once
// Reports a Direct3D result to the debugger and hands it back unchanged.
#include "Platform/Win32/Win32Types.h"

HRESULT CheckDXResult(HRESULT result, const char* file, int line);

// The call site's file and line.
#define CHECK_DX(expression) CheckDXResult((expression), __FILE__, __LINE__)
