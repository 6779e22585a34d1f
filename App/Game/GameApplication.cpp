/*
 * Joins the engine, the render managers and the game object to the window framework. The
 * constructor installs the service objects in global slots, InitApp builds the engine and pools
 * and then the game, and a posted message later runs the game's Init. Each frame updates the pad
 * before the game ticks, then draws the scene and the queued text. Device hooks pass through
 * engine, render managers and game in that order when restoring, and in reverse when letting go.
 * Key and mouse messages can move the focus of a level or become pad key bits.
 */
#include "App/Game/GameApplication.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "App/Game/AppResources.h"
#include "App/GameSettings.h"
#include "App/Input/ActionMapper.h"
#include "App/Input/InputHost.h"
#include "App/Input/PadScript.h"
#include "App/Input/PadState.h"
#include "App/Save/SaveDevice.h"
#include "App/Sound/SoundApi.h"
#include "App/Video/VideoPlayer_DX9.h"
#include "Engine/Core/Managers/DefaultHooks.h"
#include "Engine/Core/Managers/ManagerRegistry.h"
#include "Engine/Core/Managers/RecordList.h"
#include "Engine/Core/Memory/ResourcePurgeCache.h"
#include "Engine/Core/Memory/SmallBlockAllocator.h"
#include "Engine/Core/Resources/GeometryServices.h"
#include "Engine/Core/Resources/AnimationPool.h"
#include "Engine/Core/Memory/MemoryManager.h"
#include "Engine/Core/Resources/SkeletonStreamServices.h"
#include "Engine/Core/Resources/GeometryPool.h"
#include "Engine/Core/Resources/TextureImageServices.h"
#include "Engine/Core/Resources/TexturePool.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Game/Shell/CreateGame.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Screen/TextQueue.h"
#include "Game/Shell/Screen/Widget.h"
#include "Platform/Direct3D/D3DX9.h"
#include "Platform/Win32/Keyboard.h"
#include "Platform/Win32/Win32.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorTreeIterator.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/Particle/World/WorldParticles.h"
#include "Shared/System/Effects/ShimmerEffect.h"

namespace {

// The engine's start-up services: input and the save device.
class GameEngineServices : public EngineServices {
public:
    // The leading :: picks the free function; without it the member would call itself.
    void InitInput(HWND window) override { ::InitInput(window); }
    void ShutdownInput() override { ::ShutdownInput(); }
    void CreateSaveDevice(const char* engineName) override { ::CreateSaveDevice(engineName); }
    void DestroySaveDevice() override { ::DestroySaveDevice(); }
    void TickSaveDevice() override { SaveDevice::Tick(); }
};

// What input asks of the application.
class GameInputHost : public InputHost {
public:
    explicit GameInputHost(GameApplication* application) : m_application(application) {}
    bool GameExists() override { return g_game != nullptr; }
    void FocusTextEntryEnd() override { m_application->FocusTextEntryEnd(); }
    void PauseAllSounds() override { SoundApiPauseAll(); }
    void ResumeAllSounds() override { SoundApiResumeAll(); }

private:
    GameApplication* m_application;
};

GameEngineServices g_engineServices;
GameInputHost* g_inputHost = nullptr;

// The text-entry screen keeps at most this many letters.
constexpr int32_t kMaxTypedText = 8;

Actor* FirstActor(Level* level)
{
    return level ? level->GetDirectory().GetHead() : nullptr;
}

// The first widget of that exact name, depth first.
Widget* FindWidget(Level* level, const char* name)
{
    for (Actor* actor = FirstActor(level); actor; actor = ActorTreeIterator::Next(actor)) {
        Widget* widget = AsWidget(actor);
        if (widget && std::strcmp(actor->GetName(), name) == 0)
            return widget;
    }
    return nullptr;
}

VideoPlayer_DX9* Video()
{
    return dynamic_cast<VideoPlayer_DX9*>(g_videoPlayer);
}

KavanGame* TheGame()
{
    return KavanGame::Get();
}

} // namespace

