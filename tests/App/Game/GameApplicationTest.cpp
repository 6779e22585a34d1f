// The game application: start-up, the frame, device hooks, shutdown, the
// front end's keys and mouse, the entry's single instance, and a whole
// headless run over the sample data.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <string>
#include <vector>

#include <unistd.h>

#include "App/Game/GameWinMain.h"
#include "App/Game/HeadlessRun.h"
#include "App/Input/PadState.h"
#include "App/Save/SaveDevice.h"
#include "App/Sound/SoundManager.h"
#include "App/Video/VideoPlayer_DX9.h"
#include "Engine/Core/Data/FontTable.h"
#include "Engine/Core/Managers/DefaultHooks.h"
#include "Engine/Core/Managers/ManagerRegistry.h"
#include "Engine/Core/Managers/RecordList.h"
#include "Engine/Core/Memory/MemoryManager.h"
#include "Engine/Core/Resources/AnimationPool.h"
#include "Engine/Core/Resources/GeometryPool.h"
#include "Engine/Core/Resources/TextureImageServices.h"
#include "Engine/Core/Resources/TexturePool.h"
#include "Engine/Core/Text/StringPool.h"
#include "Game/Shell/Screen/Font.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Screen/TextQueue.h"
#include "Game/Shell/Screen/Widget.h"
#include "Platform/Direct3D/ShadowDevice.h"
#include "Platform/Headless/HeadlessVideo.h"
#include "Platform/Win32/NamedMutex.h"
#include "Shared/World/Core/Actor/ControllerBinding.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/System/FogState.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/CollisionDebugDraw.h"
#include "Support/ScopedEnvironment.h"
#include "GameFixture.h"

namespace {

// The view the game gives the main camera on every device made.
void ExpectGameView(const CameraView& camera)
{
    float fov = 0, nearPlane = 0, farPlane = 0;
    camera.GetFieldOfView(&fov);
    camera.GetClipPlanes(&nearPlane, &farPlane);
    EXPECT_EQ(fov, 1.047f);
    EXPECT_EQ(nearPlane, 0.25f);
    EXPECT_EQ(farPlane, 5000.0f);
}

int Count(const std::vector<std::string>& lines, const std::string& fragment)
{
    return int(std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(fragment) != std::string::npos; }));
}

