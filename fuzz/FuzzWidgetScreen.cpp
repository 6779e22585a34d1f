// Widget screens from any bytes: an instance file (text, or binary after
// 0x01 'a' 't' 'i') whose actors are widgets of the game, nested in each
// other, is loaded into a level of the game object, laid out, updated and
// drawn headless with its texts flushed, navigated by a scripted pad (the
// roots bound to the level's controller, every list given the navigation
// flags that data cannot give) and searched for neighbours (from its first
// 64 widgets). Every focus path runs down the tree to a child of the widget
// that holds it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "App/Input/PadState.h"
#include "Engine/Core/Data/FontTable.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Game/Shell/CreateGame.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Screen/GameScreenServices.h"
#include "Game/Shell/Screen/TextQueue.h"
#include "Game/Shell/Screen/Widget.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "fuzz/FuzzEngineSupport.h"
#include "fuzz/FuzzSupport.h"
#include "tools/ActorTypeWriter.h"
#include "tools/FontFileWriter.h"
#include "tools/ScreenWriter.h"

namespace {

// The pad's presses, a frame each: down, down, up, right, left, select,
// back, the third and fourth buttons, nothing.
const uint32_t kPadScript[] = {0x8, 0x200000, 0x4, 0x2, 0x1, 0x40, 0x10, 0x2000000, 0x800000, 0};
constexpr int kNeighbourSearches = 64;

void CheckFocus(Widget* widget)
{
    if (Widget* focused = widget->GetFocusedChild())
        Fuzz::Require(focused->GetParentWidget() == widget);
}

void ExerciseWidgetScreen(Level* level)
{
    // Data gives no navigation flags: every widget with children navigates
    // its list (the roots wrapping), starting at its first focusable child.
    level->ForEachActor([](Actor* actor) {
        Widget* widget = AsWidget(actor);
        if (!widget || !widget->firstChild)
            return;
        widget->flags |= Widget::kFocusable | Widget::kVerticalNav | Widget::kHorizontalNav;
        if (!widget->parent) {
            widget->flags |= Widget::kVerticalWrap | Widget::kHorizontalWrap;
            widget->BindControllerToLevel();
        }
        Widget::SetFocus(widget, widget->FindNextFocusable(nullptr, false));
    });
    for (uint32_t pressed : kPadScript) {
        SetPadPressedBits(0, pressed);
        SetPadHeldBits(0, pressed);
        level->Update(0.05f);
        level->Render();
        TextQueue::Flush(reinterpret_cast<uintptr_t>(level), false);
        TextQueue::Flush(0, true);
    }
    SetPadPressedBits(0, 0);
    SetPadHeldBits(0, 0);
    // A neighbour search looks at every widget of the level: searched from
    // the first widgets only, a screen of thousands stays linear.
    int searches = 0;
    level->ForEachActor([&searches](Actor* actor) {
        Widget* widget = AsWidget(actor);
        if (!widget)
            return;
        CheckFocus(widget);
        Fuzz::Require(widget->laidOut == 1 || !widget->IsAlive());
        if (searches++ < kNeighbourSearches) {
            for (bool wrap : {false, true}) {
                widget->FindNeighbourDown(1.0f, wrap, 0);
                widget->FindNeighbourLeft(0.0f, wrap, 1);
            }
        }
        Widget* end = widget->FindDeepestFocus();
        Fuzz::Require(end != nullptr);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::StartEngine();
    Fuzz::QuietLog();
    static GameScreenServices screen;
    GetWorldServices().screen = &screen;
    static const std::string type = Tools::ActorTypeText({Tools::ScreenWriter::WidgetType("widget.atr")});
    static const std::vector<uint8_t> font = Tools::FontFileWriter::Grid(100, 8.0f, 12.0f, "font.dds").Build();
    const Fuzz::DiskFile files[] = {
        {"widget.atr", reinterpret_cast<const uint8_t*>(type.data()), type.size()},
        {"font.fnt", font.data(), font.size()},
        {"fuzz.tre", data, size},
    };
    Fuzz::InstallMemoryDisk(files, std::size(files));
    if (Win32DX8_Engine* engine = Win32DX8_Engine::Get())
        engine->SetScreenSize(640, 480);
    TextQueue::Init();
    KavanGame* game = static_cast<KavanGame*>(CreateGame(Win32DX8_Engine::Get()));
    try {
        game->GetFontTable()->Load("font.fnt");
        Level* level = game->PushLevel(new Level("screen"), 0, 0);
        level->LoadInstanceFile("fuzz.tre", nullptr);
        level->InitialiseAllActors();
        ExerciseWidgetScreen(level);
    } catch (const Platform::HeadlessExit&) {
    }
    delete game;
    TextQueue::Shutdown();
    GetWorldServices().screen = nullptr;
    Fuzz::RemoveMemoryDisk();
    return 0;
}
