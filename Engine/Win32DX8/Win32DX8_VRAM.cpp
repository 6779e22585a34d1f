/*
 * Keeps the table that ties texture images to their device textures, from first registration
 * through device resets to release. An image carries just an integer handle; binding, copying and
 * releasing look the node up by it and tolerate a handle that finds none. Nodes are built first
 * and then entered in the map, from when on the manager owns and deletes them.
 * InvalidateDeviceObjects has to run before a device reset and RestoreDeviceObjects after it, so
 * that old surfaces are let go and the screen node gets the new back buffer.
 */
#include "Engine/Win32DX8/Win32DX8_VRAM.h"

#include <cstring>
#include <new>

#include "Engine/Win32DX8/CheckDXResult.h"
#include "Engine/Win32DX8/VRAM_Node.h"
#include "Shared/System/TextureFormat.h"
#include "Shared/System/TextureImage.h"

namespace {

// Clears the caller's pointer as well as dropping the reference, so a second call on the same
// pointer does nothing.
template <typename T>
void ReleaseInterface(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

HRESULT CheckVram(HRESULT result, int line)
{
    return CheckDXResult(result, "Win32DX8_VRAM", line);
}

// The level-0 size of an image (from its level table when it has one).
void LevelZeroSize(const TextureImage& image, int32_t* width, int32_t* height)
{
    const TextureImage::Level* table = image.LevelTable();
    *width = table ? table[0].width : image.width;
    *height = table ? table[0].height : image.height;
}

} // namespace

Win32DX8_VRAM::Win32DX8_VRAM(Win32DX8_Engine* engine) : m_engine(engine) {}

Win32DX8_VRAM::~Win32DX8_VRAM()
{
    // Nodes go first, while the manager still holds its device and surfaces.
    ClearAll();
    ReleaseInterface(m_backBuffer);
    ReleaseInterface(m_depthSurface);
    ReleaseInterface(m_device);
}

void Win32DX8_VRAM::InitDeviceObjects(IDirect3DDevice9* device)
{
    // The new reference is taken before the old one is dropped: if both are the same device, its
    // count cannot reach zero in between.
    if (device)
        device->AddRef();
    ReleaseInterface(m_device);
    m_device = device;
    for (auto it = m_nodes.Begin(); !it.IsEnd(); it.Next())
        it.GetValue()->Init();
}

bool Win32DX8_VRAM::RestoreDevice(IDirect3DDevice9* device)
{
    InitDeviceObjects(device);
    return true;
}

void Win32DX8_VRAM::RestoreDeviceObjects()
{
    // The getters below overwrite these pointers with newly counted surfaces, so the old
    // references must be dropped first or they would leak.
    ReleaseInterface(m_backBuffer);
    ReleaseInterface(m_depthSurface);
    if (m_device) {
        CheckVram(m_device->GetRenderTarget(0, &m_backBuffer), __LINE__);
        CheckVram(m_device->GetDepthStencilSurface(&m_depthSurface), __LINE__);
    }
    for (auto it = m_nodes.Begin(); !it.IsEnd(); it.Next()) {
        VRAM_Node* node = it.GetValue();
        if (node->Handle() == m_screenHandle) {
            // Zeroed, so the screen node gets a size of 0 by 0 when there is no back buffer.
            D3DSURFACE_DESC desc{};
            if (m_backBuffer)
                m_backBuffer->GetDesc(&desc);
            node->SetScreen(m_backBuffer, m_depthSurface, int32_t(desc.Width), int32_t(desc.Height));
        } else {
            node->Restore();
        }
    }
}

void Win32DX8_VRAM::InvalidateDeviceObjects()
{
    // A target still bound would keep its surfaces alive through the reset.
    if (m_device && m_backBuffer) {
        CheckVram(m_device->SetRenderTarget(0, m_backBuffer), __LINE__);
        CheckVram(m_device->SetDepthStencilSurface(m_depthSurface), __LINE__);
    }
    for (auto it = m_nodes.Begin(); !it.IsEnd(); it.Next())
        it.GetValue()->Invalidate();
    // A Direct3D 9 reset fails while references to the back buffer or other default-pool surfaces
    // remain, so the manager gives up its own too.
    ReleaseInterface(m_depthSurface);
    ReleaseInterface(m_backBuffer);
}

void Win32DX8_VRAM::DeleteDeviceObjects()
{
    // The nodes stay in the map with their handles, so InitDeviceObjects can set them up again on
    // the next device.
    for (auto it = m_nodes.Begin(); !it.IsEnd(); it.Next())
        it.GetValue()->Delete();
    ReleaseInterface(m_device);
}

VRAM_Node* Win32DX8_VRAM::NewNode()
{
    // Counts up from -1, so the first node gets handle 0. The number is used up even if the
    // allocation then fails.
    int32_t handle = ++m_lastHandle;
    return new (std::nothrow) VRAM_Node(handle, this, m_fileFormat);
}

void Win32DX8_VRAM::Insert(VRAM_Node* node)
{
    m_nodes.InsertUnique(node->Handle(), node);
}

void Win32DX8_VRAM::Erase(int32_t handle)
{
    auto it = m_nodes.Find(handle);
    if (it.IsEnd())
        return;
    VRAM_Node* node = it.GetValue();
    m_nodes.Erase(it);
    delete node;
}

VRAM_Node* Win32DX8_VRAM::FindNode(int32_t handle) const
{
    if (handle < 0)
        return nullptr;
    auto it = m_nodes.Find(handle);
    return it.IsEnd() ? nullptr : it.GetValue();
}

int32_t Win32DX8_VRAM::RegisterImage(TextureImage* image)
{
    if (!image)
        return -1;
    int32_t handle = FindOrCreateByName(image);
    image->videoHandle = int16_t(handle);
    return handle;
}

int32_t Win32DX8_VRAM::FindOrCreateByName(TextureImage* image)
{
    const char* name = image && image->name ? image->name : "";
    for (auto it = m_nodes.Begin(); !it.IsEnd(); it.Next()) {
        VRAM_Node* node = it.GetValue();
        // Only file textures are compared, so a render target or the screen node is never shared
        // by name. The match is exact, including case.
        if (node->Kind() == VRAM_Node::kFileTexture && std::strcmp(node->Name(), name) == 0) {
            ++node->references;
            image->width = image->storedWidth = int16_t(node->Width());
            image->height = image->storedHeight = int16_t(node->Height());
            return node->Handle();
        }
    }
    VRAM_Node* node = NewNode();
    if (!node)
        return -1;
    if (!node->LoadFile(name, m_fileMipLevels, m_fileFormat)) {
        // Not yet in the map, so nothing else would delete it. Its handle stays spent.
        delete node;
        return -1;
    }
    image->width = image->storedWidth = int16_t(node->Width());
    image->height = image->storedHeight = int16_t(node->Height());
    Insert(node);
    return node->Handle();
}

void Win32DX8_VRAM::CreateRenderTarget(TextureImage* image, bool withDepth)
{
    if (!image)
        return;
    VRAM_Node* node = NewNode();
    image->videoHandle = int16_t(m_lastHandle);
    if (!node)
        return;
    int32_t width, height;
    LevelZeroSize(*image, &width, &height);
    // The size goes in by address, and the image then takes the values as the node left them.
    if (!node->CreateRenderTarget(&width, &height, withDepth)) {
        delete node; // the image keeps a handle that finds no node
        return;
    }
    image->width = image->storedWidth = int16_t(width);
    image->height = image->storedHeight = int16_t(height);
    Insert(node);
}

void Win32DX8_VRAM::CreateScreenTexture(TextureImage* image)
{
    if (!image)
        return;
    VRAM_Node* node = NewNode();
    IDirect3DSurface9* backBuffer = nullptr;
    D3DSURFACE_DESC desc{};
    if (m_device && SUCCEEDED(CheckVram(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), __LINE__)))
        backBuffer->GetDesc(&desc);
    int32_t width = int32_t(desc.Width), height = int32_t(desc.Height);
    // Four bytes a pixel: a back buffer of 800 by 600 gives a data size of 1,920,000.
    image->Init(TextureFormats::kA8R8G8B8, width, height, width, height, false, width * height * 4, nullptr, false,
                0, nullptr, 0, 0);
    image->videoHandle = int16_t(m_lastHandle);
    if (node) {
        IDirect3DSurface9* depth = nullptr;
        if (m_device)
            CheckVram(m_device->GetDepthStencilSurface(&depth), __LINE__);
        // InitDeviceObjects only reaches nodes already in the map, so a new one is initialised
        // here.
        node->Init();
        node->SetScreen(backBuffer, depth, width, height);
        ReleaseInterface(depth);
        // A new screen node replaces the last one.
        if (m_screenHandle >= 0)
            Erase(m_screenHandle);
        // RestoreDeviceObjects compares against this handle to choose SetScreen over Restore.
        m_screenHandle = node->Handle();
        Insert(node);
    }
    ReleaseInterface(backBuffer);
}

