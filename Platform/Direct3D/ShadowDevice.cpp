/*
 * Implements Direct3D 9 device calls over state held in ordinary memory and leaves visible work to
 * the Do... methods. A typical call writes a text record if recording is on, asks Script for a
 * result, checks its arguments, updates the stored state and then calls its Do... method; a
 * failure on the way leaves the stored state as it was. ResetStates gives the device its defaults,
 * both at construction and after a successful Reset. Bound objects are held by COM references, and
 * resources made through the Create... calls enter m_ledger, which Reset consults. Draws need an
 * open scene and a valid vertex layout, which comes from either SetFVF or SetVertexDeclaration,
 * whichever was called last.
 */
#include "Platform/Direct3D/ShadowDevice.h"

#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <cstring>

#include "Platform/Direct3D/MemoryIndexBuffer.h"
#include "Platform/Direct3D/MemoryVertexBuffer.h"
#include "Platform/Direct3D/MemoryVertexDeclaration.h"
#include "Platform/Direct3D/MemoryVolumeTexture.h"
#include "Platform/Direct3D/StateRules.h"
#include "Platform/Win32/Win32.h"

namespace Platform {

// Formats into a fixed buffer, so a result longer than 511 characters is cut there. Callers with
// lists of open length, such as Clear, therefore append one short piece at a time instead of
// formatting the whole line at once.
std::string RecordLine(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

namespace {

// A windowed back buffer of size 0 takes the window's client size.
void FillWindowedSize(D3DPRESENT_PARAMETERS& p, HWND focusWindow)
{
    // Full-screen parameters are left alone, and so are windowed ones with both sizes given. Each
    // zero size is filled by itself: 800x0 in a window with a 1024x768 client area becomes
    // 800x768.
    if (!p.Windowed || (p.BackBufferWidth && p.BackBufferHeight))
        return;
    RECT client{};
    // The client rectangle starts at 0,0, so right and bottom are its width and height. If the
    // call fails, the zero sizes stay zero.
    if (GetClientRect(p.hDeviceWindow ? p.hDeviceWindow : focusWindow, &client)) {
        if (!p.BackBufferWidth)
            p.BackBufferWidth = UINT(client.right);
        if (!p.BackBufferHeight)
            p.BackBufferHeight = UINT(client.bottom);
    }
}

// One pixel of a surface's memory as ARGB (32-bit RGB and packed YUV formats).
bool ReadArgb(const BYTE* row, UINT x, D3DFORMAT format, DWORD* argb)
{
    // Returns false for a format it can't decode and leaves argb untouched, which lets StretchRect
    // test a format with a single read.
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        std::memcpy(argb, row + size_t(x) * 4, 4);
        // The top byte of X8R8G8B8 has no defined meaning, so it is forced to opaque.
        if (format == D3DFMT_X8R8G8B8)
            *argb |= 0xFF000000u;
        return true;
    case D3DFMT_YUY2:
    case D3DFMT_UYVY: {
        // Packed YUV stores two pixels in four bytes: each pixel has its own brightness, and the
        // pair shares one u and one v. Pixels 6 and 7 both read the group at byte 12. YUY2 orders
        // the bytes y0 u y1 v, UYVY orders them u y0 v y1.
        const BYTE* pair = row + size_t(x / 2) * 4;
        bool yuy2 = format == D3DFMT_YUY2;
        int y = yuy2 ? pair[(x & 1) ? 2 : 0] : pair[(x & 1) ? 3 : 1];
        int u = (yuy2 ? pair[1] : pair[0]) - 128;
        int v = (yuy2 ? pair[3] : pair[2]) - 128;
        // Video-range YUV to RGB in fixed point with 8 fraction bits; the 128 added below rounds.
        // With neutral colour (u and v both 0 here), y = 16 gives 0 and y = 235 gives 219 * 298 =
        // 65262, plus 128, shifted by 8, which is 255. Strong colours can land outside 0 to 255,
        // hence the clamp.
        int c = (y - 16) * 298;
        auto clamp = [](int value) { return DWORD(value < 0 ? 0 : value > 255 ? 255 : value); };
        DWORD r = clamp((c + 409 * v + 128) >> 8);
        DWORD g = clamp((c - 100 * u - 208 * v + 128) >> 8);
        DWORD b = clamp((c + 516 * u + 128) >> 8);
        *argb = 0xFF000000u | (r << 16) | (g << 8) | b;
        return true;
    }
    default:
        return false;
    }
}

// Right and bottom are exclusive, so 0 to 64 fits a surface 64 wide. Empty and inverted rectangles
// are refused as well, which is what keeps the divisors in StretchRect's scaling above zero.
bool InsideSurface(const RECT& r, const D3DSURFACE_DESC& desc)
{
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= LONG(desc.Width) &&
           r.bottom <= LONG(desc.Height);
}

D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

} // namespace

ShadowDevice::ShadowDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
                           const D3DPRESENT_PARAMETERS& parameters, const D3DCAPS9& caps)
    : m_adapter(adapter)
    , m_type(type)
    , m_window(focusWindow)
    , m_behaviour(behaviourFlags)
    , m_parameters(parameters)
    , m_caps(caps)
{
    // The sizes have to be settled before ResetStates, which builds the back buffer and the
    // viewport from m_parameters.
    FillWindowedSize(m_parameters, m_window);
    // An identity ramp that spreads 8-bit steps over 16 bits: 0 stays 0, 1 becomes 257 and 255
    // becomes 65535.
    for (UINT i = 0; i < 256; ++i)
        m_gamma.red[i] = m_gamma.green[i] = m_gamma.blue[i] = WORD(i * 257);
    ResetStates();
}

// The back buffer and the automatic depth surface can be held twice, once as the device's own
// object and once as the current binding. ReleaseBindings gives up the second kind, the lines
// after it the first.
ShadowDevice::~ShadowDevice()
{
    ReleaseBindings();
    if (m_backBuffer)
        m_backBuffer->Release();
    if (m_autoDepth)
        m_autoDepth->Release();
    if (m_cursorImage)
        m_cursorImage->Release();
}

// Gives up one reference and clears the pointer, so a second Drop of the same member does nothing.
template <class T> static void Drop(T*& p)
{
    if (p)
        p->Release();
    p = nullptr;
}

void ShadowDevice::ReleaseBindings()
{
    for (IDirect3DBaseTexture9*& t : m_textures)
        Drop(t);
    Drop(m_stream);
    Drop(m_indices);
    Drop(m_declaration);
    Drop(m_renderTarget);
    Drop(m_depthStencil);
}

// The key decides whether a message is new, not the text. Callers that key by state number report
// only the first refused value of that state, which keeps a call repeated each frame from flooding
// the debug output.
void ShadowDevice::LogOnce(const std::string& key, const std::string& text)
{
    if (m_logged.insert(key).second)
        OutputDebugStringA(text.c_str());
}

// The buffer is lent without an AddRef, so a caller that keeps it must take its own reference.
// Offset and stride are optional outputs.
IDirect3DVertexBuffer9* ShadowDevice::StreamSource(UINT* offset, UINT* stride) const
{
    if (offset)
        *offset = m_streamOffset;
    if (stride)
        *stride = m_streamStride;
    return m_stream;
}