GameApplication::GameApplication(HINSTANCE instance)
    : AppFramework_DX9(instance)
    , m_renderManagers(&m_engine)
{
    m_enumeration->m_minColorChannelBits = 8;
    m_enumeration->m_minAlphaChannelBits = 8;
    m_enumeration->m_minDepthBits = 16;
    m_enumeration->m_minStencilBits = 4;
    m_enumeration->m_usesDepthBuffer = true;
    m_startFullscreen = true;
    m_windowAtDisplayRate = true;
    PauseRendering(true);
    m_running = true;
    SetEnginePartFactory(&m_engineParts);
    SetEngineServices(&g_engineServices);
    SetRenderManagerFactory(&m_renderManagerFactory);
    // The world services' slots hold pointers to members of this object, so the destructor empties
    // them before the members go.
    GetWorldServices().render = &m_renderServices;
    GetWorldServices().simulation = &m_simulationServices;
    GetWorldServices().visual = &m_visualServices;
    m_particleServices.SetResources(&m_particleResources);
    m_particleServices.SetRenderer(&m_particleRender);
    GetWorldServices().particles = &m_particleServices;
    GetWorldServices().screen = &m_screenServices;
    TextQueue::SetDrawing(&m_textDrawing);
    TextureImageServices::Install(&m_textureImages);
    SetCollisionDebugDraw(&m_collisionLines);
    g_inputHost = new GameInputHost(this);
    SetInputHost(g_inputHost);
}

// The body runs before the members are destroyed, so the slots are emptied while their targets
// still exist. A slot that is compared first is cleared only while it holds this object's own
// service; one installed by someone else stays.
GameApplication::~GameApplication()
{
    SetInputHost(nullptr);
    delete g_inputHost;
    g_inputHost = nullptr;
    if (GetWorldServices().render == &m_renderServices)
        GetWorldServices().render = nullptr;
    if (GetWorldServices().simulation == &m_simulationServices)
        GetWorldServices().simulation = nullptr;
    if (GetWorldServices().visual == &m_visualServices)
        GetWorldServices().visual = nullptr;
    if (GetWorldServices().particles == &m_particleServices)
        GetWorldServices().particles = nullptr;
    if (GetWorldServices().screen == &m_screenServices)
        GetWorldServices().screen = nullptr;
    if (TextQueue::GetDrawing() == &m_textDrawing)
        TextQueue::SetDrawing(nullptr);
    if (TextureImageServices::Installed() == &m_textureImages)
        TextureImageServices::Install(nullptr);
    if (GetCollisionDebugDraw() == &m_collisionLines)
        SetCollisionDebugDraw(nullptr);
    SetRenderManagerFactory(nullptr);
    SetEngineServices(nullptr);
    SetEnginePartFactory(nullptr);
}

// ---- Start-up and shutdown ----

bool GameApplication::LoadResources()
{
    m_classCursor = LoadCursorA(nullptr, IDC_ARROW);
    m_cursor = m_classCursor;
    m_waitCursor = LoadCursorA(nullptr, IDC_WAIT);
    m_accelerators = LoadAcceleratorsA(m_instance, MAKEINTRESOURCEA(IDR_ACCELERATORS));
    return m_classCursor != nullptr;
}

// Builds from the bottom up: engine, render managers, memory manager, pools, then the game that
// uses them. A failed step returns E_FAIL at once and leaves the later ones undone.
HRESULT GameApplication::InitApp()
{
    CreateSmallBlockAllocator();
    if (!m_engine.Init(m_window, Direct3D()))
        return E_FAIL;
    if (!m_renderManagers.Create())
        return E_FAIL;
    ResetPadState();
    CreateRecordList();
    CreateManagerRegistry();
    WorldParticles::SetShimmerMaker(MakeLevelShimmerEffect);
    TextQueue::Init();
    CreateMemoryManagerAndPurgeCache(0, 0);
    CreateAnimationPool();
    // Animation files become real skeleton streams.
    m_skeletonStreams = std::make_unique<SkeletonStreamLoader>(GetMemoryManager());
    // The services get a plain pointer while m_skeletonStreams keeps ownership. The loader is
    // built on the memory manager, which therefore has to exist first.
    SkeletonStreamServices::Install(m_skeletonStreams.get());
    CreateTexturePool();
    GeometryServices::Install(&m_geometryServices);
    CreateGeometryPool();
    g_defaultHooks = new (std::nothrow) DefaultHooks;
    if (!g_defaultHooks)
        return E_FAIL;
    if (!CreateGame(&m_engine))
        return E_FAIL;
    // Posted, not sent: the game's Init runs from HandleMessage when the message is dispatched,
    // not inside this call.
    PostMessageA(m_window, WM_GAME_INIT, 0, 0);
    return S_OK;
}