void Win32DX8_VRAM::BindImage(TextureImage* image, DWORD stage)
{
    VRAM_Node* node = image ? FindNode(image->videoHandle) : nullptr;
    // An image without a node clears the stage, so the texture bound before it is not drawn in its
    // place.
    if (node)
        node->Bind(stage);
    else
        UnbindStage(stage);
}

void Win32DX8_VRAM::BindImageSecond(TextureImage* image, DWORD stage)
{
    VRAM_Node* node = image ? FindNode(image->videoHandle) : nullptr;
    if (node)
        node->BindSecond(stage);
    else
        UnbindStage(stage);
}

void Win32DX8_VRAM::ClearTextureWrap()
{
    if (m_device)
        CheckVram(m_device->SetRenderState(D3DRS_WRAP0, 0), __LINE__);
}

void Win32DX8_VRAM::SetRenderTargetImage(TextureImage* image)
{
    // Without a node the current target stays bound, unlike BindImage, which clears its stage.
    if (VRAM_Node* node = image ? FindNode(image->videoHandle) : nullptr)
        node->SetAsRenderTarget();
}

void Win32DX8_VRAM::CopyBackBuffer(TextureImage* image)
{
    VRAM_Node* node = image ? FindNode(image->videoHandle) : nullptr;
    if (!node || !m_device || !node->Surface())
        return;
    IDirect3DSurface9* backBuffer = nullptr;
    if (FAILED(CheckVram(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), __LINE__)))
        return;
    CheckVram(m_device->StretchRect(backBuffer, nullptr, node->Surface(), nullptr, D3DTEXF_NONE), __LINE__);
    // GetBackBuffer added a reference; keeping it would make the next device reset fail.
    backBuffer->Release();
}

