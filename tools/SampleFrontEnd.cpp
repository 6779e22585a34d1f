#include "tools/SampleFrontEnd.h"

#include <cstdio>
#include <cstdlib>

#include "tools/ActorTypeWriter.h"
#include "tools/BitmapWriter.h"
#include "tools/DdsWriter.h"
#include "tools/KeyValueTableWriter.h"
#include "tools/LinkBlockWriter.h"
#include "tools/PadScriptWriter.h"
#include "tools/PixelLetters.h"
#include "tools/PropertyNode.h"
#include "tools/SampleScreenParts.h"
#include "tools/ScreenWriter.h"

namespace Tools {

const char* const SampleFrontEnd::kScreen = "$/Data/Levels/U_Zentrafold/Screens/Begin/Begin.atr";
const char* const SampleFrontEnd::kRoot = "menu";
const char* const SampleFrontEnd::kTitle = "menu_title";
const char* const SampleFrontEnd::kStart = "menu_start";
const char* const SampleFrontEnd::kLoad = "menu_load";
const char* const SampleFrontEnd::kVersus = "menu_versus";
const char* const SampleFrontEnd::kQuit = "menu_quit";
const char* const SampleFrontEnd::kLanguageLabel = "menu_language";
const char* const SampleFrontEnd::kModeLabel = "menu_mode";
const char* const SampleFrontEnd::kPassMenuScript = "$/Data/PadScripts/PassMenu.txt";
const char* const SampleFrontEnd::kBackground =
    "$/Data/Levels/U_Zentrafold/Screens/FrontEndBackground/FrontEndBackground.atr";
const char* const SampleFrontEnd::kLoadScreen = "$/Data/Levels/U_Zentrafold/Screens/LoadGame/LoadGame.atr";
const char* const SampleFrontEnd::kLoadRoot = "load";
const char* const SampleFrontEnd::kLoadTitle = "load_title";
const char* const SampleFrontEnd::kLoadBack = "load_back";
const char* const SampleFrontEnd::kLoadStatus = "load_status";
const char* const SampleFrontEnd::kLoadMessage = "load_message";

namespace {

constexpr const char* kFolder = "Data/Levels/U_Zentrafold/Screens/Begin/";
constexpr const char* kWidgetType = "$/Data/Levels/U_Zentrafold/Screens/Begin/Widget.atr";
constexpr const char* kEmblem = "$/Data/Textures/OnScreenGraphics/FrontEnd/osg_fe_emblem.tga";

using S = SampleScreen;
// Colours ("w_bc", "w_fc") are read as integers whose bytes in memory are
// red, green, blue: 0xBBGGRR.

// The target selector of an actor named by "eA".
constexpr int32_t kNamedTarget = 21;

// The menu's items, from the top: just below the emblem, which takes the
// screen's middle tenth.
float ItemAt(int32_t row)
{
    return 0.6f + 0.085f * float(row);
}

// What the Meadow's loading screen shows: its picture, the title and two
// lines of "Levels.txm" centred on the screen.
std::vector<LinkKey> MeadowLoadingScreen()
{
    return {LinkKey::Text("BackgroundFilename", "$/Data/Textures/OnScreenGraphics/FrontEnd/osg_dl_meadow.bmp"),
            LinkKey::Text("lscr_txt_file", "$/Data/Text/Levels.txm"), LinkKey::Int("lscr_txt_title", 1),
            LinkKey::Int("lscr_txt_1", 3), LinkKey::Int("lscr_txt_2", 4),
            LinkKey::Float("lscr_txt_title_xpos", 0.5f), LinkKey::Float("lscr_txt_title_ypos", 0.2f),
            LinkKey::Float("lscr_txt_line1_xpos", 0.5f), LinkKey::Float("lscr_txt_line1_ypos", 0.7f),
            LinkKey::Float("lscr_txt_line2_xpos", 0.5f), LinkKey::Float("lscr_txt_line2_ypos", 0.75f)};
}

// A new game: "SaveFile.hst" back to its defaults (whatever an earlier game
// carried or loaded, the Meadow gives its loadout alone), then the Meadow
// behind its loading screen.
std::vector<LinkEntry> StartTheMeadow(const std::string& meadow)
{
    return {LinkEntry{"Hist", {LinkKey::Int("Fnc", 2), LinkKey::Text("HstF", "SaveFile"), LinkKey::Int("Itm", 0)}},
            LinkEntry{"LoadingScreen", MeadowLoadingScreen()},
            LinkEntry{"Level", {LinkKey::Int("Do", 1), LinkKey::Text("LN", meadow)}}};
}

LinkBlock Pressed(int32_t button, std::vector<LinkEntry> events)
{
    return S::Button(S::kPressed, button, std::move(events));
}

// What an item does with the pad: down and up move the focus (and the pad
// with it) to the nearest focusable widget below or above; select does what
// the item is for, back (Escape) what the screen's way back is. On the menu
// a run starts at, any press first starts its idle timer again: first, as
// once a link has moved the pad on with the focus, this item's later links
// no longer see it.
struct ItemActions {
    std::vector<LinkEntry> onSelect;
    std::vector<LinkEntry> onBack;
    bool restartsIdleTimer = false;
};

std::vector<LinkBlock> ItemLinks(ItemActions actions)
{
    std::vector<LinkBlock> links;
    if (actions.restartsIdleTimer) {
        LinkBlock any;
        any.cause = "CoBu";
        any.causeKeys = {LinkKey::Int("C", 0), LinkKey::Int("Any", 0xFFFFFF)};
        any.events = {LinkEntry{"Start timer",
                                {LinkKey::Float("eD", SampleFrontEnd::kIdleSeconds), LinkKey::Int("eS", kNamedTarget),
                                 LinkKey::Text("eA", SampleFrontEnd::kRoot)}}};
        links.push_back(any);
    }
    links.push_back(Pressed(S::kButtonDown, {LinkEntry{"Focus.", {LinkKey::Int("A", 2)}}}));
    links.push_back(Pressed(S::kButtonUp, {LinkEntry{"Focus.", {LinkKey::Int("A", 3)}}}));
    links.push_back(Pressed(S::kButtonSelect, std::move(actions.onSelect)));
    if (!actions.onBack.empty())
        links.push_back(Pressed(S::kButtonBack, std::move(actions.onBack)));
    return links;
}

ScreenWidget Item(const char* name, int32_t textNumber, float fromTop, ItemActions actions, float width = 0.4f)
{
    ScreenWidget item { name,
        { S::Placement(fromTop), S::Size(width, 0.07f),
            PropertyNode::Text("w_tmf", "$/Data/Text/FrontEnd.txm"), PropertyNode::Int("w_tmn", textNumber),
            PropertyNode::Int("w_sp", 1), PropertyNode::Int("w_xlay", 1), PropertyNode::Int("w_ylay", 1),
            PropertyNode::Int("w_bc", 0x6E4A2C), PropertyNode::Float("w_ba", 0.8f),
            PropertyNode::Float("w_fsx", 1.5f), PropertyNode::Float("w_fsy", 1.5f) },
        ItemLinks(std::move(actions)), {} };
    return item;
}

// Left and right on "Versus" step the match's mode ("Multiplayer.hst" item
// 1) through 1 deathmatch, 2 predator, 3 capture the flag, 4 single flag,
// 5 last man standing, 6 team deathmatch (a deathmatch number), 12 bag tag
// and 13 flying deathmatch, and set team play ("MultiAdvancedOptions.hst"
// item 1) and the second player's team ("MultiPlayerJoin.hst" item 6) for
// the team modes.
std::vector<LinkEntry> StepMode(bool right)
{
    const char* next = right ? "M1 = (X < 1) + (X >= 1 and X < 6) * (X + 1) + (X >= 6 and X < 12) * 12 + (X == 12) * 13"
                                 " + (X >= 13)"
                             : "M1 = (X <= 1) * 13 + (X > 1 and X <= 6) * (X - 1) + (X > 6 and X <= 12) * 6"
                               " + (X > 12) * 12";
    auto set = [](const char* file, int32_t item, int32_t function) {
        return LinkEntry{"Hist", {LinkKey::Int("Fnc", function), LinkKey::Text("HstF", file), LinkKey::Int("Itm", item)}};
    };
    return {LinkEntry{"Calc.", {LinkKey::Text("F", std::string(next) + ", M2 = M1 == 3 or M1 == 4 or M1 == 6"),
                                LinkKey::Int("x", 1), LinkKey::Text("hf", "Multiplayer.hst"), LinkKey::Int("hi", 1)}},
            set("Multiplayer.hst", 1, 8), set("MultiAdvancedOptions.hst", 1, 9), set("MultiPlayerJoin.hst", 6, 9)};
}

// A screen's proxy and its world settings: a front-end screen, on the
// window's keys (SampleScreen::kLevelFlags).
void AddScreenActors(ScreenWriter& screen, const std::string& prefix)
{
    InstanceActor proxy;
    proxy.type = "$/Data/Actors/ScreenProxy/ScreenProxy.atr";
    proxy.properties
        = { PropertyNode::Text("Name", prefix + "_proxy"), PropertyNode::Vector("Pos", { 0, 0, 0 }),
              PropertyNode::Vector("Scale", { S::kProxyWidth, S::kProxyHeight, 1 }) };
    screen.Actor(proxy);
    InstanceActor world;
    world.type = "$/Data/Actors/World/World.atr";
    world.properties = {PropertyNode::Text("Name", prefix + "_world"), PropertyNode::Int("iTyp", S::kLevelFlags)};
    screen.Actor(world);
}

// The menu. The one a run starts at (`idleStart`) starts the Meadow by
// itself when nobody presses a button for a while, so that unattended runs
// reach a level; the one a player comes back to waits for the player.
std::string MenuInstances(const std::string& meadow, bool idleStart)
{
    ScreenWriter screen(kWidgetType);
    ScreenWidget root { SampleFrontEnd::kRoot,
        { PropertyNode::Vector("Pos", { 0, 0, 0 }), S::Size(1.0f, 1.0f), PropertyNode::Int("w_bc", 0x3C2814),
            PropertyNode::Float("w_ba", 1.0f), PropertyNode::Text("w_bm", kEmblem),
            PropertyNode::Int("w_xlay", 1), PropertyNode::Int("w_ylay", 1) },
        {}, {} };
    // The root, always updated, keeps the idle timer; the items' presses
    // start it again.
    if (idleStart) {
        LinkBlock setup;
        setup.cause = "Setup";
        setup.events = {LinkEntry{"Start timer", {LinkKey::Float("eD", SampleFrontEnd::kIdleSeconds)}}};
        LinkBlock expired;
        expired.cause = "Timer Expired";
        expired.events = StartTheMeadow(meadow);
        root.links = {setup, expired};
    }
    // Back (Escape) on the menu moves the marker to "Quit".
    auto item = [idleStart](std::vector<LinkEntry> onSelect) {
        return ItemActions{std::move(onSelect),
                           {LinkEntry{"Focus.", {LinkKey::Int("A", 0), LinkKey::Int("eS", kNamedTarget),
                                                 LinkKey::Text("eA", SampleFrontEnd::kQuit)}}},
                           idleStart};
    };
    root.children.push_back(ScreenWidget { SampleFrontEnd::kTitle,
        { S::Placement(0.18f), S::Size(0.8f, 0.12f), PropertyNode::Text("w_tmf", "$/Data/Text/FrontEnd.txm"),
            PropertyNode::Int("w_tmn", 3), PropertyNode::Int("w_xlay", 1), PropertyNode::Int("w_ylay", 1),
            PropertyNode::Float("w_fsx", 2.5f), PropertyNode::Float("w_fsy", 2.5f),
            PropertyNode::Int("w_fc", 0x40C0F0), PropertyNode::Float("w_dsx", 1.0f),
            PropertyNode::Float("w_dsy", 1.0f), PropertyNode::Int("w_dsc", 0x101010) },
        {}, {} });
    ScreenWidget start = Item(SampleFrontEnd::kStart, 1, ItemAt(0), item(StartTheMeadow(meadow)));
    // The first focus, with pad 0.
    LinkBlock focus;
    focus.cause = "Setup";
    focus.events = {LinkEntry{"Focus.", {LinkKey::Int("A", 0), LinkKey::Int("CN", 1)}}};
    start.links.insert(start.links.begin(), focus);
    root.children.push_back(start);
    // "Versus" starts the match the multiplayer history files describe.
    ScreenWidget versus = Item(SampleFrontEnd::kVersus, 5, ItemAt(1), item({LinkEntry{"FE:SMP", {}}}));
    versus.links.push_back(Pressed(S::kButtonRight, StepMode(true)));
    versus.links.push_back(Pressed(S::kButtonLeft, StepMode(false)));
    root.children.push_back(versus);
    // The mode's name right of "Versus": the text of the mode's number past
    // kModeTexts.
    ScreenWidget mode { SampleFrontEnd::kModeLabel,
        { PropertyNode::Vector("Pos", { S::kProxyWidth * 0.34f, S::FromTop(ItemAt(1)), 0.0f }),
            S::Size(0.3f, 0.07f), PropertyNode::Text("w_tmf", "$/Data/Text/FrontEnd.txm"),
            PropertyNode::Int("w_tmn", SampleFrontEnd::kModeTexts),
            PropertyNode::Text("w_thf", "Multiplayer.hst"), PropertyNode::Int("w_thi", 1),
            PropertyNode::Int("w_xlay", 1), PropertyNode::Int("w_ylay", 1),
            PropertyNode::Int("w_fc", 0x60D0F0), PropertyNode::Float("w_fsx", 1.0f),
            PropertyNode::Float("w_fsy", 1.0f) },
        {}, {} };
    root.children.push_back(mode);
    // "Load" goes to the screen of the saved games.
    const LinkEntry toLoad{"Level", {LinkKey::Int("Do", 1), LinkKey::Text("LN", SampleFrontEnd::kLoadScreen)}};
    root.children.push_back(Item(SampleFrontEnd::kLoad, SampleFrontEnd::kTextLoad, ItemAt(2), item({toLoad})));
    root.children.push_back(Item(SampleFrontEnd::kQuit, 2, ItemAt(3), item({LinkEntry{"XBOX:DASH", {}}})));
    // The language the texts are in, named in it (each language's table
    // names its own).
    root.children.push_back(ScreenWidget { SampleFrontEnd::kLanguageLabel,
        { S::Placement(0.93f), S::Size(0.5f, 0.05f), PropertyNode::Text("w_tmf", "$/Data/Text/FrontEnd.txm"),
            PropertyNode::Int("w_tmn", 4), PropertyNode::Int("w_xlay", 1), PropertyNode::Int("w_ylay", 1),
            PropertyNode::Int("w_fc", 0xC0B0A0) },
        {}, {} });
    screen.Widget(root);

    AddScreenActors(screen, "menu");
    return screen.Text();
}

// The texts of the saved games' screen, in every language.
struct SaveTexts {
    const char* load;
    const char* back;
    const char* title;
    const char* found;
    const char* noSave;
    const char* notLoaded;
    const char* saving;
    const char* saved;
    const char* notSaved;
    const char* slotEmpty; // with the slot's number for %d
    const char* slotSaved;
    const char* slotDamaged;
    const char* damaged;
};

// The saved games' screen says the text on its last line.
LinkEntry SayOnFoot(int32_t text)
{
    return LinkEntry { "Wdgt.",
        { LinkKey::Text("w_tmf", "$/Data/Text/FrontEnd.txm"), LinkKey::Int("w_tmn", text),
            LinkKey::Int("eS", kNamedTarget), LinkKey::Text("eA", SampleFrontEnd::kLoadMessage) } };
}

// The saved games: four slots under the title, each naming whether the
// space check found a save in it, or a damaged one ("MemoryUnit.hst" items
// 2 to 5, 0 to 2, pick the text), "Back" below them, the number of saves
// found and a line for what went wrong at the foot.
// Select on a slot makes it the game's slot ("continue", item 10) and loads
// it; a load that succeeds starts the saved level, one that fails says so on
// the foot line (and the game marks the slot damaged); an empty or damaged
// slot says so there and loads nothing.
std::string LoadScreenInstances()
{
    ScreenWriter screen(kWidgetType);
    ScreenWidget root { SampleFrontEnd::kLoadRoot,
        { PropertyNode::Vector("Pos", { 0, 0, 0 }), S::Size(1.0f, 1.0f), PropertyNode::Int("w_bc", 0x3C2814),
            PropertyNode::Float("w_ba", 1.0f), PropertyNode::Int("w_xlay", 1),
            PropertyNode::Int("w_ylay", 1) },
        {}, {} };
    LinkBlock check;
    check.cause = "Setup";
    check.events = { LinkEntry { "MemU.", { LinkKey::Int("A", 3), LinkKey::Text("FNam", "game") } } };
    // A load's end (kind bit 2) reaches every widget: the root alone acts.
    LinkBlock loaded;
    loaded.cause = "MemU";
    loaded.causeKeys = { LinkKey::Int("C", 2), LinkKey::Int("S", 4) };
    loaded.events = { LinkEntry { "FE:StartLoadedGame", {} } };
    LinkBlock failed;
    failed.cause = "MemU";
    failed.causeKeys = { LinkKey::Int("C", 2), LinkKey::Int("S", 1) };
    failed.events = { SayOnFoot(SampleFrontEnd::kTextNotLoaded) };
    root.links = { check, loaded, failed };
    root.children.push_back(ScreenWidget { SampleFrontEnd::kLoadTitle,
        { S::Placement(0.18f), S::Size(0.8f, 0.12f), PropertyNode::Text("w_tmf", "$/Data/Text/FrontEnd.txm"),
            PropertyNode::Int("w_tmn", SampleFrontEnd::kTextLoadTitle), PropertyNode::Int("w_xlay", 1),
            PropertyNode::Int("w_ylay", 1), PropertyNode::Float("w_fsx", 2.0f),
            PropertyNode::Float("w_fsy", 2.0f), PropertyNode::Int("w_fc", 0x40C0F0),
            PropertyNode::Float("w_dsx", 1.0f), PropertyNode::Float("w_dsy", 1.0f),
            PropertyNode::Int("w_dsc", 0x101010) },
        {}, {} });
    // "Back", or back (Escape) on any item, goes to the menu a player comes
    // back to.
    const LinkEntry toMenu { "Level", { LinkKey::Int("Do", 1), LinkKey::Text("LN", SampleFrontEnd::kBackground) } };
    for (int32_t slot = 0; slot < SampleFrontEnd::kSlots; ++slot) {
        // Only a slot the check found a save in is loaded: the device
        // answers a load of an empty slot as done, with nothing read.
        auto found = [slot](int32_t used) {
            return LinkEntry { "lc_hist",
                { LinkKey::Int("C", 0), LinkKey::Int("V1", used), LinkKey::Text("H", "MemoryUnit"),
                    LinkKey::Int("N", SampleFrontEnd::kFirstSlotUsedItem + slot) } };
        };
        const std::string command = "game" + std::to_string(slot);
        ScreenWidget item = Item(SampleFrontEnd::SlotWidget(slot).c_str(),
            SampleFrontEnd::kSlotTexts + 3 * slot, 0.36f + 0.1f * float(slot),
            { { found(1),
                  LinkEntry { "Hist",
                      { LinkKey::Int("Fnc", 0), LinkKey::Text("HstF", "MemoryUnit"),
                          LinkKey::Int("Itm", SampleFrontEnd::kContinueSlotItem), LinkKey::Int("Val", slot) } },
                  LinkEntry { "MemU.", { LinkKey::Int("A", 1), LinkKey::Text("FNam", command) } } },
                { toMenu } },
            0.6f);
        item.links.push_back(Pressed(S::kButtonSelect, { found(0), SayOnFoot(SampleFrontEnd::kTextNoSave) }));
        item.links.push_back(Pressed(S::kButtonSelect, { found(2), SayOnFoot(SampleFrontEnd::kTextDamaged) }));
        item.keys.push_back(PropertyNode::Text("w_thf", "MemoryUnit.hst"));
        item.keys.push_back(PropertyNode::Int("w_thi", SampleFrontEnd::kFirstSlotUsedItem + slot));
        if (slot == 0) {
            LinkBlock focus;
            focus.cause = "Setup";
            focus.events = { LinkEntry { "Focus.", { LinkKey::Int("A", 0), LinkKey::Int("CN", 1) } } };
            item.links.insert(item.links.begin(), focus);
        }
        root.children.push_back(item);
    }
    root.children.push_back(Item(SampleFrontEnd::kLoadBack, SampleFrontEnd::kTextBack, 0.8f, { { toMenu }, { toMenu } }));
    // "Saved games: #", the number the space check found.
    root.children.push_back(ScreenWidget { SampleFrontEnd::kLoadStatus,
        { S::Placement(0.88f), S::Size(0.8f, 0.05f), PropertyNode::Text("w_tmf", "$/Data/Text/FrontEnd.txm"),
            PropertyNode::Int("w_tmn", SampleFrontEnd::kTextSavesFound), PropertyNode::Int("w_xlay", 1),
            PropertyNode::Int("w_ylay", 1), PropertyNode::Int("w_fc", 0xC0B0A0),
            PropertyNode::Int("w_sub", 1), PropertyNode::Text("w_subm", "#"),
            PropertyNode::Text("w_suhf", "MemoryUnit.hst"),
            PropertyNode::Int("w_suhi", SampleFrontEnd::kSavesFoundItem) },
        {}, {} });
    // Empty until a slot cannot be loaded.
    root.children.push_back(ScreenWidget { SampleFrontEnd::kLoadMessage,
        { S::Placement(0.94f), S::Size(0.8f, 0.05f), PropertyNode::Int("w_xlay", 1),
            PropertyNode::Int("w_ylay", 1), PropertyNode::Int("w_fc", 0x60D0F0) },
        {}, {} });
    screen.Widget(root);
    AddScreenActors(screen, "load");
    return screen.Text();
}


// The emblem: the game's initials in gold between two gold diamonds, on
// a dark ground in a gold frame.
std::vector<uint8_t> Emblem()
{
    constexpr uint32_t kWidth = 128, kHeight = 48, kGold = 0xFFF0C040u;
    std::vector<uint32_t> texels;
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) {
            const bool border = x < 3 || y < 3 || x >= kWidth - 3 || y >= kHeight - 3;
            // A gold diamond at either side of the letters.
            const int32_t dy = int32_t(y) - int32_t(kHeight / 2);
            const int32_t left = int32_t(x) - 18, right = int32_t(x) - int32_t(kWidth - 19);
            const bool diamond = std::abs(left) + std::abs(dy) <= 8 || std::abs(right) + std::abs(dy) <= 8;
            texels.push_back(border || diamond ? kGold : 0xFF203850u);
        }
    // The game's initials, Kavan Dravimore.
    const uint32_t scale = 4;
    const uint32_t textWidth = PixelLetters::TextWidth("KD", scale);
    PixelLetters::Draw(texels, kWidth, (kWidth - textWidth) / 2, (kHeight - PixelLetters::kHeight * scale) / 2, "KD",
                       scale, kGold);
    return MakeTga(kWidth, kHeight, texels);
}

// The loading screen's picture, 512 x 512 as the screen's are (it is scaled
// to the screen): a sky over the meadow's green, a band of lantern light.
std::vector<uint8_t> MeadowPicture()
{
    constexpr uint32_t kSize = 512;
    std::vector<uint32_t> texels;
    for (uint32_t y = 0; y < kSize; ++y)
        for (uint32_t x = 0; x < kSize; ++x) {
            const uint32_t sky = 0xFF000000u | (0x40u + y / 8) << 8 | (0x90u + y / 4) | (0x20u + y / 16) << 16;
            const bool band = y >= 300 && y < 312;
            texels.push_back(y < 288 ? sky : band ? 0xFFF0B040u : 0xFF305020u);
        }
    Tools::BitmapOptions options;
    options.bits = 24;
    return MakeBmp(kSize, kSize, texels, options);
}

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

} // namespace

