// The effect part of the utility library: files read by our own parser of
// the effect layer (Platform/Direct3D/EffectSource.h).
#include <fstream>
#include <iterator>

#include "Platform/Direct3D/D3DX9.h"
#include "Platform/Direct3D/MemoryBuffer.h"
#include "Platform/Direct3D/MemoryEffect.h"
#include "Platform/Direct3D/ShadowDevice.h"
#include "Platform/Files/PlatformFile.h"

namespace {

// Works as an early-return chain: each failure puts the file name and a reason into `error` and
// leaves `effect` as it was, so the caller's null stays in place.
HRESULT CreateEffect(IDirect3DDevice9* device, const char* srcFile, ID3DXEffect** effect, std::string& error)
{
    // A scripted failure returns before the disk is touched, so it wins even when the file is
    // missing.
    if (auto* shadow = dynamic_cast<Platform::ShadowDevice*>(device)) {
        HRESULT scripted = shadow->UtilityScripted("D3DXCreateEffectFromFileA");
        if (FAILED(scripted)) {
            error = std::string(srcFile) + ": the compile failed (scripted)";
            return scripted;
        }
    }
    std::ifstream in(Platform::MapDiskPath(srcFile), std::ios::binary);
    if (!in) {
        error = std::string(srcFile) + ": the file cannot be opened";
        return HRESULT_FILE_NOT_FOUND;
    }
    std::string text;
    char chunk[4096];
    // The last read normally comes up short and fails the stream, so gcount() is what saves its
    // bytes. Checking the size per chunk means an oversized file is given up at most one chunk
    // past the limit.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, size_t(in.gcount()));
        if (text.size() > Platform::EffectSource::kMaxTextBytes) {
            error = std::string(srcFile) + ": the file is longer than 1 MiB";
            return D3DXERR_INVALIDDATA;
        }
    }
    Platform::EffectSource source;
    std::string why;
    if (!source.Parse(text, why)) {
        error = std::string(srcFile) + ": " + why;
        return D3DXERR_INVALIDDATA;
    }
    // Stays null for a device that is not a ShadowDevice; the effect is then built without
    // programs.
    std::unique_ptr<Platform::EffectPrograms> programs;
    if (auto* shadow = dynamic_cast<Platform::ShadowDevice*>(device)) {
        std::string why;
        if (!shadow->CompileEffect(source, &programs, &why)) {
            error = std::string(srcFile) + ": " + why;
            return D3DXERR_INVALIDDATA;
        }
    }
    *effect = new Platform::MemoryEffect(device, std::move(source), std::move(programs));
    return D3D_OK;
}

} // namespace

HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* device, const char* srcFile, const void* defines, void* include,
                                  DWORD, void* pool, ID3DXEffect** effect, ID3DXBuffer** errors)
{
    // Both outputs are cleared before the arguments are checked, so a refused call still leaves
    // them null.
    if (effect)
        *effect = nullptr;
    if (errors)
        *errors = nullptr;
    if (!device || !srcFile || !effect || defines || include || pool)
        return D3DERR_INVALIDCALL;
    std::string error;
    HRESULT hr = CreateEffect(device, srcFile, effect, error);
    if (FAILED(hr) && errors)
        *errors = new Platform::MemoryBuffer(error);
    // Success and failure are both recorded, but calls refused by the argument check above are
    // not.
    if (auto* shadow = dynamic_cast<Platform::ShadowDevice*>(device))
        shadow->RecordCall(Platform::RecordLine("D3DX.CreateEffectFromFile(%s) = %08x", srcFile, unsigned(hr)));
    return hr;
}