TEST_F(GameFixture, StartUpBringsEveryServiceUpAndInitTheGameFromItsOwnMessage)
{
    ASSERT_TRUE(app->Create("Kavan4_Class", "Kavan Dravimore", 640, 480));
    EXPECT_STREQ(app->Title(), "Kavan Dravimore");
    // Take messages one at a time: the game's Init waits for its own message.
    MSG msg;
    while (!g_game && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    ASSERT_NE(g_game, nullptr);
    EXPECT_NE(KavanGame::Get(), nullptr);
    EXPECT_NE(GetRecordList(), nullptr);
    EXPECT_NE(GetManagerRegistry(), nullptr);
    EXPECT_TRUE(TextQueue::IsInitialised());
    EXPECT_NE(GetMemoryManager(), nullptr);
    EXPECT_NE(GetAnimationPool(), nullptr);
    EXPECT_NE(GetTexturePool(), nullptr);
    EXPECT_NE(GetGeometryPool(), nullptr);
    EXPECT_NE(g_defaultHooks, nullptr);
    EXPECT_NE(SaveDevice::Get(), nullptr);
    EXPECT_NE(app->Device(), nullptr) << "the device exists before the game's Init";
    EXPECT_EQ(g_game->GetLevelList()->Count(), 0u);
    PumpMessages();
    ASSERT_EQ(g_game->GetLevelList()->Count(), 2u);
    EXPECT_TRUE(SaveDevice::Get()->IsOpen());
    EXPECT_NE(SoundManager::Instance(), nullptr) << "the sound bank of the sample data";
    EXPECT_EQ(g_game->GetFontTable()->GetCount(), 4) << "the sample's four fonts";

    // The main camera after the device was made.
    ExpectGameView(app->Camera());

    SendMessageA(app->Window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(g_game, nullptr);
    EXPECT_EQ(KavanGame::Get(), nullptr);
    EXPECT_FALSE(TextQueue::IsInitialised());
    EXPECT_EQ(GetRecordList(), nullptr);
    EXPECT_EQ(GetManagerRegistry(), nullptr);
    EXPECT_EQ(GetGeometryPool(), nullptr);
    EXPECT_EQ(GetAnimationPool(), nullptr);
    EXPECT_EQ(g_defaultHooks, nullptr);
    EXPECT_EQ(SaveDevice::Get(), nullptr);
    EXPECT_EQ(SoundManager::Instance(), nullptr);
    EXPECT_EQ(app->Window(), nullptr);
}

TEST_F(GameFixture, EachFrameTicksRendersAndEndsTheFrame)
{
    Start();
    uint32_t engineFrames = app->Engine().FrameCount();
    Frame();
    EXPECT_EQ(g_game->GetStackCount(), 1) << "the first front-end screen";
    EXPECT_TRUE(g_game->GetPendingRequest().IsPending()) << "the screen asks for the Meadow";
    Frame();
    ASSERT_EQ(g_game->GetStackCount(), 1);
    Level* meadow = g_game->GetTopLevel();
    for (const std::string& name : Tools::SampleDataSet::FirstLevelActors())
        EXPECT_NE(meadow->FindActorByName(name.c_str()), nullptr) << name;
    // The lantern's type comes from the patch archive, which overrides the supertree's.
    Actor* lantern = meadow->FindActorByName("lantern_east");
    ASSERT_NE(lantern, nullptr);
    ASSERT_NE(lantern->health, nullptr);
    EXPECT_EQ(lantern->health->health, 20.0f);
    // The menu's frame in Start, the select's and the Meadow's.
    EXPECT_EQ(app->FrameCounter(), 3u);
    // Two frames, and the loading screen's frames while the level loaded.
    EXPECT_GE(app->Engine().FrameCount(), engineFrames + 3);
    uint32_t loaded = app->Engine().FrameCount();
    Frame();
    EXPECT_EQ(app->Engine().FrameCount(), loaded + 1);
    EXPECT_FALSE(app->Engine().SceneBegun());
    EXPECT_FALSE(app->Engine().FrameOpen());
    EXPECT_EQ(GetPadState(0).connected, 1) << "the pad state was updated";

    // Text queued during a frame is gone at its end.
    int level = 0;
    TextDrawParams params;
    params.length = 2;
    params.layerKey = reinterpret_cast<uintptr_t>(&level);
    TextQueue::QueueText(static_cast<const Font*>(static_cast<void*>(g_game->GetFontTable()->GetFont(1))), "hi",
                         params);
    EXPECT_EQ(TextQueue::GetCount(), 1);
    float before = g_game->GetClock();
    Frame(10);
    EXPECT_EQ(TextQueue::GetCount(), 0);
    EXPECT_GT(g_game->GetClock(), before) << "the game's clock runs with the frames";
    EXPECT_EQ(app->FrameCounter(), 14u);
    // The camera the engine holds for the next frame is the main camera.
    float engineNear = 0, engineFar = 0;
    app->Engine().GetCamera().GetClipPlanes(&engineNear, &engineFar);
    EXPECT_EQ(engineNear, 0.25f);
    EXPECT_EQ(app->Engine().Viewport().Width, 640u);
}

TEST_F(GameFixture, TheFrameRunsInItsOrderAndIsPresentedOnceByTheFramework)
{
    Start();
    Frame(2);  // the first level is loaded
    WatchCalls();
    size_t from = h->Calls().size();
    Frame();
    // Input polled, the scene begun and cleared; the level's default camera
    // given to the engine for its scene pass, again by the translucent pass
    // (the ground's glass pane), for the overlay pass and the particle pass;
    // the screen view of the level's texts (before and after them: its
    // widget demo's panels are invisible and draw no text) and of the frame's last flush
    // (before and after); the main camera given for the next frame; the
    // scene ended, one present.
    const std::pair<const char*, const char*> tags[] = {
        {"Keyboard.Poll(", "poll"},
        {"Device.BeginScene(", "begin"},
        {"Device.Clear(0, null, 7, ff000000, 1, 0)", "clear"},
        {"Device.SetViewport(0, 0, 640, 480, 0.01, 1)", "camera viewport"},
        {"Device.SetTransform(2,", "view"},
        {"Device.SetTransform(3,", "projection"},
        {"Device.EndScene(", "end"},
        {"Device.Present(", "present"},
    };
    std::vector<std::string> seen;
    for (size_t i = from; i < h->Calls().size(); ++i)
        for (const auto& tag : tags)
            if (h->Calls()[i].rfind(tag.first, 0) == 0)
                seen.push_back(tag.second);
    std::vector<std::string> expected{"poll", "begin", "clear"};
    // One more for the player's HUD, whose health number is a text queued
    // in the player's view of its level; its sprites, placed in the view
    // being drawn, leave the engine's camera as it is.
    for (int view = 0; view < 4 + 2 + 2 + 1 + 1; ++view)
        expected.insert(expected.end(), {"camera viewport", "view", "projection"});
    expected.insert(expected.end(), {"end", "present"});
    EXPECT_EQ(seen, expected);
}

// Unlike the framework's first choice (IMMEDIATE where the device has it),
// the game's window waits for the display's refresh unless told not to.
TEST_F(GameFixture, AWindowPresentsAtTheDisplaysRateUnlessToldNot)
{
    Start();
    EXPECT_EQ(app->PresentParameters().PresentationInterval, D3DPRESENT_INTERVAL_DEFAULT);
    TearDown();
    SetUp();
    app->SetWindowAtDisplayRate(false);
    Start();
    EXPECT_EQ(app->PresentParameters().PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
}

TEST_F(GameFixture, AResetInAWindowTakesTheRegistrysResolution)
{
    SetUserValue(*h, "Resolution", "800 x 600");
    Start();
    EXPECT_EQ(app->Engine().ScreenWidth(), 800) << "windowed: the registry's size, not the client's";
    EXPECT_EQ(app->Engine().ScreenHeight(), 600);
    int left, top, right, bottom;
    app->Camera().GetViewport(&left, &top, &right, &bottom);
    EXPECT_EQ(right, 800);
    EXPECT_EQ(app->Engine().ClipRect().right, 799);
    EXPECT_EQ(app->ResetDevice(), S_OK);
    EXPECT_EQ(app->Engine().ScreenWidth(), 800);
}

TEST_F(GameFixture, EveryDeviceCreationSetsTheMainCamerasViewAgain)
{
    Start();
    app->Camera().SetFieldOfView(0.5f);
    app->Camera().SetClipPlanes(1.0f, 100.0f);
    // The framework's calls around a device made anew.
    ASSERT_EQ(app->OnDeviceLost(), S_OK);
    ASSERT_EQ(app->OnDeviceDestroyed(), S_OK);
    ASSERT_EQ(app->OnDeviceCreated(), S_OK);
    ASSERT_EQ(app->OnDeviceReset(), S_OK);
    ExpectGameView(app->Camera());
}

// Engine parts that cannot be made: the engine's Init fails.
class NoEngineParts : public EnginePartFactory {
public:
    EngineVideoMemory* CreateVideoMemory(Win32DX8_Engine&) override { return nullptr; }
    EngineDrawing* CreateDrawing(Win32DX8_Engine&) override { return nullptr; }
    EngineStateCache* CreateStateCache(Win32DX8_Engine&) override { return nullptr; }
};

TEST_F(GameFixture, AFailedStartUpIsShownFatalAndShutsDownWhatWasMade)
{
    NoEngineParts none;
    SetEnginePartFactory(&none);
    ASSERT_TRUE(app->Create("Kavan4_Class", "Kavan Dravimore", 640, 480));
    PumpMessages();
    ASSERT_EQ(h->MessageBoxes().size(), 1u);
    EXPECT_EQ(h->MessageBoxes()[0].text,
              "Generic application error. Enable\ndebug output for detailed information.\n\n"
              "This application will now exit.");
    EXPECT_EQ(h->MessageBoxes()[0].caption, "Kavan Dravimore");
    EXPECT_EQ(app->Window(), nullptr) << "the window was closed";
    EXPECT_EQ(g_game, nullptr);
    EXPECT_EQ(GetRecordList(), nullptr);
    EXPECT_FALSE(TextQueue::IsInitialised());
    EXPECT_EQ(SaveDevice::Get(), nullptr);
    EXPECT_EQ(app->Run(), 0) << "the loop ends on the close's WM_QUIT";
}

// An actor that keeps the screen size it was last told.
class SizeWatcher : public Actor {
public:
    SizeWatcher() : Actor("watcher", "Actor", nullptr) {}
    void OnResolutionChanged(int32_t w, int32_t h) override
    {
        width = w;
        height = h;
    }
    int32_t width = -1, height = -1;
};

TEST_F(GameFixture, TheGameReadsAndSetsThePlatformEngine)
{
    SetUserValue(*h, "Resolution", "800 x 600");
    Start();
    EXPECT_EQ(g_game->GetScreenWidth(), 800) << "the engine's size";
    EXPECT_EQ(g_game->GetScreenHeight(), 600);
    Level* level = g_game->PushLevel(new Level("data\\levels\\x.atr"), 0, 0);
    auto* watcher = new SizeWatcher;
    level->AddActor(watcher, nullptr);
    EXPECT_EQ(app->ResetDevice(), S_OK);
    EXPECT_EQ(watcher->width, 800) << "a reset tells the stacked levels' actors the new size";
    EXPECT_EQ(watcher->height, 600);
    g_game->SetGlobalAlpha(0.25f);
    EXPECT_EQ(app->Engine().GlobalAlpha(), 0.25f);
    g_game->SetGlobalAlpha(1.5f);
    EXPECT_EQ(app->Engine().GlobalAlpha(), 1.0f) << "the engine keeps it in [0, 1]";
}

class CountingTextDrawing : public TextDrawing {
public:
    void DrawScreenTriangles(int32_t vertices, const Vec3*, const uint32_t*, const float*) override
    {
        glyphs += vertices / 6;
        viewport = Win32DX8_Engine::Get()->Viewport();
    }
    int32_t glyphs = 0;
    D3DVIEWPORT9 viewport{};
};

TEST_F(GameFixture, StackedLevelsAreDrawnWithTheDepthClearedBetweenThemAndTheirOwnTexts)
{
    Start();
    Frame(2);  // the first level is loaded
    // A level over it that lets it be drawn too.
    Level* over = g_game->PushLevel(new Level("data\\levels\\over.atr"), 1, 0);
    over->AddActor(new Actor("thing", "Actor", nullptr), nullptr);
    CountingTextDrawing drawing;
    TextQueue::SetDrawing(&drawing);
    // The glyphs of the meadow's own widgets in a frame.
    Frame();
    const int32_t own = drawing.glyphs;
    drawing.glyphs = 0;
    TextDrawParams params;
    params.x = 10;
    params.y = 10;
    params.length = 2;
    params.layerKey = reinterpret_cast<uintptr_t>(over);
    TextQueue::QueueText(static_cast<Font*>(g_game->GetFontTable()->GetFont(1)), "hi", params);
    WatchCalls();
    size_t from = h->Calls().size();
    Frame();
    TextQueue::SetDrawing(nullptr);
    int depthClears = 0;
    for (size_t i = from; i < h->Calls().size(); ++i)
        depthClears += h->Calls()[i] == "Device.Clear(1, {0,0,640,480}, 2, 00000000, 1, 0)";
    EXPECT_EQ(depthClears, 1) << "once, before the second level; never before the first";
    EXPECT_EQ(drawing.glyphs, own + 2) << "the level's texts are drawn after it";
    EXPECT_EQ(drawing.viewport.Width, 640u) << "in the whole screen";
    EXPECT_EQ(drawing.viewport.Height, 480u);
    EXPECT_EQ(TextQueue::GetCount(), 0) << "and emptied at the end of the frame";
}

TEST_F(GameFixture, TheGamesTextsAreDrawnAsScreenTrianglesWithTheFontsTexture)
{
    Start();
    Frame(2);
    TextDrawParams params;
    params.x = 10;
    params.y = 10;
    params.length = 7;
    const Font* font = static_cast<Font*>(g_game->GetFontTable()->GetFont(1));
    ASSERT_NE(font, nullptr);
    // Seven glyphs, a length no other text of the frame has (the player's
    // HUD draws its three-digit health, the start panel its words).
    TextQueue::QueueText(font, "abcdefg", params);
    WatchCalls();
    size_t from = h->Calls().size();
    Frame();
    int drawn = 0, textured = 0;
    for (size_t i = from; i < h->Calls().size(); ++i) {
        drawn += h->Calls()[i] == "Device.DrawPrimitiveUP(4, 14, 28)"; // seven glyphs, two triangles each
        textured += h->Calls()[i] == "Device.SetTexture(0, texture)";
    }
    EXPECT_EQ(drawn, 1);
    EXPECT_GE(textured, 1) << "the font's texture, a material manager slot: " << font->GetTextureName();
    EXPECT_GE(font->GetTexture(), 0);
    // Rendering's other services are in place while the application lives.
    EXPECT_NE(GetCollisionDebugDraw(), nullptr);
    EXPECT_NE(TextureImageServices::Installed(), nullptr);
    EXPECT_NE(FogState::Current(), nullptr) << "the render-manager set's fog state";
}

TEST_F(GameFixture, TheDeviceTestWantsAPureHardwareDeviceWithShaders)
{
    struct Case {
        const char* name;
        DWORD behaviour;
        D3DDEVTYPE type;
        DWORD pixel;
        DWORD vertex;
        HRESULT expected;
    };
    const DWORD pure = D3DCREATE_PUREDEVICE | D3DCREATE_HARDWARE_VERTEXPROCESSING;
    const Case cases[] = {
        {"pure hardware with 1.1 shaders", pure, D3DDEVTYPE_HAL, D3DPS_VERSION(1, 1), D3DVS_VERSION(1, 1), S_OK},
        {"not pure", D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DDEVTYPE_HAL, D3DPS_VERSION(2, 0), D3DVS_VERSION(2, 0),
         E_FAIL},
        {"reference device", pure, D3DDEVTYPE_REF, D3DPS_VERSION(2, 0), D3DVS_VERSION(2, 0), E_FAIL},
        {"pixel shader 1.0", pure, D3DDEVTYPE_HAL, D3DPS_VERSION(1, 0), D3DVS_VERSION(2, 0), E_FAIL},
        {"vertex shader 1.0", pure, D3DDEVTYPE_HAL, D3DPS_VERSION(2, 0), D3DVS_VERSION(1, 0), E_FAIL},
    };
    for (const Case& c : cases) {
        D3DCAPS9 caps{};
        caps.DeviceType = c.type;
        caps.PixelShaderVersion = c.pixel;
        caps.VertexShaderVersion = c.vertex;
        EXPECT_EQ(app->CheckDeviceCaps(&caps, c.behaviour, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8), c.expected) << c.name;
    }
}

class SixteenBitDesktop : public GameFixture {
    void Customise() override
    {
        for (auto& adapter : h->Adapters())
            adapter.desktop.Format = D3DFMT_R5G6B5;
    }
};

TEST_F(SixteenBitDesktop, EndsWithThe32BitMessage)
{
    ASSERT_TRUE(app->Create("Kavan4_Class", "Kavan Dravimore", 640, 480));
    PumpMessages();
    ASSERT_FALSE(h->MessageBoxes().empty());
    EXPECT_EQ(h->MessageBoxes()[0].text,
              "This application requires the display be set to 32 bit color.\n\nThis application will now exit.");
    EXPECT_EQ(g_game, nullptr);
    EXPECT_EQ(app->Window(), nullptr) << "closed";
}

// The front end's text-entry screen: buttons "1" to "26" for A to Z,
// "<del>" and "<end>", and the typed text in "TextInput".
class TextEntryTest : public GameFixture {
protected:
    void Build(const char* levelName = "data\\levels\\frontend\\textinput.atr")
    {
        Start();
        screen = g_game->PushLevel(new Level(levelName), 0, 0);
        screen->worldSettings.flags = 2;
        for (int i = 1; i <= 26; ++i) {
            auto* button = new Widget(std::to_string(i).c_str(), "Widget", nullptr);
            button->SetFocusable(true);
            button->SetText(std::string(1, char('A' + i - 1)).c_str());
            screen->AddActor(button, nullptr);
        }
        for (const char* name : {"<del>", "<end>"}) {
            auto* button = new Widget(name, "Widget", nullptr);
            button->SetFocusable(true);
            screen->AddActor(button, nullptr);
        }
        input = new Widget("TextInput", "Widget", nullptr);
        screen->AddActor(input, nullptr);
    }

    // The key handler's own answer (the window procedure turns E_FAIL into DefWindowProcA's).
    LRESULT Key(UINT message, WPARAM key) { return app->OnKey(app->Window(), message, key, 0); }
    std::string Typed() const
    {
        const char* text = input->GetText();
        return text ? text : "";
    }
    // The hover reads the widgets' laid-out rectangles.
    static void Place(Actor* actor, float x, float y, float width, float height)
    {
        Widget* widget = AsWidget(actor);
        widget->x = x;
        widget->y = y;
        widget->width = width;
        widget->height = height;
    }

    Level* screen = nullptr;
    Widget* input = nullptr;
};

TEST_F(TextEntryTest, LettersAreTypedAndRemoved)
{
    Build();
    for (char c : std::string("KAVANDRAV"))
        EXPECT_EQ(Key(WM_KEYDOWN, WPARAM(c)), 0);
    EXPECT_EQ(Typed(), "KAVANDRA") << "at most eight letters";
    EXPECT_STREQ(screen->GetFocus(0)->GetName(), "22");  // V, the last one pressed
    EXPECT_EQ(Key(WM_KEYDOWN, VK_BACK), 0);
    EXPECT_EQ(Key(WM_KEYDOWN, VK_DELETE), 0);
    EXPECT_EQ(Typed(), "KAVAND");
    EXPECT_STREQ(screen->GetFocus(0)->GetName(), "<del>");
    EXPECT_EQ(Key(WM_KEYDOWN, '7'), E_FAIL) << "digits are refused";
    EXPECT_EQ(Key(WM_KEYDOWN, 0xBE), E_FAIL);  // the full stop
    EXPECT_EQ(Key(WM_KEYUP, 'A'), E_FAIL);
    EXPECT_EQ(Typed(), "KAVAND");
    // Enter let go: MapWindowKey, ahead of the key handler, moves the focus to "<end>".
    EXPECT_EQ(app->HandleMessage(app->Window(), WM_KEYUP, VK_RETURN, 0), 0);
    EXPECT_STREQ(screen->GetFocus(0)->GetName(), "<end>");
}

// The focus moves with the controller: the old holder lets it go, the new
// one is bound to the level's controller (a typed key and Enter let go alike).
TEST_F(TextEntryTest, MovingTheFocusHandsTheControllerOn)
{
    Build();
    Actor* first = screen->FindActorByName("1");
    first->BindControllerToLevel();
    screen->SetFocus(first, false);
    ASSERT_TRUE(first->IsControllerActive());
    Actor* second = screen->FindActorByName("2");
    Actor* end = screen->FindActorByName("<end>");
    const struct {
        Actor* from;
        Actor* to;
        UINT message;
        WPARAM key;
    } moves[] = {{first, second, WM_KEYDOWN, 'B'}, {second, end, WM_KEYUP, VK_RETURN}};
    for (const auto& m : moves) {
        EXPECT_EQ(app->HandleMessage(app->Window(), m.message, m.key, 0), 0);
        EXPECT_EQ(screen->GetFocus(0), m.to);
        EXPECT_EQ(m.from->controller->active, 0) << m.from->GetName() << " keeps its controller";
        ASSERT_NE(m.to->controller, nullptr) << m.to->GetName();
        EXPECT_TRUE(m.to->IsControllerActive()) << m.to->GetName();
    }
}

TEST_F(TextEntryTest, KeysWithoutTheirButtonOrTextAndScreensPlayedWithDevices)
{
    Build();
    EXPECT_EQ(Key(WM_KEYDOWN, VK_BACK), 0);
    EXPECT_EQ(Typed(), "") << "nothing to remove";
    EXPECT_EQ(Key(WM_KEYDOWN, VK_RETURN), 0);
    EXPECT_STREQ(screen->GetFocus(0)->GetName(), "<end>");
    EXPECT_EQ(Typed(), "") << "\"<end>\" types nothing";
    // A letter whose button is missing is not handled and moves nothing.
    Actor* c = screen->FindActorByName("3");
    screen->RemoveActor(c);
    delete c;
    EXPECT_EQ(Key(WM_KEYDOWN, 'C'), E_FAIL);
    EXPECT_STREQ(screen->GetFocus(0)->GetName(), "<end>");
    // A front-end level taking its input from the devices takes no letters.
    screen->worldSettings.flags = 3;
    EXPECT_EQ(Key(WM_KEYDOWN, 'A'), E_FAIL);
    EXPECT_EQ(Typed(), "");
    screen->worldSettings.flags = 2;
    // Without the "TextInput" actor the button still takes the focus.
    screen->RemoveActor(input);
    delete input;
    input = nullptr;
    EXPECT_EQ(Key(WM_KEYDOWN, 'B'), 0);
    EXPECT_STREQ(screen->GetFocus(0)->GetName(), "2");
}

TEST_F(TextEntryTest, OtherScreensTakeNoLetters)
{
    Build("data\\levels\\frontend\\Begin.atr");
    EXPECT_EQ(Key(WM_KEYDOWN, 'A'), E_FAIL);
    EXPECT_EQ(Typed(), "");
    EXPECT_FALSE(GameApplication::IsTextEntryScreen(nullptr));
    // The last 13 characters, compared with their case.
    const struct {
        const char* name;
        bool entry;
    } names[] = {
        {"data\\levels\\frontend\\textinput.atr", true},
        {"textinput.atr", true},  // 13 characters: the whole name is compared
        {"extinput.atr", false},  // 12 characters never match
        {"x\\TextInput.atr", false},
        {"textinput.atr.bak", false},
        {"", false},
    };
    for (const auto& n : names) {
        Level level(n.name);
        EXPECT_EQ(GameApplication::IsTextEntryScreen(&level), n.entry) << n.name;
    }
}

TEST_F(TextEntryTest, MouseButtonsSetTheirPadBitsAndHoverMovesTheFocus)
{
    Build();
    ResetPadState();
    // A click between two frames is a press in the next (the pad is updated
    // before the game reads it), and let go in the one after.
    EXPECT_EQ(app->HandleMessage(app->Window(), WM_RBUTTONDOWN, 0, 0), 0);
    UpdatePadState();
    EXPECT_EQ(GetPadState(0).held & 0x30u, 0x30u);
    EXPECT_EQ(GetPadState(0).pressed & 0x30u, 0x30u);
    EXPECT_EQ(app->HandleMessage(app->Window(), WM_LBUTTONDOWN, 0, 0), 0);
    EXPECT_EQ(app->HandleMessage(app->Window(), WM_LBUTTONUP, 0, 0), 0);
    UpdatePadState();
    EXPECT_EQ(GetPadState(0).pressed, 0x800040u);
    EXPECT_EQ(GetPadState(0).released, 0x30u);
    UpdatePadState();
    EXPECT_EQ(GetPadState(0).released, 0x800040u);
    EXPECT_EQ(GetPadState(0).held, 0u);
    // The release sets its bits straight into the pad's words.
    EXPECT_EQ(app->HandleMessage(app->Window(), WM_LBUTTONUP, 0, 0), 0);
    EXPECT_EQ(GetPadState(0).released & 0x800040u, 0x800040u);
    EXPECT_EQ(GetPadState(0).notHeld & 0x800040u, 0x800040u);
    // A front-end level that takes its input from the devices takes no clicks.
    screen->worldSettings.flags = 3;
    ResetPadState();
    EXPECT_EQ(app->OnRightButtonDown(app->Window(), WM_RBUTTONDOWN, 0, 0), E_FAIL);
    UpdatePadState();
    EXPECT_EQ(GetPadState(0).held, 0u);
    screen->worldSettings.flags = 2;

    // Hover: over two overlapping selectable widgets the last one wins.
    screen->SetFocus(screen->FindActorByName("1"), false);
    Place(screen->FindActorByName("5"), 100, 100, 50, 20);
    Place(screen->FindActorByName("6"), 120, 100, 50, 20);
    Place(screen->FindActorByName("7"), 120, 100, 50, 20);
    AsWidget(screen->FindActorByName("7"))->flags = 0;
    h->Windows().OnMouseMove(app->Window(), 130, 110);
    PumpMessages();
    EXPECT_STREQ(screen->GetFocus(0)->GetName(), "6");
    h->Windows().OnMouseMove(app->Window(), 105, 119);
    PumpMessages();
    EXPECT_STREQ(screen->GetFocus(0)->GetName(), "5");
}

// The device cursor follows the mouse over the top level: hidden in a window
// and over a level that takes its input from the devices (flag bit 0); else
// the 32 x 32 image of "Data\\Textures\\cursor.dds" of the install folder,
// made on first use and kept, is shown.
class CursorTest : public GameFixture {
protected:
    Platform::ShadowDevice& Device() { return *static_cast<Platform::ShadowDevice*>(app->Device()); }

    // A level on top of the stack with that flag word, and the mouse moved.
    void MoveOver(uint32_t flags, int x, int y)
    {
        if (!top)
            top = g_game->PushLevel(new Level("data\\levels\\frontend\\begin.atr"), 0, 0);
        top->worldSettings.flags = flags;
        h->Windows().OnMouseMove(app->Window(), x, y);
        PumpMessages();
    }

    Level* top = nullptr;
};

TEST_F(CursorTest, InAWindowTheDeviceCursorStaysHidden)
{
    Start();
    Device().ShowCursor(TRUE);
    MoveOver(2, 130, 110);
    EXPECT_FALSE(Device().CursorVisible());
    EXPECT_EQ(Device().CursorImage(), nullptr);
    EXPECT_EQ(Device().CursorPosition().x, 130) << "client coordinates in a window";
    EXPECT_EQ(Device().CursorPosition().y, 110);
    EXPECT_EQ(app->CursorSurface(), nullptr);
}

TEST_F(CursorTest, InFullScreenTheFrontEndShowsTheCursorImage)
{
    app->SetStartFullscreen(true);
    Start();
    ASSERT_FALSE(app->IsWindowed());
    MoveOver(1, 30, 40);
    EXPECT_FALSE(Device().CursorVisible()) << "a level played with the devices shows no cursor";
    EXPECT_EQ(app->CursorSurface(), nullptr) << "nor makes its image";
    MoveOver(2, 30, 40);
    EXPECT_TRUE(Device().CursorVisible());
    ASSERT_NE(app->CursorSurface(), nullptr);
    D3DSURFACE_DESC desc{};
    app->CursorSurface()->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 32u);
    EXPECT_EQ(desc.Height, 32u);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    ASSERT_NE(Device().CursorImage(), nullptr);
    EXPECT_EQ(Device().CursorImage()->Pixel(5, 5), 0xFFE0C060u) << "the sample data's cursor";
    EXPECT_EQ(Device().CursorHotSpot().x, 0);
    EXPECT_EQ(Device().CursorHotSpot().y, 0);
    // Full screen passes the screen position on unconverted.
    EXPECT_EQ(Device().CursorPosition().x, h->Windows().CursorPos().x);
    EXPECT_EQ(Device().CursorPosition().y, h->Windows().CursorPos().y);
    IDirect3DSurface9* made = app->CursorSurface();
    MoveOver(2, 50, 60);
    EXPECT_EQ(app->CursorSurface(), made) << "made once";
    EXPECT_EQ(Device().CursorPosition().x, h->Windows().CursorPos().x);
    MoveOver(1, 50, 60);
    EXPECT_FALSE(Device().CursorVisible());
}

TEST_F(CursorTest, AMissingCursorFileLeavesTheImageEmpty)
{
    std::filesystem::remove(dir / "Data/Textures/cursor.dds");
    app->SetStartFullscreen(true);
    Start();
    MoveOver(2, 30, 40);
    EXPECT_TRUE(Device().CursorVisible());
    ASSERT_NE(Device().CursorImage(), nullptr);
    EXPECT_EQ(Device().CursorImage()->Pixel(5, 5), 0u);
}

TEST_F(GameFixture, WithoutAGameTheFrontEndHandlersDoNothing)
{
    ASSERT_TRUE(app->Create("Kavan4_Class", "Kavan Dravimore", 640, 480));
    EXPECT_EQ(app->OnLeftButtonDown(app->Window(), WM_LBUTTONDOWN, 0, 0), E_FAIL);
    EXPECT_EQ(app->OnKey(app->Window(), WM_KEYDOWN, 'A', 0), E_FAIL);
    EXPECT_EQ(app->OnMouseMove(app->Window(), WM_MOUSEMOVE, 0, 0), 0);
    PumpMessages();
    // A game without levels: the buttons answer 0.
    EXPECT_EQ(app->OnLeftButtonDown(app->Window(), WM_LBUTTONDOWN, 0, 0), 0);
}

class VideoKeysTest : public GameFixture {
    void Customise() override
    {
        h->Registry().SetValue(HKEY_LOCAL_MACHINE, Platform::kKavanRegistryKey, "Installed From", "D:\\CD\\");
        h->Video().AddFile("D:\\CD\\Data\\Video\\Intro.avi", Platform::HeadlessVideoFile{});
    }
};

TEST_F(VideoKeysTest, AKeyStopsAPlayingVideoAndGoesNoFurther)
{
    Start();
    auto* video = dynamic_cast<VideoPlayer_DX9*>(g_videoPlayer);
    ASSERT_NE(video, nullptr);
    // Either message of the four keys (the accelerators take the key-downs of
    // Space and Enter before the window sees them, so those come as key-ups).
    for (WPARAM key : {WPARAM(VK_SPACE), WPARAM(VK_ESCAPE), WPARAM(VK_RETURN), WPARAM(VK_TAB)})
        for (UINT message : {UINT(WM_KEYDOWN), UINT(WM_KEYUP)}) {
            ResetPadState();
            video->Play("Intro.bik", 1.0f);
            ASSERT_TRUE(video->EventsEnabled());
            EXPECT_EQ(app->HandleMessage(app->Window(), message, key, 0), 0) << key << " " << message;
            EXPECT_FALSE(video->EventsEnabled()) << key << " " << message;
            UpdatePadState();
            EXPECT_EQ(GetPadState(0).held | GetPadState(0).pressed, 0u) << "the key did not reach the pad";
        }
    // Without a video the key is the pad's.
    EXPECT_EQ(app->HandleMessage(app->Window(), WM_KEYDOWN, VK_ESCAPE, 0), 0);
    UpdatePadState();
    EXPECT_EQ(GetPadState(0).held & kPadKeyEscape, kPadKeyEscape);
}

TEST_F(GameFixture, AHeadlessRunStartsSwitchesLevelsAndEnds)
{
    std::vector<HeadlessRun::LevelRequest> requests;
    ASSERT_TRUE(HeadlessRun::ParseRequests((std::string("40:") + Tools::SampleDataSet::kSecondLevel).c_str(),
                                           &requests));
    HeadlessRun run(*h, 80, requests);
    run.Start();
    h->ClearStdout();
    // The menu passed as unattended runs pass it.
    PadScript passMenu;
    ASSERT_TRUE(passMenu.LoadFile(dir / "Data/PadScripts/PassMenu.txt", nullptr));
    InstallPadScript(&passMenu);
    ASSERT_TRUE(app->Create("Kavan4_Class", "Kavan Dravimore", 640, 480));
    EXPECT_EQ(app->Run(), 0);
    InstallPadScript(nullptr);
    EXPECT_TRUE(run.Closing());
    EXPECT_EQ(app->FrameCounter(), 80u);
    std::vector<std::string> lines;
    std::string out = h->Stdout();
    for (size_t at = 0, end; at < out.size(); at = end + 1) {
        end = out.find('\n', at);
        if (end == std::string::npos)
            end = out.size();
        lines.push_back(out.substr(at, end - at));
    }
    EXPECT_EQ(Count(lines, "Level Load Took."), 3) << "the menu, the Meadow, the Grotto\n" << out;
    EXPECT_EQ(Count(lines, "Cannot"), 0) << out;
    EXPECT_EQ(g_game, nullptr);
}

TEST(HeadlessRunRequests, Parsing)
{
    std::vector<HeadlessRun::LevelRequest> requests;
    ASSERT_TRUE(HeadlessRun::ParseRequests("10:$/a.atr,5:b.atr", &requests));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].frame, 10u);
    EXPECT_EQ(requests[1].level, "b.atr");
    EXPECT_TRUE(HeadlessRun::ParseRequests("", &requests));
    EXPECT_TRUE(requests.empty());
    for (const char* bad : {"x:a.atr", ":a.atr", "5:", "5", "5a:b", "1:a,,2:b", "99999999999:a"})
        EXPECT_FALSE(HeadlessRun::ParseRequests(bad, &requests)) << bad;
}