// The game is deleted while the engine, pools and memory manager still exist, since its destructor
// may need them. The skeleton loader goes before the memory manager it was built with.
void GameApplication::ShutdownApp()
{
    DestroyRecordList();
    ResetPadState();
    DestroyManagerRegistry();
    WorldParticles::SetShimmerMaker(nullptr);
    TextQueue::Shutdown();
    delete g_game;
    g_game = nullptr;
    delete g_defaultHooks;
    g_defaultHooks = nullptr;
    // The cursor image goes with the device it was made for.
    if (m_cursorSurface)
        m_cursorSurface->Release();
    if (m_cursorTexture)
        m_cursorTexture->Release();
    m_cursorSurface = nullptr;
    m_cursorTexture = nullptr;
    m_renderManagers.Destroy();
    ForgetSharedEffectTarget();
    m_textureImages.ReleaseRenderTargets();
    m_engine.Shutdown();
    DestroyGeometryPool();
    if (GeometryServices::Installed() == &m_geometryServices)
        GeometryServices::Install(nullptr);
    DestroyTexturePool();
    DestroyAnimationPool();
    if (SkeletonStreamServices::Installed() == m_skeletonStreams.get())
        SkeletonStreamServices::Install(nullptr);
    m_skeletonStreams.reset();
    DestroyMemoryManagerAndPurgeCache();
}

// ---- Display preferences and the device test ----

int GameApplication::GetPreferredAdapterIndex()
{
    return GameSettings::GetAdapterNumber();
}

const char* GameApplication::GetPreferredAdapterName()
{
    return GameSettings::GetAdapterName();
}

float GameApplication::GetGamma()
{
    return GameSettings::GetGamma();
}

void GameApplication::GetPreferredResolution(int* width, int* height)
{
    GameSettings::GetResolution(width, height);
}

// Looks at the current mode of each adapter in turn and accepts the first that has 8 bits per
// colour channel; no adapter or no Direct3D object means false.
bool GameApplication::HasUsableDisplayMode()
{
    IDirect3D9* direct3D = Direct3D();
    if (!direct3D)
        return false;
    for (UINT adapter = 0; adapter < direct3D->GetAdapterCount(); ++adapter) {
        D3DDISPLAYMODE mode{};
        if (SUCCEEDED(direct3D->GetAdapterDisplayMode(adapter, &mode)) &&
            (mode.Format == D3DFMT_A8R8G8B8 || mode.Format == D3DFMT_X8R8G8B8))
            return true;
    }
    return false;
}

HRESULT GameApplication::CheckDeviceCaps(D3DCAPS9* caps, DWORD behaviour, D3DFORMAT, D3DFORMAT)
{
    // A pure device is required, so a candidate without that flag is turned down, and so is the
    // reference rasteriser.
    if (!(behaviour & D3DCREATE_PUREDEVICE) || caps->DeviceType == D3DDEVTYPE_REF)
        return E_FAIL;
    if (caps->PixelShaderVersion < D3DPS_VERSION(1, 1))
        return E_FAIL;
    // Software vertex processing runs vertex shaders on the processor, so the hardware's shader
    // version does not matter then.
    if (caps->VertexShaderVersion < D3DVS_VERSION(1, 1) && !(behaviour & D3DCREATE_SOFTWARE_VERTEXPROCESSING))
        return E_FAIL;
    return S_OK;
}

// ---- The frame ----

