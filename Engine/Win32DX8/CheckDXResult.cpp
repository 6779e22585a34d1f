/*
 * Sends a message to the debugger for a nonzero result and passes the result through, so a call
 * can be checked in place.
 */
#include "Engine/Win32DX8/CheckDXResult.h"

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Platform/Direct3D/D3D9.h"
#include "Platform/Win32/Win32.h"

HRESULT CheckDXResult(HRESULT result, const char* file, int line)
{
    if (result == 0)
        return result;
    // Codes outside the table are still reported, by number.
    const char* name = DXGetErrorString9A(result);
    const char* description = DXGetErrorDescription9A(result);
    char text[256];
    // Negative means failure; a positive success code such as S_FALSE is logged as a warning.
    FormatString(text, sizeof text, "%s: %s (%08x)\n%s\n%s (%d)\n", result < 0 ? "Error" : "Warning",
                 name ? name : "Unknown", unsigned(result), description ? description : "n/a", file ? file : "",
                 line);
    OutputDebugStringA(text);
    return result;
}
