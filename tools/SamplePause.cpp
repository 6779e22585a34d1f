#include "tools/SamplePause.h"

#include "tools/ActorTypeWriter.h"
#include "tools/KeyValueTableWriter.h"
#include "tools/LinkBlockWriter.h"
#include "tools/PadScriptWriter.h"
#include "tools/PropertyNode.h"
#include "tools/SampleScreenParts.h"
#include "tools/ScreenWriter.h"

namespace Tools {

const char* const SamplePause::kScreen = "$/Data/Levels/U_Zentrafold/Screens/InGamePause/InGamePause.atr";
const char* const SamplePause::kRoot = "pause";
const char* const SamplePause::kTitle = "pause_title";
const char* const SamplePause::kResume = "pause_resume";
const char* const SamplePause::kQuit = "pause_quit";
const char* const SamplePause::kTexts = "$/Data/Text/Pause.txm";
const char* const SamplePause::kMeadowPauseScript = "$/Data/PadScripts/MeadowPause.txt";

namespace {

constexpr const char* kFolder = "Data/Levels/U_Zentrafold/Screens/InGamePause/";
constexpr const char* kWidgetType = "$/Data/Levels/U_Zentrafold/Screens/InGamePause/Widget.atr";

using S = SampleScreen;

// "FrontEnd.hst" item 6: the pause screen's mark.
constexpr int32_t kOpenItem = 6;

LinkEntry Mark(int32_t value)
{
    return LinkEntry{"Hist", {LinkKey::Int("Fnc", 0), LinkKey::Text("HstF", "FrontEnd.hst"),
                              LinkKey::Int("Itm", kOpenItem), LinkKey::Int("Val", value)}};
}

// A running match: pause (1), resume (2) or end (4) it. The game updates
// the rules of a match above its levels: unpaused, its countdown would run
// on under the screen. Outside a match nothing happens.
LinkEntry Match(int32_t command)
{
    return LinkEntry{"DM:GM", {LinkKey::Int("A", command)}};
}

// Every voice of the sound system paused (0x400) or resumed (0x800): the
// level below stands still, its sounds with it.
LinkEntry Sounds(bool pause)
{
    return LinkEntry{"Play sound", {LinkKey::Int("A", pause ? 0x400 : 0x800)}};
}

// Unloading the top level (this screen) with no request queued leaves the
// level below on top, where it runs on.
std::vector<LinkEntry> Resume()
{
    return {Mark(0), Match(2), Sounds(false), LinkEntry{"Level", {LinkKey::Int("Do", 1)}}};
}

// The sounds are resumed too: none stays paused under the menu (those of
// the levels stop as the levels go).
std::vector<LinkEntry> QuitToMenu(const std::string& menu)
{
    return {LinkEntry{"QuitSinglePlayer", {}}, Match(4), Sounds(false),
            LinkEntry{"Level", {LinkKey::Int("Do", 0x80), LinkKey::Text("LN", menu)}}};
}

// Down and up move the focus (and the pad with it); select does what the
// item is for; back (Escape) resumes from either item, and so does the pause
// button of the devices' pad, let go as the player's pause opens the screen.
ScreenWidget Item(const char* name, int32_t textNumber, float fromTop, std::vector<LinkEntry> onSelect)
{
    return ScreenWidget { name,
        { S::Placement(fromTop), S::Size(0.4f, 0.07f), PropertyNode::Text("w_tmf", SamplePause::kTexts),
            PropertyNode::Int("w_tmn", textNumber), PropertyNode::Int("w_sp", 1),
            PropertyNode::Int("w_xlay", 1), PropertyNode::Int("w_ylay", 1),
            PropertyNode::Int("w_bc", 0x6E4A2C), PropertyNode::Float("w_ba", 0.8f),
            PropertyNode::Float("w_fsx", 1.5f), PropertyNode::Float("w_fsy", 1.5f) },
        { S::Button(S::kPressed, S::kButtonDown, { LinkEntry { "Focus.", { LinkKey::Int("A", 2) } } }),
            S::Button(S::kPressed, S::kButtonUp, { LinkEntry { "Focus.", { LinkKey::Int("A", 3) } } }),
            S::Button(S::kPressed, S::kButtonSelect, std::move(onSelect)),
            S::Button(S::kPressed, S::kButtonBack, Resume()),
            S::Button(S::kReleased, S::kButtonPause, Resume()) },
        {} };
}

std::string ScreenInstances(const std::string& menu)
{
    ScreenWriter screen(kWidgetType);
    // A dark veil over the level below, which shows through it.
    ScreenWidget root { SamplePause::kRoot,
        { PropertyNode::Vector("Pos", { 0, 0, 0 }), S::Size(1.0f, 1.0f), PropertyNode::Int("w_bc", 0x200C04),
            PropertyNode::Float("w_ba", 0.55f), PropertyNode::Int("w_xlay", 1),
            PropertyNode::Int("w_ylay", 1) },
        {}, {} };
    LinkBlock setup;
    setup.cause = "Setup";
    setup.events = {Mark(SamplePause::kOpenMark), Match(1), Sounds(true)};
    root.links = {setup};
    root.children.push_back(ScreenWidget { SamplePause::kTitle,
        { S::Placement(0.3f), S::Size(0.6f, 0.12f), PropertyNode::Text("w_tmf", SamplePause::kTexts),
            PropertyNode::Int("w_tmn", 1), PropertyNode::Int("w_xlay", 1), PropertyNode::Int("w_ylay", 1),
            PropertyNode::Float("w_fsx", 2.5f), PropertyNode::Float("w_fsy", 2.5f),
            PropertyNode::Int("w_fc", 0x40C0F0), PropertyNode::Float("w_dsx", 1.0f),
            PropertyNode::Float("w_dsy", 1.0f), PropertyNode::Int("w_dsc", 0x101010) },
        {}, {} });
    ScreenWidget resume = Item(SamplePause::kResume, 2, 0.52f, Resume());
    // The first focus, with pad 0: the level below keeps its own.
    LinkBlock focus;
    focus.cause = "Setup";
    focus.events = {LinkEntry{"Focus.", {LinkKey::Int("A", 0), LinkKey::Int("CN", 1)}}};
    resume.links.insert(resume.links.begin(), focus);
    root.children.push_back(resume);
    root.children.push_back(Item(SamplePause::kQuit, 3, 0.62f, QuitToMenu(menu)));
    screen.Widget(root);

    InstanceActor proxy;
    proxy.type = "$/Data/Actors/ScreenProxy/ScreenProxy.atr";
    proxy.properties = { PropertyNode::Text("Name", "pause_proxy"), PropertyNode::Vector("Pos", { 0, 0, 0 }),
        PropertyNode::Vector("Scale", { S::kProxyWidth, S::kProxyHeight, 1 }) };
    screen.Actor(proxy);
    // A front-end screen like the menu: the window's keys work it.
    InstanceActor world;
    world.type = "$/Data/Actors/World/World.atr";
    world.properties = {PropertyNode::Text("Name", "pause_world"), PropertyNode::Int("iTyp", S::kLevelFlags)};
    screen.Actor(world);
    return screen.Text();
}

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

} // namespace

std::vector<SamplePause::File> SamplePause::Files(const std::string& menu)
{
    std::vector<File> files;
    ActorTypeDescription type;
    type.name = kScreen;
    type.instances = {"$/Data/Levels/U_Zentrafold/Screens/InGamePause/InGamePause.ati"};
    files.push_back({std::string(kFolder) + "InGamePause.atr", Bytes(ActorTypeText({type}))});
    files.push_back({std::string(kFolder) + "Widget.atr", Bytes(ActorTypeText({ScreenWriter::WidgetType(kWidgetType)}))});
    files.push_back({std::string(kFolder) + "InGamePause.ati", Bytes(ScreenInstances(menu))});
    struct Texts {
        const char* folder;
        const char* title;
        const char* resume;
        const char* quit;
    };
    // The fonts have glyphs for the printable ASCII codes only.
    const Texts languages[] = {
        {"", "Paused", "Resume", "Quit to menu"},
        {"French/", "Pause", "Reprendre", "Quitter vers le menu"},
        {"German/", "Pause", "Weiter", "Spiel beenden"},
        {"Spanish/", "Pausa", "Continuar", "Salir de la partida"},
        {"Italian/", "Pausa", "Riprendi", "Torna al menu"},
    };
    for (const Texts& t : languages)
        files.push_back({std::string("Data/Text/") + t.folder + "Pause.txm",
                         Bytes(KeyValueTableWriter().Pair(1, t.title).Pair(2, t.resume).Pair(3, t.quit).Str())});
    PadScriptWriter pause;
    pause.Note("Passes the menu, then pauses the Meadow: pause held on one frame, let go on the next.");
    pause.Frame(1, {"kPadKeyConfirm"});
    pause.After("Meadow");
    pause.Frame(kPauseFrame - 1, {"kPadPause"});
    files.push_back({"Data/PadScripts/MeadowPause.txt", Bytes(pause.Str())});
    return files;
}

} // namespace Tools