HRESULT GameApplication::RenderFrame()
{
    // The pad state comes first because the game's tick reads it. A script is applied between the
    // update and the tick, with the frame number and the top level's name, or null without a
    // level.
    UpdatePadState();
    if (PadScript* script = GetPadScript()) {
        Level* top = g_game ? g_game->GetTopLevel() : nullptr;
        script->Apply(m_frameCounter, top ? top->GetName() : nullptr);
    }
    m_renderManagers.Update();
    if (g_game)
        g_game->Tick();
    m_engine.BeginFrame();
    if (g_game)
        g_game->Render();
    // Queued text is flushed after the game has drawn, so that it lands on top, and before the
    // frame ends.
    TextQueue::Flush(0, true);
    m_engine.EndFrameFlag();
    m_engine.SetCamera(m_mainCamera);
    m_engine.EndFrame(false);
    // Counted after the frame, so a script sees 0 on the first one.
    ++m_frameCounter;
    return S_OK;
}

// ---- Device objects ----

HRESULT GameApplication::OnDeviceCreated()
{
    RECT client{};
    GetClientRect(m_window, &client);
    int width = client.right - client.left, height = client.bottom - client.top;
    m_engine.SetScreenSize(width, height);
    if (!m_engine.InitDeviceObjects(m_device))
        return E_FAIL;
    // 1.047 radians is about 60 degrees.
    m_mainCamera.SetFieldOfView(1.047f);
    m_mainCamera.SetClipPlanes(0.25f, 5000.0f);
    m_mainCamera.SetViewport(0, 0, width, height);
    // The right and bottom edges are the last pixels, not the size: 800 by 600 gives 799 and 599.
    m_engine.SetScissorRect(0, 0, width - 1, height - 1);
    if (!m_renderManagers.OnDeviceCreated())
        return E_FAIL;
    if (KavanGame* game = TheGame())
        game->InvalidateDeviceObjects();
    return S_OK;
}

HRESULT GameApplication::OnDeviceReset()
{
    int width, height;
    // A window renders at the resolution from the settings, whatever its client size; full screen
    // takes the size of the client area.
    if (m_windowed) {
        width = GameSettings::GetResolutionWidth();
        height = GameSettings::GetResolutionHeight();
    } else {
        RECT client{};
        GetClientRect(m_window, &client);
        width = client.right - client.left;
        height = client.bottom - client.top;
    }
    m_engine.SetScreenSize(width, height);
    m_mainCamera.SetViewport(0, 0, width, height);
    m_engine.SetScissorRect(0, 0, width - 1, height - 1);
    // The game hears of the new size before its device objects are restored, so what it rebuilds
    // can use it.
    if (g_game)
        g_game->NotifyResolutionChanged();
    m_engine.RestoreDeviceObjects();
    m_renderManagers.OnDeviceReset();
    if (KavanGame* game = TheGame())
        game->RestoreDeviceObjects();
    return S_OK;
}

HRESULT GameApplication::OnDeviceLost()
{
    // The reverse of OnDeviceReset: the game lets go first, then the managers, and last the engine
    // they work through.
    if (KavanGame* game = TheGame())
        game->InvalidateDeviceObjects();
    m_renderManagers.OnDeviceLost();
    m_engine.InvalidateDeviceObjects();
    return S_OK;
}

HRESULT GameApplication::OnDeviceDestroyed()
{
    if (KavanGame* game = TheGame())
        game->InvalidateDeviceObjects();
    m_renderManagers.OnDeviceLost();
    // Here the engine deletes its objects instead of only invalidating them, as the device itself
    // is going away.
    m_engine.DeleteDeviceObjects();
    return S_OK;
}

// ---- Messages ----

LRESULT GameApplication::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    VideoPlayer_DX9* video = Video();
    if (message == WM_KEYDOWN || message == WM_KEYUP) {
        // While a video accepts events, these keys stop it, and the press or release that does so
        // is swallowed before the key mapping sees it.
        bool skip = wParam == VK_SPACE || wParam == VK_ESCAPE || wParam == VK_RETURN || wParam == VK_TAB;
        if (skip && video && video->EventsEnabled()) {
            video->Stop();
            return 0;
        }
    }
    // E_FAIL from the mapper lets the message go on to the cases below; any other value is the
    // final answer.
    HRESULT mapped = MapWindowKey(window, message, wParam, lParam);
    if (mapped != E_FAIL)
        return mapped;
    switch (message) {
    case WM_GAME_INIT:
        if (g_game)
            g_game->Init();
        return E_FAIL;
    case WM_VIDEO_GRAPH_EVENT:
        if (video)
            video->OnGraphEvent();
        return E_FAIL;
    case WM_VIDEO_STOP:
        if (video)
            video->Stop();
        return E_FAIL;
    default:
        return AppFramework_DX9::HandleMessage(window, message, wParam, lParam);
    }
}

