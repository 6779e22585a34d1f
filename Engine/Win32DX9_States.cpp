/*
 * Translates small index codes into Direct3D 9 render-state values and sends them to the device.
 * Each single-state setter converts its argument by table, offset or cast and hands both forms to
 * Set, which records the argument and passes the value on; the blend presets are built from two of
 * those setters. Without a device the calls still record. The records belong to the file, not to
 * an object, so instances share them and a change of device leaves them as they are.
 */
#include "Engine/Win32DX9_States.h"

#include "Engine/Win32DX8/CheckDXResult.h"

namespace {

// A remembered value per setter: ten entries and a level that stays 0.
struct StateRecord {
    // -1 stands for never set, because 0 is a real code or flag.
    int32_t values[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int32_t level = 0;
};

StateRecord g_records[Win32DX9_States::kSetterCount];
// Never written: clockwise, so single-sided materials after a two-sided one cull again.
const StateRecord g_defaultCullMode = {{Win32DX9_States::kCullClockwise, -1, -1, -1, -1, -1, -1, -1, -1, -1}, 0};

// The order has to follow the Compare codes, which index it: kLessEqual is 3 and picks
// D3DCMP_LESSEQUAL.
constexpr DWORD kCompare[] = {D3DCMP_NEVER, D3DCMP_LESS, D3DCMP_EQUAL, D3DCMP_LESSEQUAL,
                              D3DCMP_GREATER, D3DCMP_GREATEREQUAL, D3DCMP_ALWAYS};
constexpr DWORD kFill[] = {D3DFILL_POINT, D3DFILL_WIREFRAME, D3DFILL_SOLID};
constexpr DWORD kCull[] = {D3DCULL_NONE, D3DCULL_CW, D3DCULL_CCW};
constexpr int32_t kBlendFactors = 11;

// Out-of-range codes give 0, which no device state has: such calls set nothing.
template <size_t N>
DWORD Lookup(const DWORD (&table)[N], int32_t index)
{
    return index >= 0 && size_t(index) < N ? table[index] : 0;
}

DWORD Blend(int32_t factor)
{
    // Direct3D numbers its blend factors from 1, so code 4 becomes 5, D3DBLEND_SRCALPHA. Codes
    // below 0 or above 10 give 0.
    return factor >= 0 && factor < kBlendFactors ? DWORD(factor + 1) : 0;
}

} // namespace

Win32DX9_States::Win32DX9_States(Win32DX8_Engine* engine) : m_engine(engine) {}

Win32DX9_States::~Win32DX9_States()
{
    ReleaseDevice();
}

bool Win32DX9_States::RefreshDevice(IDirect3DDevice9* device)
{
    // Counted before the old device is released, so passing the same device again cannot destroy
    // it.
    if (device)
        device->AddRef();
    if (m_device)
        m_device->Release();
    m_device = device;
    return true;
}

int32_t Win32DX9_States::ReleaseDevice()
{
    if (m_device)
        m_device->Release();
    m_device = nullptr;
    return 1;
}

void Win32DX9_States::Set(Setter setter, int32_t argument, D3DRENDERSTATETYPE state, DWORD value, int line)
{
    // Recorded before the value is judged, so Recorded can return a code that never reached the
    // device.
    g_records[setter].values[g_records[setter].level] = argument;
    // For these states 0 means a failed lookup. For the others it is a proper value, such as a
    // flag switched off, and must go through.
    bool coded = state == D3DRS_CULLMODE || state == D3DRS_ZFUNC || state == D3DRS_ALPHAFUNC || state == D3DRS_SRCBLEND ||
                 state == D3DRS_DESTBLEND || state == D3DRS_FILLMODE;
    if (coded && value == 0)
        return;
    if (m_device)
        CheckDXResult(m_device->SetRenderState(state, value), "Win32DX9_States", line);
}

void Win32DX9_States::SetZEnable(int32_t flag)
{
    Set(kZEnable, flag, D3DRS_ZENABLE, DWORD(flag), __LINE__);
}

void Win32DX9_States::SetZWriteEnable(int32_t flag)
{
    Set(kZWriteEnable, flag, D3DRS_ZWRITEENABLE, DWORD(flag), __LINE__);
}

void Win32DX9_States::SetZFunc(int32_t compare)
{
    Set(kZFunc, compare, D3DRS_ZFUNC, Lookup(kCompare, compare), __LINE__);
}

void Win32DX9_States::SetAlphaFunc(int32_t compare)
{
    Set(kAlphaFunc, compare, D3DRS_ALPHAFUNC, Lookup(kCompare, compare), __LINE__);
}

void Win32DX9_States::SetAlphaTestEnable(int32_t flag)
{
    Set(kAlphaTestEnable, flag, D3DRS_ALPHATESTENABLE, DWORD(flag), __LINE__);
}

void Win32DX9_States::SetAlphaRef(int32_t value)
{
    // Only the value sent is masked: 300 reaches the device as 44, while the record keeps 300.
    Set(kAlphaRef, value, D3DRS_ALPHAREF, DWORD(value) & 0xFF, __LINE__);
}

void Win32DX9_States::SetAlphaBlendEnable(int32_t flag)
{
    Set(kAlphaBlendEnable, flag, D3DRS_ALPHABLENDENABLE, DWORD(flag), __LINE__);
}

void Win32DX9_States::SetCullMode(int32_t cull)
{
    Set(kCullMode, cull, D3DRS_CULLMODE, Lookup(kCull, cull), __LINE__);
}

void Win32DX9_States::SetSrcBlend(int32_t factor)
{
    Set(kSrcBlend, factor, D3DRS_SRCBLEND, Blend(factor), __LINE__);
}

void Win32DX9_States::SetDestBlend(int32_t factor)
{
    Set(kDestBlend, factor, D3DRS_DESTBLEND, Blend(factor), __LINE__);
}

void Win32DX9_States::SetFillMode(int32_t fill)
{
    Set(kFillMode, fill, D3DRS_FILLMODE, Lookup(kFill, fill), __LINE__);
}

void Win32DX9_States::SetBlendPreset(int32_t preset)
{
    // Blend factor codes: 0 zero, 1 one, 2 source colour, 4 source alpha,
    // 5 inverse source alpha, 8 destination colour.
    switch (preset) {
    // The presets choose factors only; blending itself is switched by SetAlphaBlendEnable.
    case kAdditive:
        SetSrcBlend(1);
        SetDestBlend(1);
        break;
    case kMultiply:
        SetSrcBlend(8);
        SetDestBlend(0);
        break;
    // Source times destination is added twice: 0.5 over 0.6 gives 0.3 + 0.3 = 0.6.
    case kMultiply2X:
        SetSrcBlend(8);
        SetDestBlend(2);
        break;
    case kAlphaBlend:
        SetSrcBlend(4);
        SetDestBlend(5);
        break;
    default:
        return;
    }
    if (m_device)
        CheckDXResult(m_device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD), "Win32DX9_States", __LINE__);
}

int32_t Win32DX9_States::GetDefaultCullMode()
{
    return g_defaultCullMode.values[g_defaultCullMode.level];
}

int32_t Win32DX9_States::Recorded(Setter setter)
{
    // Reads entry 0, where Set writes while the level stays 0. A setter out of range gives -1, the
    // same as one never called.
    return setter >= 0 && setter < kSetterCount ? g_records[setter].values[0] : -1;
}
