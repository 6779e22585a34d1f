#pragma once
// The little of COM the platform's objects share: interface and class ids,
// and the results of asking an object for an interface.
#include <cstdint>
#include <cstring>

#include "Platform/Win32/Win32Types.h"

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline bool operator==(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001u);
constexpr HRESULT E_NOINTERFACE = HRESULT(0x80004002u);
constexpr HRESULT E_POINTER = HRESULT(0x80004003u);
constexpr HRESULT E_ABORT = HRESULT(0x80004004u);
constexpr HRESULT REGDB_E_CLASSNOTREG = HRESULT(0x80040154u);
constexpr HRESULT CLASS_E_NOAGGREGATION = HRESULT(0x80040110u);

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;

// Our own ids: nothing outside this program reads them. The last bytes
// number the interfaces and classes.
constexpr GUID KavanId(uint8_t number)
{
    return GUID{0x4B415634u, 0x0001u, 0x2002u, {0x80, 0x00, 0x4B, 0x41, 0x56, 0x34, 0x00, number}};
}

inline constexpr IID IID_IUnknown = KavanId(0x01);