TEST(GameEntry, ACopyOfTheGameTheUserRunsDoesNotStopTheTests)
{
    FreshRun();
    // The locks a copy started from the user's session holds: in the
    // session's runtime folder, or the fallback folder without one.
    std::vector<HANDLE> held;
    const std::string session = "/run/user/" + std::to_string(unsigned(getuid()));
    for (const char* folder : {static_cast<const char*>(nullptr), session.c_str()}) {
        if (folder && !std::filesystem::is_directory(folder))
            continue;
        TestSupport::ScopedEnvironment user;
        user.Set("XDG_RUNTIME_DIR", folder);
        held.push_back(CreateMutexA(nullptr, FALSE, "Kavan:Dravimore"));
    }
    CreateSingleInstanceMutex();
    EXPECT_FALSE(AnotherInstanceRuns()) << Platform::MutexLockPath("Kavan:Dravimore");
    CloseSingleInstanceMutex();
    for (HANDLE handle : held)
        CloseHandle(handle);
}

TEST(GameEntry, ASecondCopyIsRefused)
{
    Platform::HeadlessBackend& h = FreshRun();
    TestSupport::TempDir runtime;
    TestSupport::ScopedEnvironment env;
    env.Set("XDG_RUNTIME_DIR", runtime.Path().c_str());
    CreateSingleInstanceMutex();
    EXPECT_FALSE(AnotherInstanceRuns());
    CloseSingleInstanceMutex();
    HANDLE first = CreateMutexA(nullptr, FALSE, "Kavan:Dravimore");  // the first copy, still running
    CreateSingleInstanceMutex();
    EXPECT_TRUE(AnotherInstanceRuns());
    try {
        GameWinMain(nullptr);
        ADD_FAILURE() << "the entry went on";
    } catch (const Platform::HeadlessExit& exit) {
        EXPECT_EQ(exit.status, -1);
    }
    ASSERT_EQ(h.MessageBoxes().size(), 1u);
    EXPECT_EQ(h.MessageBoxes()[0].text, "Kavan: Dravimore is already running. Please close and try again.");
    EXPECT_EQ(h.MessageBoxes()[0].caption, "Already In Use");
    EXPECT_EQ(h.MessageBoxes()[0].type, MB_OK);
    CloseSingleInstanceMutex();
    CloseHandle(first);
}

} // namespace