// Returns null for a transform that was not set since the last reset, where GetTransform reports
// the identity matrix. The world matrix comes from its cached pointer and skips the lookup. The
// pointer returned leads into m_transforms and is dead after ResetStates clears the map.
const D3DMATRIX* ShadowDevice::TransformOf(D3DTRANSFORMSTATETYPE state) const
{
    if (state == D3DTS_WORLD)
        return m_world;
    auto it = m_transforms.find(state);
    return it == m_transforms.end() ? nullptr : &it->second;
}

// The base answer is D3D_OK, the value on which the device calls go on with their normal work.
HRESULT ShadowDevice::Scripted(const char*)
{
    return D3D_OK;
}

void ShadowDevice::Record(const std::string&) {}

// The base version answers false and leaves its outputs unwritten.
bool ShadowDevice::TextureFileStandIn(const char*, UINT*, UINT*, HRESULT*)
{
    return false;
}

// Reads m_parameters throughout, so Reset stores the new ones first. The gamma ramp and the
// cursor's image, position and visibility are not touched here and live through a reset.
void ShadowDevice::ResetStates()
{
    // A reset puts every state back to the device's defaults.
    m_changes.Break();
    // Zero is the starting value for the states not named below; the ones listed have a default
    // other than zero or are spelled out for clarity.
    std::memset(m_renderStates, 0, sizeof m_renderStates);
    m_renderStates[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    m_renderStates[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    m_renderStates[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    m_renderStates[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    m_renderStates[D3DRS_STENCILMASK] = 0xFFFFFFFFu;
    m_renderStates[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    // Depth testing starts switched on only when the device also makes its own depth surface, as
    // Direct3D defines it.
    m_renderStates[D3DRS_ZENABLE] = m_parameters.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    m_renderStates[D3DRS_FILLMODE] = D3DFILL_SOLID;
    m_renderStates[D3DRS_ZWRITEENABLE] = TRUE;
    m_renderStates[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    m_renderStates[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    m_renderStates[D3DRS_CULLMODE] = D3DCULL_CCW;
    m_renderStates[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    m_renderStates[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    m_renderStates[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    m_renderStates[D3DRS_LIGHTING] = TRUE;
    m_renderStates[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    for (DWORD s = 0; s < kD3DStageCount; ++s) {
        std::memset(m_stageStates[s], 0, sizeof m_stageStates[s]);
        // Only stage 0 takes part at first: its texture colour is multiplied by the current
        // colour, while its alpha comes from the texture alone. The other stages start disabled.
        m_stageStates[s][D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        m_stageStates[s][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        m_stageStates[s][D3DTSS_COLORARG2] = D3DTA_CURRENT;
        m_stageStates[s][D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        m_stageStates[s][D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        m_stageStates[s][D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage reads the texture coordinate set with its own number until told otherwise.
        m_stageStates[s][D3DTSS_TEXCOORDINDEX] = s;
        std::memset(m_samplerStates[s], 0, sizeof m_samplerStates[s]);
        m_samplerStates[s][D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        m_samplerStates[s][D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        m_samplerStates[s][D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        m_samplerStates[s][D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        m_samplerStates[s][D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        m_samplerStates[s][D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        m_samplerStates[s][D3DSAMP_MAXANISOTROPY] = 1;
    }
    // Must come before the new surfaces are bound below: those lines assign m_renderTarget and
    // m_depthStencil directly, and a reference still held there would leak.
    ReleaseBindings();
    m_fvf = 0;
    m_layoutValid = false;
    // The generation number moves on whenever the layout may have changed, so a holder of
    // something derived from the layout can compare numbers to see whether it is stale.
    ++m_layoutGeneration;
    m_transforms.clear();
    // m_world points at an entry of the map just cleared. Left as it was, the next SetTransform of
    // the world matrix would write through a dangling pointer.
    m_world = nullptr;
    m_material = D3DMATERIAL9{};
    m_lights.clear();
    m_lightEnabled.clear();
    m_viewport = D3DVIEWPORT9{0, 0, m_parameters.BackBufferWidth, m_parameters.BackBufferHeight, 0.0f, 1.0f};
    m_inScene = false;
    if (m_backBuffer)
        m_backBuffer->Release();
    // Made without being entered in m_ledger, so the device's own default-pool surface isn't
    // entered among the ones that make Reset refuse. The same goes for the automatic depth
    // surface.
    m_backBuffer = new MemorySurface(m_parameters.BackBufferWidth, m_parameters.BackBufferHeight,
                                     m_parameters.BackBufferFormat, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET, false);
    // The creating reference belongs to m_backBuffer and this second one to m_renderTarget.
    // SetRenderTarget can then drop the binding without destroying the back buffer.
    m_backBuffer->AddRef();
    m_renderTarget = m_backBuffer;
    Drop(m_autoDepth);
    // Without an automatic depth surface m_depthStencil stays null, as ReleaseBindings left it.
    if (m_parameters.EnableAutoDepthStencil) {
        m_autoDepth = new MemorySurface(m_parameters.BackBufferWidth, m_parameters.BackBufferHeight,
                                        m_parameters.AutoDepthStencilFormat, D3DPOOL_DEFAULT, D3DUSAGE_DEPTHSTENCIL,
                                        false);
        m_autoDepth->AddRef();
        m_depthStencil = m_autoDepth;
    }
}

HRESULT ShadowDevice::TestCooperativeLevel()
{
    HRESULT hr = Script("TestCooperativeLevel");
    // Do... is asked only on exactly D3D_OK. Another scripted code, even one that counts as
    // success, goes back to the caller as it is. The record is written last because it contains
    // the result.
    if (hr == D3D_OK)
        hr = DoTestCooperativeLevel();
    if (Recorded())
        Record(RecordLine("Device.TestCooperativeLevel() = %08x", unsigned(hr)));
    return hr;
}

HRESULT ShadowDevice::GetDeviceCaps(D3DCAPS9* caps)
{
    if (!caps)
        return D3DERR_INVALIDCALL;
    *caps = m_caps;
    return D3D_OK;
}

HRESULT ShadowDevice::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface)
{
    // There is one swap chain with one back buffer, so only index 0 of chain 0 exists. The caller
    // receives its own reference and has to release it.
    if (!surface || swapChain != 0 || index != 0)
        return D3DERR_INVALIDCALL;
    m_backBuffer->AddRef();
    *surface = m_backBuffer;
    return D3D_OK;
}

HRESULT ShadowDevice::Reset(D3DPRESENT_PARAMETERS* parameters)
{
    if (!parameters)
        return D3DERR_INVALIDCALL;
    // Works on the caller's structure, so the caller sees the sizes chosen for a windowed buffer
    // given as 0. This happens even when the reset then fails.
    FillWindowedSize(*parameters, m_window);
    HRESULT hr = Script("Reset");
    // Direct3D demands that the application release its default-pool resources before a reset. The
    // check comes before DoReset, so a refused reset never reaches the backend.
    if (hr == D3D_OK && m_ledger->LiveDefaultPool() > 0) {
        LogOnce("Reset", "Direct3D: Reset refused while default-pool resources are alive\n");
        hr = D3DERR_INVALIDCALL;
    }
    if (hr == D3D_OK)
        hr = DoReset(*parameters);
    if (Recorded())
        Record(RecordLine("Device.Reset(%ux%u, format %u, windowed %d) = %08x", parameters->BackBufferWidth,
                      parameters->BackBufferHeight, unsigned(parameters->BackBufferFormat), parameters->Windowed,
                      unsigned(hr)));
    // A failed reset leaves the parameters, states and bindings as they were. Only after success
    // are the new parameters stored and the defaults rebuilt from them.
    if (FAILED(hr))
        return hr;
    m_parameters = *parameters;
    ResetStates();
    return D3D_OK;
}

HRESULT ShadowDevice::Present(const RECT*, const RECT*, HWND, const void*)
{
    HRESULT hr = Script("Present");
    if (hr == D3D_OK)
        hr = DoPresent();
    if (Recorded())
        Record(RecordLine("Device.Present() = %08x", unsigned(hr)));
    return hr;
}

HRESULT ShadowDevice::BeginScene()
{
    // Unbalanced scenes are tolerated: a second begin or a lone end is quiet.
    if (Recorded())
        Record("Device.BeginScene()");
    // The scene flag is set whatever Script answers. DrawableState reads it, so draws are refused
    // until BeginScene has run, and again after EndScene or a reset.
    m_inScene = true;
    return Script("BeginScene");
}

HRESULT ShadowDevice::EndScene()
{
    if (Recorded())
        Record("Device.EndScene()");
    m_inScene = false;
    DoEndScene();
    return Script("EndScene");
}

HRESULT ShadowDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil)
{
    if (Recorded()) {
        std::string line = RecordLine("Device.Clear(%u, ", count);
        if (rects && count) {
            // The rectangles are added one by one, since a long list would not fit in a single
            // RecordLine.
            for (DWORD i = 0; i < count; ++i)
                line += RecordLine("%s{%d,%d,%d,%d}", i ? " " : "", rects[i].x1, rects[i].y1, rects[i].x2,
                                   rects[i].y2);
        } else {
            line += "null";
        }
        line += RecordLine(", %u, %08x, %g, %u)", flags, colour, double(z), stencil);
        Record(line);
    }
    HRESULT hr = Script("Clear");
    if (FAILED(hr))
        return hr;
    // Count and rectangles must be given together: a count without an array is refused, and so is
    // an array with count 0. A clear of the whole target passes 0 and null.
    if ((count != 0) != (rects != nullptr))
        return D3DERR_INVALIDCALL;
    DoClear(count, rects, flags, colour, z, stencil);
    return D3D_OK;
}

HRESULT ShadowDevice::SetViewport(const D3DVIEWPORT9* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    if (Recorded())
        Record(RecordLine("Device.SetViewport(%u, %u, %u, %u, %g, %g)", viewport->X, viewport->Y, viewport->Width,
                      viewport->Height, double(viewport->MinZ), double(viewport->MaxZ)));
    HRESULT hr = Script("SetViewport");
    if (FAILED(hr))
        return hr;
    // A viewport reaching past the target is refused; the old one stays.
    const D3DVIEWPORT9& v = *viewport;
    // The sums are made in 64 bits because X = 4294967295 with Width = 2 would wrap to 1 in 32
    // bits and pass. The depth test is written as a negated "all in order" so that a NaN, which
    // fails each comparison, is refused too. m_renderTarget can be used unchecked since
    // ResetStates binds one and SetRenderTarget refuses null.
    if (uint64_t(v.X) + v.Width > m_renderTarget->Width() || uint64_t(v.Y) + v.Height > m_renderTarget->Height() ||
        !(v.MinZ >= 0.0f && v.MinZ <= v.MaxZ && v.MaxZ <= 1.0f)) {
        LogOnce("SetViewport", "Direct3D: a viewport outside the render target is refused\n");
        return D3DERR_INVALIDCALL;
    }
    m_viewport = *viewport;
    // Viewport, material, light and texture changes have no slot to pass to m_changes.Note, unlike
    // the numbered states, so they call Break instead.
    m_changes.Break();
    DoViewport(m_viewport);
    return D3D_OK;
}

HRESULT ShadowDevice::GetViewport(D3DVIEWPORT9* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = m_viewport;
    return D3D_OK;
}

HRESULT ShadowDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    if (!matrix)
        return D3DERR_INVALIDCALL;
    if (Recorded()) {
        std::string line = RecordLine("Device.SetTransform(%u,", unsigned(state));
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                line += RecordLine(" %g", double(matrix->m[r][c]));
        Record(line + ")");
    }
    HRESULT hr = Script("SetTransform");
    if (FAILED(hr))
        return hr;
    // The world matrix changes per draw: its place in the map is kept.
    if (state == D3DTS_WORLD) {
        // The entry is made on the first world matrix after a reset and its address reused from
        // then on. This path also leaves out the Break that other transforms make, so code
        // depending on the world matrix can't count on m_changes to learn of it.
        if (!m_world)
            m_world = &m_transforms[state];
        *m_world = *matrix;
        return D3D_OK;
    }
    m_changes.Break();
    m_transforms[state] = *matrix;
    return D3D_OK;
}

HRESULT ShadowDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    if (!matrix)
        return D3DERR_INVALIDCALL;
    // A transform never set reads as the identity, the Direct3D default. It is not stored, so
    // TransformOf goes on returning null for it.
    auto it = m_transforms.find(state);
    *matrix = it == m_transforms.end() ? Identity() : it->second;
    return D3D_OK;
}

HRESULT ShadowDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (Recorded())
        Record(RecordLine("Device.SetRenderState(%u, %u)", unsigned(state), value));
    HRESULT hr = Script("SetRenderState");
    if (FAILED(hr))
        return hr;
    // This check stands between the caller's number and the array index below, so it has to refuse
    // states beyond m_renderStates as well as bad values.
    if (!AcceptedRenderState(state, value)) {
        LogOnce(RecordLine("rs%u", unsigned(state)),
                RecordLine("Direct3D: render state %u refuses the value %u\n", unsigned(state), value));
        return D3DERR_INVALIDCALL;
    }
    // Setting the value a state already has is not noted. Note gets the slot's address while the
    // old value is still in it, so it must run before the assignment.
    if (m_renderStates[state] != value)
        m_changes.Note(state, &m_renderStates[state]);
    m_renderStates[state] = value;
    return D3D_OK;
}

HRESULT ShadowDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (!value || state >= kD3DRenderStateCount)
        return D3DERR_INVALIDCALL;
    *value = m_renderStates[state];
    return D3D_OK;
}

HRESULT ShadowDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (Recorded())
        Record(RecordLine("Device.SetTextureStageState(%u, %u, %u)", stage, unsigned(type), value));
    HRESULT hr = Script("SetTextureStageState");
    if (FAILED(hr))
        return hr;
    if (!AcceptedStageState(stage, type, value)) {
        // Keyed by state type without the stage: after a refusal on stage 0, the same type refused
        // on stage 1 is not logged again.
        LogOnce(RecordLine("tss%u", unsigned(type)),
                RecordLine("Direct3D: texture stage state %u refuses the value %u\n", unsigned(type), value));
        return D3DERR_INVALIDCALL;
    }
    if (m_stageStates[stage][type] != value)
        m_changes.Note(StateChanges::kStageSlots + stage * kD3DTextureStageStateCount + type,
                       &m_stageStates[stage][type]);
    m_stageStates[stage][type] = value;
    return D3D_OK;
}

HRESULT ShadowDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (!value || stage >= kD3DStageCount || type >= kD3DTextureStageStateCount)
        return D3DERR_INVALIDCALL;
    *value = m_stageStates[stage][type];
    return D3D_OK;
}

HRESULT ShadowDevice::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    if (Recorded())
        Record(RecordLine("Device.SetSamplerState(%u, %u, %u)", sampler, unsigned(type), value));
    HRESULT hr = Script("SetSamplerState");
    if (FAILED(hr))
        return hr;
    if (!AcceptedSamplerState(sampler, type, value)) {
        LogOnce(RecordLine("samp%u", unsigned(type)),
                RecordLine("Direct3D: sampler state %u refuses the value %u\n", unsigned(type), value));
        return D3DERR_INVALIDCALL;
    }
    if (m_samplerStates[sampler][type] != value)
        m_changes.Note(StateChanges::kSamplerSlots + sampler * kD3DSamplerStateCount + type,
                       &m_samplerStates[sampler][type]);
    m_samplerStates[sampler][type] = value;
    return D3D_OK;
}

HRESULT ShadowDevice::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    // Samplers are bounded by the stage count because m_samplerStates has one row per texture
    // stage. A getter checks the ranges itself, as it doesn't go through the Accepted... rules.
    if (!value || sampler >= kD3DStageCount || type >= kD3DSamplerStateCount)
        return D3DERR_INVALIDCALL;
    *value = m_samplerStates[sampler][type];
    return D3D_OK;
}

HRESULT ShadowDevice::SetMaterial(const D3DMATERIAL9* material)
{
    if (!material)
        return D3DERR_INVALIDCALL;
    const D3DMATERIAL9& m = *material;
    if (Recorded())
        Record(RecordLine("Device.SetMaterial(diffuse %g %g %g %g, ambient %g %g %g %g, specular %g %g %g %g, "
                      "emissive %g %g %g %g, power %g)",
                      double(m.Diffuse.r), double(m.Diffuse.g), double(m.Diffuse.b), double(m.Diffuse.a),
                      double(m.Ambient.r), double(m.Ambient.g), double(m.Ambient.b), double(m.Ambient.a),
                      double(m.Specular.r), double(m.Specular.g), double(m.Specular.b), double(m.Specular.a),
                      double(m.Emissive.r), double(m.Emissive.g), double(m.Emissive.b), double(m.Emissive.a),
                      double(m.Power)));
    HRESULT hr = Script("SetMaterial");
    if (FAILED(hr))
        return hr;
    m_material = m;
    m_changes.Break();
    return D3D_OK;
}

HRESULT ShadowDevice::GetMaterial(D3DMATERIAL9* material)
{
    if (!material)
        return D3DERR_INVALIDCALL;
    *material = m_material;
    return D3D_OK;
}

HRESULT ShadowDevice::SetLight(DWORD index, const D3DLIGHT9* light)
{
    if (!light)
        return D3DERR_INVALIDCALL;
    const D3DLIGHT9& l = *light;
    if (Recorded())
        Record(RecordLine("Device.SetLight(%u, type %u, diffuse %g %g %g %g, position %g %g %g, direction %g %g %g, "
                      "range %g)",
                      index, unsigned(l.Type), double(l.Diffuse.r), double(l.Diffuse.g), double(l.Diffuse.b),
                      double(l.Diffuse.a), double(l.Position.x), double(l.Position.y), double(l.Position.z),
                      double(l.Direction.x), double(l.Direction.y), double(l.Direction.z), double(l.Range)));
    HRESULT hr = Script("SetLight");
    if (FAILED(hr))
        return hr;
    // Storing a light does not switch it on; that is kept apart in m_lightEnabled. Indices may be
    // sparse, since both are looked up by key.
    m_lights[index] = l;
    m_changes.Break();
    return D3D_OK;
}

HRESULT ShadowDevice::GetLight(DWORD index, D3DLIGHT9* light)
{
    auto it = m_lights.find(index);
    if (!light || it == m_lights.end())
        return D3DERR_INVALIDCALL;
    *light = it->second;
    return D3D_OK;
}

HRESULT ShadowDevice::LightEnable(DWORD index, BOOL enable)
{
    if (Recorded())
        Record(RecordLine("Device.LightEnable(%u, %d)", index, enable));
    HRESULT hr = Script("LightEnable");
    if (FAILED(hr))
        return hr;
    if (!m_lights.count(index)) {
        // Enabling a light never set makes a default one, as Direct3D does.
        D3DLIGHT9 l{};
        l.Type = D3DLIGHT_DIRECTIONAL;
        l.Diffuse = D3DCOLORVALUE{1, 1, 1, 0};
        l.Direction = D3DVECTOR{0, 0, 1};
        m_lights[index] = l;
    }
    // Reduced to TRUE or FALSE, so an enable value of 5 reads back as 1.
    m_lightEnabled[index] = enable ? TRUE : FALSE;
    m_changes.Break();
    return D3D_OK;
}

HRESULT ShadowDevice::GetLightEnable(DWORD index, BOOL* enable)
{
    // Asking about a light that neither SetLight nor LightEnable has created is an error, while
    // one that was set but never enabled reports FALSE.
    if (!enable || !m_lights.count(index))
        return D3DERR_INVALIDCALL;
    auto it = m_lightEnabled.find(index);
    *enable = it == m_lightEnabled.end() ? FALSE : it->second;
    return D3D_OK;
}

HRESULT ShadowDevice::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    if (Recorded())
        Record(RecordLine("Device.SetTexture(%u, %s)", stage, texture ? "texture" : "null"));
    HRESULT hr = Script("SetTexture");
    if (FAILED(hr))
        return hr;
    if (stage >= kD3DStageCount)
        return D3DERR_INVALIDCALL;
    if (texture != m_textures[stage])
        m_changes.Break();
    // The new reference is taken before the old one is given up. When the same texture is set
    // again and the device holds its last reference, the other order would destroy it in between.
    if (texture)
        texture->AddRef();
    if (m_textures[stage])
        m_textures[stage]->Release();
    m_textures[stage] = texture;
    return D3D_OK;
}

void ShadowDevice::SetGammaRamp(UINT swapChain, DWORD flags, const D3DGAMMARAMP* ramp)
{
    if (Recorded())
        Record(RecordLine("Device.SetGammaRamp(%u, %u, red[1] %u, red[255] %u)", swapChain, flags,
                      ramp ? ramp->red[1] : 0u, ramp ? ramp->red[255] : 0u));
    // A null ramp or another swap chain is recorded but changes nothing, and with no return value
    // the caller isn't told.
    if (!ramp || swapChain != 0)
        return;
    m_gamma = *ramp;
    m_gammaFlags = flags;
    DoGammaRamp(m_gamma);
}

void ShadowDevice::GetGammaRamp(UINT, D3DGAMMARAMP* ramp)
{
    if (ramp)
        *ramp = m_gamma;
}

HRESULT ShadowDevice::SetCursorProperties(UINT hotSpotX, UINT hotSpotY, IDirect3DSurface9* image)
{
    if (Recorded())
        Record(RecordLine("Device.SetCursorProperties(%u, %u, %s)", hotSpotX, hotSpotY, image ? "surface" : "null"));
    HRESULT hr = Script("SetCursorProperties");
    if (FAILED(hr))
        return hr;
    D3DSURFACE_DESC desc{};
    // The cursor needs an image with alpha and a hot spot inside it: for a 32x32 image both
    // coordinates may go from 0 to 31.
    if (!image || FAILED(image->GetDesc(&desc)) || desc.Format != D3DFMT_A8R8G8B8 || hotSpotX >= desc.Width ||
        hotSpotY >= desc.Height)
        return D3DERR_INVALIDCALL;
    // The image is copied: the caller may release or reuse its surface.
    D3DLOCKED_RECT locked{};
    if (FAILED(image->LockRect(&locked, nullptr, 0)))
        return D3DERR_INVALIDCALL;
    auto* copy = new MemorySurface(desc.Width, desc.Height, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH);
    // Copied row by row because the two surfaces may have different pitches. Only the width * 4
    // bytes of real pixels are taken, not the padding behind them.
    for (UINT y = 0; y < desc.Height; ++y)
        std::memcpy(copy->Pixels().data() + size_t(y) * copy->Pitch(),
                    static_cast<const BYTE*>(locked.pBits) + size_t(y) * size_t(locked.Pitch), size_t(desc.Width) * 4);
    image->UnlockRect();
    // The old image is given up only once the copy is finished, so an earlier failure keeps the
    // former cursor. m_cursorImage takes over the copy's creating reference.
    if (m_cursorImage)
        m_cursorImage->Release();
    m_cursorImage = copy;
    m_cursorHotSpot = POINT{LONG(hotSpotX), LONG(hotSpotY)};
    DoCursorChanged();
    return D3D_OK;
}

void ShadowDevice::SetCursorPosition(int x, int y, DWORD flags)
{
    if (Recorded())
        Record(RecordLine("Device.SetCursorPosition(%d, %d, %u)", x, y, flags));
    m_cursorPos = POINT{x, y};
    DoCursorChanged();
}

BOOL ShadowDevice::ShowCursor(BOOL show)
{
    if (Recorded())
        Record(RecordLine("Device.ShowCursor(%d)", show));
    // Returns the visibility from before the call, as Direct3D does, so a caller can put it back
    // later.
    BOOL was = m_cursorVisible ? TRUE : FALSE;
    m_cursorVisible = show != FALSE;
    DoCursorChanged();
    return was;
}

// The output is cleared before Script and the remaining checks, so a caller that ignores the error
// finds null and not a stale pointer. The other Create... methods do the same.
HRESULT ShadowDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DTexture9** texture, void*)
{
    if (Recorded())
        Record(RecordLine("Device.CreateTexture(%u, %u, %u, %u, %u, %u)", width, height, levels, usage, unsigned(format),
                      unsigned(pool)));
    if (!texture || width == 0 || height == 0)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    HRESULT hr = Script("CreateTexture");
    if (FAILED(hr))
        return hr;
    // Render targets are one level in the default pool; the caps may ask
    // for power-of-two sizes.
    bool target = (usage & D3DUSAGE_RENDERTARGET) != 0;
    bool pow2 = (m_caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0;
    // Usage flags other than render target are refused. The power-of-two test clears the lowest
    // set bit: 256 & 255 is 0 and passes, 300 & 299 is 296 and fails. It applies only when the
    // caps ask for it.
    if ((usage & ~D3DUSAGE_RENDERTARGET) || width > 16384 || height > 16384 ||
        (target && (pool != D3DPOOL_DEFAULT || levels > 1)) ||
        (pow2 && ((width & (width - 1)) || (height & (height - 1)))))
        return D3DERR_INVALIDCALL;
    // A render target may be asked for with 0 levels, which elsewhere requests a full mip chain;
    // here it is turned into the single level a target has.
    auto* made = new MemoryTexture(width, height, target ? 1 : levels, usage, format, pool);
    // Entering the ledger with its pool is what lets Reset find default-pool resources that are
    // still alive.
    made->Entry().Enter(m_ledger, pool);
    *texture = made;
    return D3D_OK;
}

HRESULT ShadowDevice::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                  IDirect3DSurface9** surface, void*)
{
    if (Recorded())
        Record(RecordLine("Device.CreateOffscreenPlainSurface(%u, %u, %u, %u)", width, height, unsigned(format),
                      unsigned(pool)));
    if (!surface || width == 0 || height == 0)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    HRESULT hr = Script("CreateOffscreenPlainSurface");
    if (FAILED(hr))
        return hr;
    if (width > 16384 || height > 16384)
        return D3DERR_INVALIDCALL;
    auto* made = new MemorySurface(width, height, format, pool);
    made->Entry().Enter(m_ledger, pool);
    *surface = made;
    return D3D_OK;
}

// Copies with scaling, either through the backend or pixel by pixel in memory. The backend is
// tried when the source is the back buffer or a render target and the destination is a render
// target too.
HRESULT ShadowDevice::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                                  const RECT* destRect, DWORD filter)
{
    if (Recorded())
        Record(RecordLine("Device.StretchRect(%s, %s, %u)", sourceRect ? "rect" : "whole", destRect ? "rect" : "whole",
                      filter));
    HRESULT hr = Script("StretchRect");
    if (FAILED(hr))
        return hr;
    // The cast gives null both for a null argument and for a surface of another class, so the one
    // test below covers both.
    auto* from = dynamic_cast<MemorySurface*>(source);
    auto* to = dynamic_cast<MemorySurface*>(dest);
    if (!from || !to || from == to)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC fromDesc{}, toDesc{};
    from->GetDesc(&fromDesc);
    to->GetDesc(&toDesc);
    RECT s = sourceRect ? *sourceRect : RECT{0, 0, LONG(fromDesc.Width), LONG(fromDesc.Height)};
    RECT d = destRect ? *destRect : RECT{0, 0, LONG(toDesc.Width), LONG(toDesc.Height)};
    // The loop below writes four bytes per pixel, so the destination must be one of the 32-bit RGB
    // formats. The source may also be packed YUV.
    if (!InsideSurface(s, fromDesc) || !InsideSurface(d, toDesc) ||
        (toDesc.Format != D3DFMT_A8R8G8B8 && toDesc.Format != D3DFMT_X8R8G8B8))
        return D3DERR_INVALIDCALL;
    // From the back buffer or a render target: the picture lives with the
    // backend (the headless one draws none, so there is nothing to copy).
    bool drawnSource = from == m_backBuffer || (fromDesc.Usage & D3DUSAGE_RENDERTARGET);
    // If the backend declines, a source without pixels in memory still counts as success, since
    // there is nothing to copy. A source that has pixels goes on to the copy in memory.
    if (drawnSource && (toDesc.Usage & D3DUSAGE_RENDERTARGET) && (DoStretchRect(from, s, to, d, filter) || from->Pixels().empty()))
        return D3D_OK;
    if (from->Pixels().empty() || to->Pixels().empty())
        return D3DERR_INVALIDCALL;
    // One trial read settles whether the source format can be decoded, so the loop can ignore
    // ReadArgb's result.
    DWORD probe = 0;
    if (!ReadArgb(from->Pixels().data(), 0, fromDesc.Format, &probe))
        return D3DERR_INVALIDCALL;
    // Point sampling; the filter only smooths on real hardware.
    LONG sw = s.right - s.left, sh = s.bottom - s.top, dw = d.right - d.left, dh = d.bottom - d.top;
    for (LONG y = 0; y < dh; ++y) {
        // Maps a destination row to the source row at the same proportion, rounding down.
        // Enlarging 2 rows to 4 reads rows 0, 0, 1, 1. As y stays below dh, the result stays below
        // sh and inside the source rectangle. Columns work the same way.
        UINT sy = UINT(s.top + LONG(int64_t(y) * sh / dh));
        const BYTE* row = from->Pixels().data() + size_t(sy) * from->Pitch();
        BYTE* out = to->Pixels().data() + size_t(d.top + y) * to->Pitch();
        for (LONG x = 0; x < dw; ++x) {
            DWORD argb = 0;
            ReadArgb(row, UINT(s.left + LONG(int64_t(x) * sw / dw)), fromDesc.Format, &argb);
            std::memcpy(out + size_t(d.left + x) * 4, &argb, 4);
        }
    }
    to->Touch();
    return D3D_OK;
}

// Describes the mode by the back buffer's size and the parameters' refresh rate rather than asking
// the system. An unknown format, which a windowed device may have, is reported as X8R8G8B8.
HRESULT ShadowDevice::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode)
{
    if (!mode || swapChain != 0)
        return D3DERR_INVALIDCALL;
    *mode = D3DDISPLAYMODE{m_parameters.BackBufferWidth, m_parameters.BackBufferHeight,
                           m_parameters.FullScreen_RefreshRateInHz,
                           m_parameters.BackBufferFormat == D3DFMT_UNKNOWN ? D3DFMT_X8R8G8B8
                                                                           : m_parameters.BackBufferFormat};
    return D3D_OK;
}

HRESULT ShadowDevice::SetFVF(DWORD fvf)
{
    if (Recorded())
        Record(RecordLine("Device.SetFVF(%03x)", fvf));
    HRESULT hr = Script("SetFVF");
    if (FAILED(hr))
        return hr;
    // The same format again (drawing code sets it per draw) keeps its layout.
    if (fvf == m_fvf && !m_declaration && m_layoutValid)
        return D3D_OK;
    // Built in a local first, so a format that can't be turned into a layout leaves the current
    // one in force.
    VertexLayout layout;
    if (!VertexLayout::FromFvf(fvf, &layout)) {
        LogOnce(RecordLine("fvf%x", fvf), RecordLine("Direct3D: the vertex format %03x is not drawn\n", fvf));
        return D3DERR_INVALIDCALL;
    }
    if (fvf != m_fvf || m_declaration || !m_layoutValid)
        ++m_layoutGeneration;
    m_fvf = fvf;
    m_layout = std::move(layout);
    m_layoutValid = true;
    // Format code and declaration exclude each other: the last one set supplies m_layout.
    // SetVertexDeclaration does the reverse by setting m_fvf to 0.
    Drop(m_declaration);
    return D3D_OK;
}

HRESULT ShadowDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride)
{
    if (Recorded())
        Record(RecordLine("Device.DrawPrimitiveUP(%u, %u, %u)", unsigned(type), primitiveCount, stride));
    HRESULT hr = Script("DrawPrimitiveUP");
    if (FAILED(hr))
        return hr;
    // DrawableState has to come first, because m_layout.size means something only when the layout
    // is valid. The stride must match that size exactly; padded vertices are refused. The count
    // may go up to 16777216 primitives.
    if (!DrawableState(type, "DrawPrimitiveUP") || !vertices || stride != m_layout.size ||
        uint64_t(primitiveCount) > 0x1000000u)
        return D3DERR_INVALIDCALL;
    // A draw of nothing is valid and succeeds without reaching the backend.
    if (primitiveCount)
        DoDrawPrimitiveUP(type, primitiveCount, vertices, stride);
    return D3D_OK;
}

} // namespace Platform

namespace Platform {

HRESULT ShadowDevice::UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                                    const POINT* destinationPoint)
{
    if (Recorded())
        Record(RecordLine("Device.UpdateSurface(%s, %s)", sourceRect ? "rect" : "whole",
                      destinationPoint ? "point" : "origin"));
    auto* from = dynamic_cast<MemorySurface*>(source);
    auto* to = dynamic_cast<MemorySurface*>(destination);
    // Both must be different surfaces of this implementation with equal formats, since bytes are
    // copied without conversion. These checks run before Script here, so a scripted failure is
    // seen only with valid surfaces.
    if (!from || !to || from == to || from->Format() != to->Format())
        return D3DERR_INVALIDCALL;
    HRESULT hr = Script("UpdateSurface");
    if (FAILED(hr))
        return hr;
    // Whole surfaces only; a destination without pixels (the back buffer's
    // description) shows the copy through the backend, not here.
    if (sourceRect || destinationPoint || from->Pixels().empty() || to->Pixels().empty())
        return D3D_OK;
    // Only the part both surfaces have is copied. For widths 64 and 128 at 32 bits per pixel that
    // is 64 * 32 / 8 = 256 bytes per row.
    UINT rowBytes = std::min(from->Width(), to->Width()) * D3DFormatBitsPerPixel(from->Format()) / 8;
    for (UINT y = 0; y < std::min(from->Height(), to->Height()); ++y)
        std::memcpy(to->Pixels().data() + size_t(y) * to->Pitch(), from->Pixels().data() + size_t(y) * from->Pitch(),
                    rowBytes);
    return D3D_OK;
}

} // namespace Platform

namespace Platform {

// The check shared by both draw calls: open scene, valid layout, accepted primitive type. The call
// name serves only the log text, and the log key is the type, so a type refused in one draw call
// is not reported again for the other.
bool ShadowDevice::DrawableState(D3DPRIMITIVETYPE type, const char* call)
{
    if (!m_inScene || !m_layoutValid)
        return false;
    if (!AcceptedPrimitive(type)) {
        LogOnce(RecordLine("pt%u", unsigned(type)),
                RecordLine("Direct3D: %s refuses the primitive type %u\n", call, unsigned(type)));
        return false;
    }
    // Only a notice, not a refusal: the draw goes ahead. Vertices already transformed are not lit
    // by Direct3D, so they raise no message.
    if (m_renderStates[D3DRS_LIGHTING] && !m_layout.transformed)
        LogOnce("lighting", "Direct3D: fixed-function lighting is not drawn; world-space vertices are drawn unlit\n");
    return true;
}

HRESULT ShadowDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                         IDirect3DVertexBuffer9** buffer, void*)
{
    if (Recorded())
        Record(RecordLine("Device.CreateVertexBuffer(%u, %u, %03x, %u)", length, usage, fvf, unsigned(pool)));
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    HRESULT hr = Script("CreateVertexBuffer");
    if (FAILED(hr))
        return hr;
    // A format of 0 is allowed and means the buffer states none; any other must yield a vertex
    // size. The length limit is 268435456 bytes, and write-only is the one usage flag accepted.
    if (length == 0 || length > 0x10000000u || (usage & ~D3DUSAGE_WRITEONLY) || (fvf && !D3DFvfVertexSize(fvf)) ||
        pool == D3DPOOL_SCRATCH)
        return D3DERR_INVALIDCALL;
    auto* made = new MemoryVertexBuffer(length, usage, fvf, pool);
    made->Entry().Enter(m_ledger, pool);
    *buffer = made;
    return D3D_OK;
}

HRESULT ShadowDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DIndexBuffer9** buffer, void*)
{
    if (Recorded())
        Record(RecordLine("Device.CreateIndexBuffer(%u, %u, %u, %u)", length, usage, unsigned(format), unsigned(pool)));
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    HRESULT hr = Script("CreateIndexBuffer");
    if (FAILED(hr))
        return hr;
    if (length == 0 || length > 0x10000000u || (usage & ~D3DUSAGE_WRITEONLY) ||
        (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) || pool == D3DPOOL_SCRATCH)
        return D3DERR_INVALIDCALL;
    auto* made = new MemoryIndexBuffer(length, usage, format, pool);
    made->Entry().Enter(m_ledger, pool);
    *buffer = made;
    return D3D_OK;
}

HRESULT ShadowDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    if (Recorded())
        Record(RecordLine("Device.SetStreamSource(%u, %s, %u, %u)", stream, buffer ? "buffer" : "null", offset, stride));
    HRESULT hr = Script("SetStreamSource");
    if (FAILED(hr))
        return hr;
    auto* memory = dynamic_cast<MemoryVertexBuffer*>(buffer);
    // Only stream 0 exists. The offset must lie inside the buffer, which keeps the subtraction of
    // m_streamOffset in DrawIndexedPrimitive from going below zero. The class check here is also
    // what makes the static_cast there valid.
    if (stream != 0 || (buffer && (!memory || offset >= memory->Bytes().Length())))
        return D3DERR_INVALIDCALL;
    // Referenced before the old buffer is dropped, so binding the same buffer again can't destroy
    // it.
    if (buffer)
        buffer->AddRef();
    Drop(m_stream);
    m_stream = buffer;
    // Unbinding clears offset and stride as well, so StreamSource doesn't report values of a
    // buffer that is gone.
    m_streamOffset = buffer ? offset : 0;
    m_streamStride = buffer ? stride : 0;
    return D3D_OK;
}

HRESULT ShadowDevice::SetIndices(IDirect3DIndexBuffer9* buffer)
{
    if (Recorded())
        Record(RecordLine("Device.SetIndices(%s)", buffer ? "buffer" : "null"));
    HRESULT hr = Script("SetIndices");
    if (FAILED(hr))
        return hr;
    // Null is accepted and unbinds. A buffer of another class is refused, because
    // DrawIndexedPrimitive casts m_indices without a check.
    if (buffer && !dynamic_cast<MemoryIndexBuffer*>(buffer))
        return D3DERR_INVALIDCALL;
    if (buffer)
        buffer->AddRef();
    Drop(m_indices);
    m_indices = buffer;
    return D3D_OK;
}

HRESULT ShadowDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minIndex,
                                           UINT numVertices, UINT startIndex, UINT primitiveCount)
{
    if (Recorded())
        Record(RecordLine("Device.DrawIndexedPrimitive(%u, %d, %u, %u, %u, %u)", unsigned(type), baseVertexIndex,
                      minIndex, numVertices, startIndex, primitiveCount));
    HRESULT hr = Script("DrawIndexedPrimitive");
    if (FAILED(hr))
        return hr;
    auto* vertices = static_cast<MemoryVertexBuffer*>(m_stream);
    auto* indices = static_cast<MemoryIndexBuffer*>(m_indices);
    // Besides the common checks, both buffers must be bound and unlocked, and the stream's stride
    // must equal the layout's vertex size.
    if (!DrawableState(type, "DrawIndexedPrimitive") || !vertices || !indices || m_streamStride != m_layout.size ||
        vertices->Bytes().Locked() || indices->Bytes().Locked())
        return D3DERR_INVALIDCALL;
    if (!primitiveCount)
        return D3D_OK;
    // Every index read, moved by the base, must name a vertex of the stream:
    // so they all do when the whole buffer's do.
    uint64_t count = PrimitiveVertices(type, primitiveCount);
    // Added in 64 bits, so a large start index can't wrap around and appear to fit.
    if (uint64_t(startIndex) + count > indices->Count())
        return D3DERR_INVALIDCALL;
    // Whole vertices from the stream offset to the end: 1000 bytes with offset 40 and stride 32
    // give 960 / 32 = 30, so indices 0 to 29 are valid after the base is added.
    uint64_t available = (vertices->Bytes().Length() - m_streamOffset) / m_streamStride;
    UINT low = 0;
    UINT high = 0;
    indices->IndexRange(&low, &high);
    const int64_t lowest = int64_t(low) + baseVertexIndex;
    const int64_t highest = int64_t(high) + baseVertexIndex;
    // The quick test covers the lowest and highest index of the whole buffer, moved by the base in
    // 64-bit signed numbers because the base may be negative.
    const bool allFit = lowest >= 0 && highest >= 0 && uint64_t(highest) < available;
    // Runs only when the quick test fails, which alone is no reason to refuse. With 30 vertices
    // and an index of 40 somewhere in the buffer, a draw that reads only indices 0 to 29 is still
    // good, so the ones it really uses are checked one by one.
    for (uint64_t i = startIndex; !allFit && i < startIndex + count; ++i) {
        int64_t v = int64_t(indices->Index(UINT(i))) + baseVertexIndex;
        if (v < 0 || uint64_t(v) >= available) {
            LogOnce("indexrange", "Direct3D: DrawIndexedPrimitive refuses indices beyond the vertex buffer\n");
            return D3DERR_INVALIDCALL;
        }
    }
    DoDrawIndexedPrimitive(type, baseVertexIndex, minIndex, numVertices, startIndex, primitiveCount);
    return D3D_OK;
}

HRESULT ShadowDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                              IDirect3DVertexDeclaration9** declaration)
{
    std::string line = "Device.CreateVertexDeclaration(";
    // Stops at the end marker, stream 0xFF with the unused type, and has an upper bound in case
    // the marker is absent. A null array is skipped and leaves the list empty.
    for (UINT i = 0; elements && i <= kD3DMaxVertexElements; ++i) {
        const D3DVERTEXELEMENT9& e = elements[i];
        if (e.Stream == 0xFF && e.Type == D3DDECLTYPE_UNUSED)
            break;
        line += RecordLine("%s%u:%u type %u usage %u.%u", i ? ", " : "", unsigned(e.Stream), unsigned(e.Offset),
                           unsigned(e.Type), unsigned(e.Usage), unsigned(e.UsageIndex));
    }
    Record(line + ")");
    if (!declaration)
        return D3DERR_INVALIDCALL;
    *declaration = nullptr;
    HRESULT hr = Script("CreateVertexDeclaration");
    if (FAILED(hr))
        return hr;
    VertexLayout layout;
    // Elements that don't form a usable layout are refused here, so a MemoryVertexDeclaration
    // exists only together with its finished layout, which SetVertexDeclaration later takes over.
    if (!VertexLayout::FromElements(elements, &layout))
        return D3DERR_INVALIDCALL;
    *declaration = new MemoryVertexDeclaration(elements, std::move(layout));
    return D3D_OK;
}

HRESULT ShadowDevice::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration)
{
    if (Recorded())
        Record(RecordLine("Device.SetVertexDeclaration(%s)", declaration ? "declaration" : "null"));
    HRESULT hr = Script("SetVertexDeclaration");
    if (FAILED(hr))
        return hr;
    auto* memory = dynamic_cast<MemoryVertexDeclaration*>(declaration);
    // Null fails the cast and is refused too, so a declaration can't be unbound this way; SetFVF
    // or a reset replaces it.
    if (!memory)
        return D3DERR_INVALIDCALL;
    // The device holds the declaration it has: the same pointer is the same one.
    if (declaration != m_declaration)
        ++m_layoutGeneration;
    // Taken before the drop for the case where the same declaration is set again.
    declaration->AddRef();
    Drop(m_declaration);
    m_declaration = declaration;
    m_layout = memory->Layout();
    m_layoutValid = true;
    m_fvf = 0;
    return D3D_OK;
}

