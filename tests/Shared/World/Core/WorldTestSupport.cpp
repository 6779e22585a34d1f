/*
 * Doubles for the services the world core calls, written so that a test can read back what was
 * asked of them as counters, lists, maps or text lines. A ServicesScope puts its doubles into the
 * global WorldServices and clears that record when it ends, so the code under test has to run
 * within its lifetime. EntryReader turns property nodes into a text or binary document and opens
 * the matching reader on it. LogLines and DebugLines gather output, the first through file-wide
 * callbacks, the second by position in the headless backend's record.
 */
#include "WorldTestSupport.h"

#include <cstdio>
#include <algorithm>

#include "App/Sound/SoundSystem.h"
#include "Engine/Core/Data/BinaryPropertyReader.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/WorldServices.h"

namespace WorldTest {

// ---- Simulation ----

FakeSimulation::~FakeSimulation() = default;

void FakeSimulation::AttachLevel(Level*)
{
    ++attachedLevels;
}

// Fog state is keyed by the level's address, so it has to go with the level; a later level at the
// same address would otherwise start with the old fog.
void FakeSimulation::DetachLevel(Level* level)
{
    --attachedLevels;
    fogFlags.erase(level);
    fogValues.erase(level);
}

void FakeSimulation::AddLight(Level*, Actor* actor)
{
    lights.push_back(actor);
}

// Takes out every entry of the actor, even if it was added twice; an actor that is not listed
// changes nothing.
void FakeSimulation::RemoveLight(Level*, Actor* actor)
{
    lights.erase(std::remove(lights.begin(), lights.end(), actor), lights.end());
}

void FakeSimulation::AddPortalActor(Level*, Actor* actor)
{
    portals.push_back(actor);
}

void FakeSimulation::FinishPortals(Level*) {}
void FakeSimulation::DeactivatePortals(Level*, Camera*) {}
void FakeSimulation::UpdatePortals(Level*, Camera*) {}

void FakeSimulation::ApplyFog(Level* level)
{
    fogLog.push_back("Apply " + std::to_string(fogFlags[level]));
}

void FakeSimulation::BlendFog(Level*, float) {}

uint32_t FakeSimulation::SetFogFlags(Level* level, uint32_t flags)
{
    // Read before the write, because the caller gets the old flags back; a level's first call
    // returns 0.
    uint32_t previous = fogFlags[level];
    fogFlags[level] = flags;
    return previous;
}

namespace {

// Finds the level's fog or creates it with the defaults, so getters and setters can come in any
// order. The reference points into the map and stays valid until DetachLevel erases the entry.
SimulationServices::FogValues& FogOf(std::map<const Level*, SimulationServices::FogValues>& fog, Level* level)
{
    auto it = fog.find(level);
    if (it == fog.end())
        it = fog.emplace(level, SimulationServices::FogValues{1.0f, 0.0f, 100.0f, 1.0f, 1.0f, 1.0f}).first;
    return it->second;
}

} // namespace

bool FakeSimulation::GetFogValues(Level* level, FogValues* out)
{
    *out = FogOf(fogValues, level);
    return true;
}

void FakeSimulation::SetFogDensityNow(Level* level, float density)
{
    FogOf(fogValues, level).density = density;
}

void FakeSimulation::SetFogRangeNow(Level* level, float begin, float end)
{
    FogOf(fogValues, level).begin = begin;
    FogOf(fogValues, level).end = end;
}

// A negative component sets all three channels, 0 to 2 set one, and a higher one changes nothing.
// The value is clamped first: component -1 with 1.5 gives 1, 1, 1.
void FakeSimulation::SetFogColour(Level* level, int32_t component, float value)
{
    FogValues& fog = FogOf(fogValues, level);
    float v = std::clamp(value, 0.0f, 1.0f);
    if (component == 0 || component < 0)
        fog.red = v;
    if (component == 1 || component < 0)
        fog.green = v;
    if (component == 2 || component < 0)
        fog.blue = v;
}

// ---- Render ----

void FakeRender::SetLoadingLevel(Level* level)
{
    Log(std::string("Loading ") + (level ? level->GetName() : "none"));
}

void FakeRender::SetRenderingLevel(Level* level)
{
    Log(std::string("Level ") + (level ? level->GetName() : "none"));
}

void FakeRender::SetViewFromCamera(Camera* camera)
{
    Log(std::string("View ") + camera->GetName());
}

void FakeRender::FlushTextQueue(Level* level)
{
    Log(std::string("Text ") + level->GetName());
}

// ---- Screen ----

const ClassInfo FakeWidget::s_classInfo = {&Actor::s_classInfo};

Actor* FakeScreen::CreateWidget(const char* name, const char* typeKey, const char* meshFile)
{
    return new FakeWidget(name, typeKey, meshFile);
}

Actor* FakeScreen::CreateMessageWidget(const char* text, float seconds, float scale, int32_t font, float x, float y,
                                       int32_t horizontal, int32_t vertical)
{
    auto* widget = new FakeWidget("Message", "Widget", "");
    // The line is cut at 511 characters, while the widget's text keeps the full message.
    char line[512];
    std::snprintf(line, sizeof line, "Message %s %g %g %d %g %g %d %d", text, double(seconds), double(scale),
                  int(font), double(x), double(y), int(horizontal), int(vertical));
    widget->made = line;
    widget->text = text;
    return widget;
}

Actor* FakeScreen::CreateHotpointMessage(const char* text, float seconds)
{
    auto* widget = new FakeWidget("Hotpoint", "Widget", "");
    // Whole seconds only: 2.5 becomes 25, and the integer division by 10 makes it 2.
    widget->made = std::string("Hotpoint ") + text + " " + std::to_string(int(seconds * 10.0f) / 10);
    widget->text = text;
    return widget;
}

const char* FakeScreen::GetWidgetText(Actor* actor)
{
    FakeWidget* widget = KindCast<FakeWidget>(actor);
    return widget ? widget->text.c_str() : "";
}

void FakeScreen::ChangeWidget(Actor* actor, const WidgetChange& change)
{
    FakeWidget* widget = KindCast<FakeWidget>(actor);
    if (!widget)
        return;
    // The change is copied as a whole, then its texts go into strings and the copied pointers are
    // cleared, since the caller's text may not outlive the call. A null text and an empty one look
    // the same afterwards.
    widget->change = change;
    widget->changeText = change.text ? change.text : "";
    widget->changePicture = change.picture ? change.picture : "";
    widget->change.text = nullptr;
    widget->change.picture = nullptr;
    ++widget->changes;
}

void FakeScreen::ClearWidgetTextItems(Actor* actor)
{
    if (FakeWidget* widget = KindCast<FakeWidget>(actor))
        widget->items.clear();
}

void FakeScreen::AddWidgetTextItem(Actor* actor, const WidgetTextItem& item)
{
    if (FakeWidget* widget = KindCast<FakeWidget>(actor))
        widget->items.push_back(item);
}

int32_t FakeScreen::GetWidgetTextItemCount(Actor* actor)
{
    FakeWidget* widget = KindCast<FakeWidget>(actor);
    return widget ? int32_t(widget->items.size()) : 0;
}

void FakeScreen::SetWidgetFocusable(Actor* actor, bool focusable)
{
    if (FakeWidget* widget = KindCast<FakeWidget>(actor))
        widget->focusable = focusable;
}

bool FakeScreen::IsWidgetFocusable(Actor* actor)
{
    FakeWidget* widget = KindCast<FakeWidget>(actor);
    return widget && widget->focusable;
}

Actor* FakeScreen::FindNeighbourWidget(Actor* actor, int32_t direction, float factor, bool wrap, int32_t group)
{
    // Recorded before the lookup, so a search without an answer shows up too. Actor and direction
    // alone choose the answer; factor, wrap and group are kept for the test to check.
    searches.push_back(Search{actor, direction, factor, wrap, group});
    auto found = neighbours.find({actor, direction});
    return found == neighbours.end() ? nullptr : found->second;
}

void FakeScreen::FocusWidgetPath(Actor* actor)
{
    if (FakeWidget* widget = KindCast<FakeWidget>(actor))
        ++widget->pathFocused;
}

// ---- Scope ----

ServicesScope::ServicesScope()
{
    WorldServices& services = GetWorldServices();
    services.simulation = &simulation;
    services.render = &render;
    services.screen = &screen;
}

ServicesScope::~ServicesScope()
{
    // Resets the whole record, not just the three pointers, and brings back nothing set earlier,
    // so scopes must not be nested.
    GetWorldServices() = WorldServices();
}

// ---- Game ----

Actor* TestGame::CreateActor(Level* level, const char* name, const char* typeKey, const char* meshFile)
{
    if (Actor* actor = CreateEngineActor(level, name, typeKey, meshFile))
        return actor;
    return new Actor(name, typeKey, meshFile);
}

void TestGame::OnLevelActivated(Level* level, int32_t first)
{
    log.push_back(std::string("Activated ") + level->GetName() + " " + std::to_string(first));
}

void TestGame::BeginLevelLoad()
{
    Game::BeginLevelLoad();
    log.push_back("BeginLoad");
}

void TestGame::EndLevelLoad()
{
    Game::EndLevelLoad();
    log.push_back("EndLoad");
}

void TestGame::OnControllersChanged(uint32_t previous, uint32_t current)
{
    log.push_back("Controllers " + std::to_string(previous) + " " + std::to_string(current));
}

// ---- Readers ----

const char* FormName(Form form)
{
    return form == Form::Text ? "Text" : "Binary";
}

EntryReader::EntryReader(Form form, const Tools::PropertyNode& node)
    : EntryReader(form, std::vector<Tools::PropertyNode>{node})
{
}

// The document is kept in a member declared before m_reader, so it is destroyed after the reader
// that was opened on it.
EntryReader::EntryReader(Form form, const std::vector<Tools::PropertyNode>& nodes)
{
    if (form == Form::Text) {
        m_text = Tools::PropertyNode::DocumentText(nodes);
        auto* reader = new TextPropertyReader;
        reader->OpenMemory(m_text.data(), int32_t(m_text.size()));
        m_reader.reset(reader);
    } else {
        m_bytes = Tools::PropertyNode::DocumentBinary(nodes, 0);
        auto* reader = new BinaryPropertyReader;
        reader->Attach(m_bytes.data(), int32_t(m_bytes.size()));
        m_reader.reset(reader);
    }
    // Steps onto the first entry, so a test can read it without calling Next itself.
    m_reader->Next();
}

// ---- Log ----

namespace {

// The callbacks are plain functions with no object, so the lines go to one file-wide list and only
// one LogLines may exist at a time.
std::vector<std::string>* g_lines = nullptr;

void KeepLine(const char* line)
{
    if (g_lines)
        g_lines->push_back(line);
}

} // namespace

LogLines::LogLines()
{
    g_lines = new std::vector<std::string>;
    SetTextOutput(KeepLine, nullptr);
    g_propertyLogCallback = KeepLine;
}

LogLines::~LogLines()
{
    // Both callbacks are taken out before the list is deleted, so no line can reach freed memory.
    ResetTextOutput();
    g_propertyLogCallback = nullptr;
    delete g_lines;
    g_lines = nullptr;
}

const std::vector<std::string>& LogLines::Lines() const
{
    return *g_lines;
}

int LogLines::Count(const std::string& text) const
{
    int count = 0;
    for (const std::string& line : *g_lines)
        if (line.find(text) != std::string::npos)
            ++count;
    return count;
}

namespace {

// The cast is unchecked: the current platform must be the headless backend.
Platform::HeadlessBackend& Headless()
{
    return static_cast<Platform::HeadlessBackend&>(Platform::Current());
}

} // namespace

DebugLines::DebugLines()
    : m_from(Headless().DebugLines().size())
{
}

int DebugLines::Count(const std::string& text) const
{
    const std::vector<std::string>& lines = Headless().DebugLines();
    int count = 0;
    // Starts at the size noted on construction: with 3 earlier lines, index 3 is the first one
    // looked at. This relies on the record only growing in between.
    for (size_t i = m_from; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos)
            ++count;
    return count;
}

} // namespace WorldTest
