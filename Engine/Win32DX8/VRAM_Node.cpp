/*
 * Creates and owns the Direct3D objects behind one texture and carries them across a device reset.
 * Invalidate releases what cannot live through the reset but keeps kind and size, from which
 * Restore builds a target again. LoadFile, CreateRenderTarget and SetScreen each release the old
 * objects before taking new ones. The node holds its own device reference, taken from the manager
 * and dropped by Delete or the destructor.
 */
#include "Engine/Win32DX8/VRAM_Node.h"

#include <cstring>

#include "Engine/Win32DX8/CheckDXResult.h"
#include "Engine/Win32DX8/Win32DX8_VRAM.h"
#include "Platform/Direct3D/D3DX9.h"

namespace {

template <typename T>
void Drop(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

UINT RoundUpToPowerOfTwo(UINT value)
{
    UINT power = 1;
    // 300 gives 512 and 256 stays 256; the second test stops the shift before it would overflow to
    // 0 and loop forever.
    while (power < value && power < 0x80000000u)
        power <<= 1;
    return power;
}

HRESULT Check(HRESULT result, int line)
{
    return CheckDXResult(result, "VRAM_Node", line);
}

} // namespace

VRAM_Node::VRAM_Node(int32_t handle, Win32DX8_VRAM* manager, int32_t fileFormat)
    : m_handle(handle), m_manager(manager), m_fileFormat(fileFormat)
{
}

VRAM_Node::~VRAM_Node()
{
    ReleaseObjects();
    Drop(m_device);
}

void VRAM_Node::ReleaseObjects()
{
    Drop(m_texture);
    Drop(m_surface);
    Drop(m_secondTexture);
    Drop(m_depthSurface);
}

void VRAM_Node::TakeDevice()
{
    IDirect3DDevice9* device = m_manager ? m_manager->Device() : nullptr;
    // The new reference is taken first, in case both pointers name the same device.
    if (device)
        device->AddRef();
    Drop(m_device);
    m_device = device;
}

void VRAM_Node::Init()
{
    TakeDevice();
}

void VRAM_Node::Restore()
{
    // The screen node is re-pointed by its manager instead.
    if (!(m_kind & kRenderTarget))
        return;
    int32_t width = m_width, height = m_height;
    // Read now because CreateRenderTarget starts by setting the kind to kEmpty.
    bool depth = m_kind & kOwnDepth;
    CreateRenderTarget(&width, &height, depth);
}

void VRAM_Node::Invalidate()
{
    // Objects in the default pool must be gone before a device reset; managed textures survive it.
    if (m_kind != kFileTexture)
        ReleaseObjects();
}

void VRAM_Node::Delete()
{
    Drop(m_device);
}

bool VRAM_Node::LoadFile(const char* name, int32_t mipLevels, int32_t format)
{
    std::strncpy(m_name, name ? name : "", kNameLength - 1);
    m_name[kNameLength - 1] = '\0';
    ReleaseObjects();
    TakeDevice();
    if (!m_device)
        return false;
    D3DXIMAGE_INFO info{};
    HRESULT hr = D3DXCreateTextureFromFileExA(m_device, m_name, D3DX_DEFAULT, D3DX_DEFAULT, UINT(mipLevels), 0,
                                              D3DFORMAT(format), D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT,
                                              0xFF000000u, &info, nullptr, &m_texture);
    if (FAILED(hr) || !m_texture) {
        Drop(m_texture);
        return false;
    }
    // This is the image's size in the file; D3DX_DEFAULT may round the texture itself up to powers
    // of two.
    m_width = int32_t(info.Width);
    m_height = int32_t(info.Height);
    m_kind = kFileTexture;
    return true;
}

bool VRAM_Node::CreateRenderTarget(int32_t* width, int32_t* height, bool withDepth)
{
    // Stays kEmpty on any failure below, and Restore then skips the node.
    m_kind = kEmpty;
    ReleaseObjects();
    TakeDevice();
    if (!m_device || *width < 1 || *height < 1)
        return false;
    IDirect3DSurface9* backBuffer = nullptr;
    D3DSURFACE_DESC backDesc{};
    if (FAILED(Check(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), __LINE__)))
        return false;
    backBuffer->GetDesc(&backDesc);
    backBuffer->Release();
    UINT w = UINT(*width), h = UINT(*height);
    D3DCAPS9 caps{};
    m_device->GetDeviceCaps(&caps);
    if (caps.TextureCaps & D3DPTEXTURECAPS_POW2) {
        w = RoundUpToPowerOfTwo(w);
        h = RoundUpToPowerOfTwo(h);
    }
    // Creation results are tested here, not reported: a failure only means no target.
    if (FAILED(m_device->CreateTexture(w, h, 1, D3DUSAGE_RENDERTARGET, backDesc.Format, D3DPOOL_DEFAULT, &m_texture,
                                       nullptr)) ||
        FAILED(m_texture->GetSurfaceLevel(0, &m_surface))) {
        ReleaseObjects();
        return false;
    }
    if (withDepth) {
        IDirect3DSurface9* current = nullptr;
        D3DSURFACE_DESC depthDesc{};
        // The current depth surface supplies the format, so a device without one fails the whole
        // call.
        if (FAILED(m_device->GetDepthStencilSurface(&current)) || !current) {
            ReleaseObjects();
            return false;
        }
        current->GetDesc(&depthDesc);
        current->Release();
        if (FAILED(m_device->CreateDepthStencilSurface(w, h, depthDesc.Format, depthDesc.MultiSampleType, 0, FALSE,
                                                       &m_depthSurface, nullptr))) {
            ReleaseObjects();
            return false;
        }
        // 0x6 holds both the kRenderTarget and kOwnDepth bits, so Restore makes the depth surface
        // again too.
        m_kind = kScreen;
    } else {
        m_kind = kRenderTarget;
    }
    m_width = int32_t(w);
    m_height = int32_t(h);
    *width = m_width;
    *height = m_height;
    return true;
}

void VRAM_Node::SetScreen(IDirect3DSurface9* backBuffer, IDirect3DSurface9* depth, int32_t width, int32_t height)
{
    ReleaseObjects();
    // The node adds its own references; the caller still releases its own.
    if (backBuffer)
        backBuffer->AddRef();
    if (depth)
        depth->AddRef();
    m_surface = backBuffer;
    m_depthSurface = depth;
    m_width = width;
    m_height = height;
    m_kind = kScreen;
}

void VRAM_Node::Bind(DWORD stage)
{
    if (!m_device)
        TakeDevice();
    // With no texture, null clears the stage.
    if (m_device)
        Check(m_device->SetTexture(stage, m_texture), __LINE__);
}

void VRAM_Node::BindSecond(DWORD stage)
{
    if (!m_device)
        TakeDevice();
    if (m_device)
        Check(m_device->SetTexture(stage, m_secondTexture), __LINE__);
}

void VRAM_Node::SetAsRenderTarget()
{
    if (!m_device)
        return;
    Check(m_device->SetRenderTarget(0, m_surface), __LINE__);
    // A target made without depth passes null, which unbinds the depth surface.
    Check(m_device->SetDepthStencilSurface(m_depthSurface), __LINE__);
}