HRESULT ShadowDevice::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration)
{
    // While a format code supplies the layout there is no declaration, and the call succeeds with
    // null. Otherwise the caller gets its own reference.
    if (!declaration)
        return D3DERR_INVALIDCALL;
    *declaration = m_declaration;
    if (m_declaration)
        m_declaration->AddRef();
    return D3D_OK;
}

HRESULT ShadowDevice::SetPixelShader(IDirect3DPixelShader9* shader)
{
    if (Recorded())
        Record(RecordLine("Device.SetPixelShader(%s)", shader ? "shader" : "null"));
    HRESULT hr = Script("SetPixelShader");
    if (FAILED(hr))
        return hr;
    // Only null succeeds, which asks for the fixed-function pipeline; nothing is stored.
    return shader ? D3DERR_INVALIDCALL : D3D_OK;
}

HRESULT ShadowDevice::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                                D3DMULTISAMPLE_TYPE multiSample, DWORD quality, BOOL discard,
                                                IDirect3DSurface9** surface, void*)
{
    if (Recorded())
        Record(RecordLine("Device.CreateDepthStencilSurface(%u, %u, %u, %u, %u, %d)", width, height, unsigned(format),
                      unsigned(multiSample), quality, discard));
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    HRESULT hr = Script("CreateDepthStencilSurface");
    if (FAILED(hr))
        return hr;
    bool depthFormat = format == D3DFMT_D16 || format == D3DFMT_D24S8 || format == D3DFMT_D24X8 ||
                       format == D3DFMT_D32 || format == D3DFMT_D16_LOCKABLE;
    // Multisampled surfaces and formats without depth are refused, and each side is limited to
    // 16384.
    if (!width || !height || width > 16384 || height > 16384 || !depthFormat || multiSample != D3DMULTISAMPLE_NONE)
        return D3DERR_INVALIDCALL;
    auto* made = new MemorySurface(width, height, format, D3DPOOL_DEFAULT, D3DUSAGE_DEPTHSTENCIL, false);
    // Unlike the automatic depth surface, this one belongs to the caller and counts in the ledger
    // as a default-pool resource.
    made->Entry().Enter(m_ledger, D3DPOOL_DEFAULT);
    *surface = made;
    return D3D_OK;
}