void Win32DX8_VRAM::UnbindStage(DWORD stage)
{
    if (m_device)
        CheckVram(m_device->SetTexture(stage, nullptr), __LINE__);
}

void Win32DX8_VRAM::ClearWrap0()
{
    if (m_device)
        CheckVram(m_device->SetRenderState(D3DRS_WRAP0, 0), __LINE__);
}

int32_t Win32DX8_VRAM::ReleaseImage(TextureImage* image)
{
    if (!image)
        return -1;
    int32_t handle = image->videoHandle;
    if (handle >= 0) {
        VRAM_Node* node = FindNode(handle);
        // With a count of 2 the first release leaves 1 and the node lives on; the second reaches 0
        // and erases it.
        if (node && --node->references <= 0) {
            if (handle == m_screenHandle)
                m_screenHandle = -1;
            Erase(handle);
        }
        // Cleared even when no node was found, so releasing the same image twice lowers the count
        // once.
        image->videoHandle = -1;
    }
    return handle;
}

void Win32DX8_VRAM::ClearAll()
{
    while (!m_nodes.IsEmpty()) {
        // Begins afresh each round, so no iterator is used after its entry is erased. Reference
        // counts are ignored here; images still holding a handle simply find no node.
        auto it = m_nodes.Begin();
        VRAM_Node* node = it.GetValue();
        m_nodes.Erase(it);
        delete node;
    }
    m_screenHandle = -1;
}
