// Names and descriptions of the results the program meets, for CheckDXResult.
#include "Platform/Direct3D/D3D9.h"

namespace {

// The texts are string literals, so pointers handed out from here stay valid for the whole run and
// must not be freed.
struct ErrorText {
    HRESULT code;
    const char* name;
    const char* description;
};

// Searched from the top, so of two rows with one code the first would win. Successes are listed
// beside failures: a match does not mean that the call failed.
const ErrorText kErrors[] = {
    {D3D_OK, "S_OK", "The call succeeded."},
    {S_FALSE, "S_FALSE", "The call succeeded with a false result."},
    {D3DOK_NOAUTOGEN, "D3DOK_NOAUTOGEN", "The format is usable, but mipmaps will not be generated automatically."},
    {E_FAIL, "E_FAIL", "An undetermined error occurred."},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY", "Not enough memory to complete the call."},
    {E_INVALIDARG, "E_INVALIDARG", "An invalid parameter was passed."},
    {HRESULT_FILE_NOT_FOUND, "ERROR_FILE_NOT_FOUND", "The file could not be found."},
    {D3DERR_WRONGTEXTUREFORMAT, "D3DERR_WRONGTEXTUREFORMAT", "The pixel format of the texture is not supported."},
    {D3DERR_UNSUPPORTEDTEXTUREFILTER, "D3DERR_UNSUPPORTEDTEXTUREFILTER", "The texture filter is not supported."},
    {D3DERR_DRIVERINTERNALERROR, "D3DERR_DRIVERINTERNALERROR", "The display driver reported an internal error."},
    {D3DERR_NOTFOUND, "D3DERR_NOTFOUND", "The requested item was not found."},
    {D3DERR_MOREDATA, "D3DERR_MOREDATA", "There is more data than the buffer can hold."},
    {D3DERR_DEVICELOST, "D3DERR_DEVICELOST", "The device is lost and cannot be reset yet."},
    {D3DERR_DEVICENOTRESET, "D3DERR_DEVICENOTRESET", "The device is lost and can be reset now."},
    {D3DERR_NOTAVAILABLE, "D3DERR_NOTAVAILABLE", "The queried technique is not available."},
    {D3DERR_OUTOFVIDEOMEMORY, "D3DERR_OUTOFVIDEOMEMORY", "Not enough display memory to complete the call."},
    {D3DERR_INVALIDDEVICE, "D3DERR_INVALIDDEVICE", "The requested device type is not valid."},
    {D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL", "The call is invalid: a parameter may be wrong."},
    {HRESULT(0x88760B59u), "D3DXERR_INVALIDDATA", "The data is invalid."},
};

// Matches the whole HRESULT by linear search. There is no fallback by severity or facility, so an
// unlisted failure gives null just as an unlisted success does.
const ErrorText* Find(HRESULT result)
{
    for (const ErrorText& e : kErrors)
        if (e.code == result)
            return &e;
    return nullptr;
}

} // namespace

// Null for a code outside the table: callers must test the result before printing it.
const char* DXGetErrorString9A(HRESULT result)
{
    const ErrorText* e = Find(result);
    return e ? e->name : nullptr;
}

// Uses the same lookup as DXGetErrorString9A, so for a given code the name and the description are
// either both present or both null.
const char* DXGetErrorDescription9A(HRESULT result)
{
    const ErrorText* e = Find(result);
    return e ? e->description : nullptr;
}