// ---- The front end ----

Level* GameApplication::FrontEndLevel()
{
    return g_game ? g_game->FindLevelByFlags(2) : nullptr;
}

bool GameApplication::IsTextEntryScreen(const Level* level)
{
    static const char kSuffix[] = "textinput.atr";
    // sizeof counts the terminating zero, so 14 - 1 gives the 13 characters to compare.
    const size_t suffix = sizeof kSuffix - 1;
    // A null level becomes an empty name, which is shorter than the suffix and gives false.
    const char* name = level ? level->GetName() : "";
    size_t length = std::strlen(name);
    return length >= suffix && std::strcmp(name + length - suffix, kSuffix) == 0;
}

// Neither argument may be null. The old holder releases the controller before the new one binds
// it, and only then does the level record the focus.
void GameApplication::MoveFocus(Level* level, Actor* actor)
{
    // The controller goes with the focus: the widget holding it takes the input.
    if (Actor* focused = level->GetFocus(0))
        focused->ReleaseController();
    actor->BindControllerToLevel();
    level->SetFocus(actor, true);
}

void GameApplication::FocusTextEntryEnd()
{
    Level* level = FrontEndLevel();
    if (!IsTextEntryScreen(level))
        return;
    if (Widget* end = FindWidget(level, "<end>"))
        MoveFocus(level, end);
}

// Types into the text-entry screen by way of its on-screen buttons: the key is turned into a
// button name, that button gets the focus, and the text of the TextInput widget is changed. E_FAIL
// means the key was not used here, 0 that it was.
LRESULT GameApplication::OnKey(HWND, UINT message, WPARAM key, LPARAM)
{
    if (message != WM_KEYDOWN)
        return E_FAIL;
    Level* level = FrontEndLevel();
    if (!level || (level->worldSettings.flags & 1) || !IsTextEntryScreen(level))
        return E_FAIL;
    char button[8];
    if (key == VK_BACK || key == VK_DELETE) {
        std::strcpy(button, "<del>");
    } else if (key == VK_RETURN) {
        std::strcpy(button, "<end>");
    } else {
        // The mapping gives the unshifted character, a capital for letter keys, so digits and
        // punctuation fall outside the range.
        UINT letter = MapVirtualKeyA(UINT(key), MAPVK_VK_TO_CHAR);
        if (letter < 'A' || letter > 'Z')
            return E_FAIL;
        // Letter buttons are named by their place in the alphabet: A is "1", C is "3" and Z is
        // "26".
        std::snprintf(button, sizeof button, "%d", int(letter - 'A' + 1));
    }
    Widget* pressed = FindWidget(level, button);
    if (!pressed)
        return E_FAIL;
    MoveFocus(level, pressed);
    Widget* input = AsWidget(level->FindActorByName("TextInput"));
    if (!input)
        return 0;
    const char* typed = input->GetText();
    String text(typed ? typed : "");
    // A name that starts with an angle bracket is a command. The end button only takes the focus
    // and leaves the text alone; the delete button drops the last letter unless the text is empty,
    // where the length would become -1.
    if (button[0] == '<') {
        if (CompareNoCase(button, "<del>") == 0 && !text.IsEmpty())
            text.SetLength(text.Length() - 1);
    } else if (text.Length() < kMaxTypedText) {
        // The letter comes from the button's own label, not from the key. With 8 letters already
        // typed, a ninth is dropped.
        if (const char* letter = pressed->GetText())
            text.Append(letter);
    }
    input->SetText(text.CStr());
    return 0;
}