HRESULT ShadowDevice::SetRenderTarget(DWORD index, IDirect3DSurface9* surface)
{
    if (Recorded())
        Record(RecordLine("Device.SetRenderTarget(%u, %s)", index,
                      surface == m_backBuffer ? "back buffer" : surface ? "surface" : "null"));
    HRESULT hr = Script("SetRenderTarget");
    if (FAILED(hr))
        return hr;
    auto* memory = dynamic_cast<MemorySurface*>(surface);
    // Null is refused along with surfaces not made as render targets, so m_renderTarget is never
    // empty after construction and can be used without a check.
    if (index != 0 || !memory || !(memory->Usage() & D3DUSAGE_RENDERTARGET))
        return D3DERR_INVALIDCALL;
    memory->AddRef();
    Drop(m_renderTarget);
    m_renderTarget = memory;
    // Direct3D sets the viewport to the full new target on each change. Keeping the old one could
    // leave it reaching past a smaller target, which SetViewport would have refused.
    m_viewport = D3DVIEWPORT9{0, 0, memory->Width(), memory->Height(), 0.0f, 1.0f};
    m_changes.Break();
    // The backend learns of the new target first and then of the viewport that belongs to it.
    DoRenderTarget();
    DoViewport(m_viewport);
    return D3D_OK;
}