std::string SampleFrontEnd::SlotWidget(int32_t slot)
{
    return "load_slot" + std::to_string(slot + 1);
}

const char* SampleFrontEnd::ModeName(int32_t number)
{
    switch (number) {
    case 2: return "< Predator >";
    case 3: return "< Capture the flag >";
    case 4: return "< Single flag >";
    case 5: return "< Last man standing >";
    case 6: return "< Team deathmatch >";
    case 12: return "< Bag tag >";
    case 13: return "< Flying deathmatch >";
    default: return "< Deathmatch >";
    }
}

std::vector<SampleFrontEnd::File> SampleFrontEnd::Files(const std::string& meadow)
{
    std::vector<File> files;
    // The screen is a level whose instance file holds the menu.
    ActorTypeDescription begin;
    begin.name = kScreen;
    begin.instances = {"$/Data/Levels/U_Zentrafold/Screens/Begin/Begin.ati"};
    files.push_back({std::string(kFolder) + "Begin.atr", Bytes(ActorTypeText({begin}))});
    // The level a player comes back to (from a match's scoreboard, the
    // pause screen's quit, the saved games' screen) shows the same menu,
    // without the idle start.
    ActorTypeDescription background = begin;
    background.name = kBackground;
    background.instances = {"$/Data/Levels/U_Zentrafold/Screens/FrontEndBackground/FrontEndBackground.ati"};
    files.push_back({"Data/Levels/U_Zentrafold/Screens/FrontEndBackground/FrontEndBackground.atr",
                     Bytes(ActorTypeText({background}))});
    files.push_back({"Data/Levels/U_Zentrafold/Screens/FrontEndBackground/FrontEndBackground.ati",
                     Bytes(MenuInstances(meadow, false))});
    files.push_back({std::string(kFolder) + "Widget.atr", Bytes(ActorTypeText({ScreenWriter::WidgetType(kWidgetType)}))});
    files.push_back({std::string(kFolder) + "Begin.ati", Bytes(MenuInstances(meadow, true))});
    // Pictures are opened by their ".dds" name, whatever their kind.
    files.push_back({"Data/Textures/OnScreenGraphics/FrontEnd/osg_fe_emblem.dds", Emblem()});
    // The loading screen's picture and the eight frames of its turning club.
    files.push_back({"Data/Textures/OnScreenGraphics/FrontEnd/osg_dl_meadow.dds", MeadowPicture()});
    for (int frame = 1; frame <= 8; ++frame) {
        char path[96];
        std::snprintf(path, sizeof path, "Data/Textures/OnScreenGraphics/FrontEnd/osg_dl_rotateclub%02d.dds", frame);
        const uint32_t colour = 0xFF000000u | uint32_t(frame * 30) << 16 | 0xA0u << 8;
        files.push_back({path, MakeDdsArgb(16, 16, std::vector<uint32_t>(16 * 16, colour))});
    }
    // The saved games' screen.
    ActorTypeDescription load = begin;
    load.name = kLoadScreen;
    load.instances = { "$/Data/Levels/U_Zentrafold/Screens/LoadGame/LoadGame.ati" };
    files.push_back(
        { "Data/Levels/U_Zentrafold/Screens/LoadGame/LoadGame.atr", Bytes(ActorTypeText({ load })) });
    files.push_back(
        { "Data/Levels/U_Zentrafold/Screens/LoadGame/LoadGame.ati", Bytes(LoadScreenInstances()) });
    struct Texts {
        const char* folder;
        const char* start;
        const char* quit;
        const char* language;
        const char* versus;
        SaveTexts saves;
    };
    // The font has the printable ASCII codes only.
    const Texts languages[] = {
        { "", "Start", "Quit", "Language: English", "Versus",
            { "Load", "Back", "Load a saved game", "Saved games: #", "That slot holds no saved game",
                "The saved game could not be loaded", "Saving the game", "Game saved",
                "The game could not be saved", "Slot %d: empty", "Slot %d: saved game", "Slot %d: damaged",
                "That saved game is damaged" } },
        { "French/", "Commencer", "Quitter", "Langue : francais", "Duel",
            { "Charger", "Retour", "Charger une partie", "Sauvegardes : #", "Aucune sauvegarde ici",
                "Chargement impossible", "Sauvegarde en cours", "Sauvegarde faite", "Sauvegarde impossible",
                "Emplacement %d : vide", "Emplacement %d : sauvegarde", "Emplacement %d : endommage",
                "Sauvegarde endommagee" } },
        { "German/", "Starten", "Beenden", "Sprache: Deutsch", "Duell",
            { "Laden", "Zurueck", "Spielstand laden", "Gespeicherte Spiele: #", "Kein Spielstand hier",
                "Laden fehlgeschlagen", "Spiel wird gespeichert", "Spiel gespeichert",
                "Speichern fehlgeschlagen", "Platz %d: leer", "Platz %d: Spielstand", "Platz %d: beschaedigt",
                "Spielstand beschaedigt" } },
        { "Spanish/", "Empezar", "Salir", "Idioma: espanol", "Duelo",
            { "Cargar", "Volver", "Cargar partida", "Partidas: #", "Ranura sin partida", "No se pudo cargar",
                "Guardando partida", "Partida guardada", "No se pudo guardar", "Ranura %d: libre",
                "Ranura %d: partida", "Ranura %d: danada", "Partida danada" } },
        { "Italian/", "Inizia", "Esci", "Lingua: italiano", "Duello",
            { "Carica", "Indietro", "Carica partita", "Partite: #", "Nessuna partita qui",
                "Caricamento non riuscito", "Salvataggio in corso", "Partita salvata",
                "Salvataggio non riuscito", "Slot %d: vuoto", "Slot %d: partita", "Slot %d: danneggiato",
                "Partita danneggiata" } },
    };
    for (const Texts& t : languages) {
        KeyValueTableWriter table;
        table.Pair(1, t.start)
            .Pair(2, t.quit)
            .Pair(3, "Kavan Dravimore")
            .Pair(4, t.language)
            .Pair(5, t.versus);
        table.Pair(kTextLoad, t.saves.load).Pair(kTextBack, t.saves.back);
        // The modes' names, by their numbers; any other number is a deathmatch.
        for (int32_t number = 0; number <= 13; ++number)
            table.Pair(kModeTexts + number, ModeName(number));
        table.Pair(kTextLoadTitle, t.saves.title)
            .Pair(kTextSavesFound, t.saves.found)
            .Pair(kTextNoSave, t.saves.noSave);
        table.Pair(kTextNotLoaded, t.saves.notLoaded);
        table.Pair(kTextSaving, t.saves.saving)
            .Pair(kTextSaved, t.saves.saved)
            .Pair(kTextNotSaved, t.saves.notSaved)
            .Pair(kTextDamaged, t.saves.damaged);
        for (int32_t slot = 0; slot < kSlots; ++slot) {
            char empty[64], saved[64], damaged[64];
            std::snprintf(empty, sizeof empty, t.saves.slotEmpty, slot + 1);
            std::snprintf(saved, sizeof saved, t.saves.slotSaved, slot + 1);
            std::snprintf(damaged, sizeof damaged, t.saves.slotDamaged, slot + 1);
            table.Pair(kSlotTexts + 3 * slot, empty)
                .Pair(kSlotTexts + 3 * slot + 1, saved)
                .Pair(kSlotTexts + 3 * slot + 2, damaged);
        }
        files.push_back({ std::string("Data/Text/") + t.folder + "FrontEnd.txm", Bytes(table.Str()) });
    }
    PadScriptWriter pass;
    // Frame 0 loads the menu and gives "Start" the pad, which it reads from
    // the next frame on.
    pass.Note("Selects the front end's first item as soon as it reads the pad.");
    pass.Frame(1, {"kPadKeyConfirm"});
    files.push_back({"Data/PadScripts/PassMenu.txt", Bytes(pass.Str())});
    return files;
}

} // namespace Tools