LRESULT GameApplication::OnMouseMove(HWND, UINT, WPARAM, LPARAM)
{
    if (!m_running || !m_device || !g_game)
        return 0;
    POINT p{};
    GetCursorPos(&p);
    // GetCursorPos reports screen coordinates; in a window they must become client coordinates, as
    // the widgets are tested against them below.
    if (m_windowed)
        ScreenToClient(m_window, &p);
    m_device->SetCursorPosition(p.x, p.y, 0);
    Level* top = g_game->GetTopLevel();
    if (!top)
        return 0;
    // The device shows its cursor only in full screen and only over a level without flag 1.
    if (m_windowed || (top->worldSettings.flags & 1)) {
        m_device->ShowCursor(FALSE);
    } else {
        // The image is made once, on first need. Its managed texture survives a device reset, so
        // OnDeviceLost leaves it alone and ShutdownApp releases it.
        if (!m_cursorSurface &&
            SUCCEEDED(m_device->CreateTexture(32, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_cursorTexture,
                                              nullptr)) &&
            SUCCEEDED(m_cursorTexture->GetSurfaceLevel(0, &m_cursorSurface))) {
            char path[MAX_PATH + 32];
            GameSettings::GetInstallPath(path);
            std::strncat(path, "Data\\Textures\\cursor.dds", sizeof path - std::strlen(path) - 1);
            // A missing cursor file leaves the image empty.
            D3DXLoadSurfaceFromFileA(m_cursorSurface, nullptr, nullptr, path, nullptr, D3DX_DEFAULT, 0, nullptr);
        }
        if (m_cursorSurface)
            m_device->SetCursorProperties(0, 0, m_cursorSurface);
        m_device->ShowCursor(TRUE);
    }
    // Hover: the last selectable widget under the cursor takes the focus.
    float px = float(p.x), py = float(p.y);
    for (Actor* actor = FirstActor(top); actor; actor = ActorTreeIterator::Next(actor)) {
        Widget* widget = AsWidget(actor);
        if (!widget || !widget->IsAlive() || !widget->IsFocusable() || !widget->IsInside(px, py))
            continue;
        // Read afresh for each hit, because an earlier hit may have moved the focus. With nothing
        // focused, hovering changes nothing.
        Actor* focused = top->GetFocus(0);
        if (focused && focused != widget)
            MoveFocus(top, widget);
    }
    return 0;
}

namespace {

// The mouse buttons' common conditions: E_FAIL or 0 to return at once, or 1 to set the bits.
LRESULT MouseButtonAllowed(bool running, bool device)
{
    if (!g_game)
        return E_FAIL;
    if (!g_game->GetTopLevel())
        return 0;
    Level* frontEnd = GameApplication::FrontEndLevel();
    if (!frontEnd || (frontEnd->worldSettings.flags & 1))
        return E_FAIL;
    // A click while the program is not running or has no device gives 0, so the handler returns
    // without setting any bits.
    return running && device ? 1 : 0;
}

// A mouse button stands for pad 0's keys. A press joins the window keys of
// the next pad update, as a key's does: set into the pad's held and pressed
// words at once, it would be read by nobody, as that update (which comes
// before the game reads the pad) takes the held word for the previous
// frame's and turns the click into a release.
void PressPadKeys(uint32_t keys)
{
    AddWindowKeyBits(keys);
}

// Releases go straight into pad 0's words, joined with the bits already there so that other keys
// keep their state.
void ReleasePadKeys(uint32_t keys)
{
    SetPadNotHeldBits(0, GetPadState(0).notHeld | keys);
    SetPadReleasedBits(0, GetPadState(0).released | keys);
}

} // namespace

LRESULT GameApplication::OnRightButtonDown(HWND, UINT, WPARAM, LPARAM)
{
    LRESULT allowed = MouseButtonAllowed(m_running, m_device != nullptr);
    if (allowed != 1)
        return allowed;
    PressPadKeys(kPadKeyEscape);
    return 0;
}

LRESULT GameApplication::OnLeftButtonDown(HWND, UINT, WPARAM, LPARAM)
{
    LRESULT allowed = MouseButtonAllowed(m_running, m_device != nullptr);
    if (allowed != 1)
        return allowed;
    PressPadKeys(kPadKeyConfirm);
    return 0;
}

LRESULT GameApplication::OnLeftButtonUp(HWND, UINT, WPARAM, LPARAM)
{
    // The release passes the same test as the press, so one that arrives after the front end has
    // closed sets no bits.
    LRESULT allowed = MouseButtonAllowed(m_running, m_device != nullptr);
    if (allowed != 1)
        return allowed;
    ReleasePadKeys(kPadKeyConfirm);
    return 0;
}