HRESULT ShadowDevice::GetRenderTarget(DWORD index, IDirect3DSurface9** surface)
{
    if (!surface || index != 0)
        return D3DERR_INVALIDCALL;
    m_renderTarget->AddRef();
    *surface = m_renderTarget;
    return D3D_OK;
}

HRESULT ShadowDevice::SetDepthStencilSurface(IDirect3DSurface9* surface)
{
    if (Recorded())
        Record(RecordLine("Device.SetDepthStencilSurface(%s)",
                      surface && surface == m_autoDepth ? "automatic" : surface ? "surface" : "null"));
    HRESULT hr = Script("SetDepthStencilSurface");
    if (FAILED(hr))
        return hr;
    auto* memory = dynamic_cast<MemorySurface*>(surface);
    // Null is allowed here, unlike for the render target, and leaves the device without a depth
    // surface. Anything else must have been made for depth use.
    if (surface && (!memory || !(memory->Usage() & D3DUSAGE_DEPTHSTENCIL)))
        return D3DERR_INVALIDCALL;
    if (memory)
        memory->AddRef();
    Drop(m_depthStencil);
    m_depthStencil = memory;
    m_changes.Break();
    DoRenderTarget();
    return D3D_OK;
}

HRESULT ShadowDevice::GetDepthStencilSurface(IDirect3DSurface9** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = m_depthStencil;
    // The output has already been set to null by now, so the caller gets both a null pointer and
    // D3DERR_NOTFOUND.
    if (!m_depthStencil)
        return D3DERR_NOTFOUND;
    m_depthStencil->AddRef();
    return D3D_OK;
}

HRESULT ShadowDevice::CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                          D3DFORMAT format, D3DPOOL pool, IDirect3DVolumeTexture9** texture, void*)
{
    if (Recorded())
        Record(RecordLine("Device.CreateVolumeTexture(%u, %u, %u, %u, %u, %u, %u)", width, height, depth, levels, usage,
                      unsigned(format), unsigned(pool)));
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    HRESULT hr = Script("CreateVolumeTexture");
    if (FAILED(hr))
        return hr;
    // Besides 2048 per side, the volume may hold at most 2^26 = 67108864 voxels: 2048 x 2048 x 16
    // just fits, one more slice does not. The product is made in 64 bits because 2048 cubed is
    // 2^33. Default-pool volumes are refused, so a volume texture can't be what blocks a Reset.
    if (!width || !height || !depth || width > 2048 || height > 2048 || depth > 2048 || usage ||
        uint64_t(width) * height * depth > (uint64_t(1) << 26) || !MemoryVolumeTexture::Supported(format) ||
        pool == D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    auto* made = new MemoryVolumeTexture(width, height, depth, levels, usage, format, pool);
    made->Entry().Enter(m_ledger, pool);
    *texture = made;
    return D3D_OK;
}

} // namespace Platform
