#pragma once
// Test doubles of the world core's neighbours (simulation, rendering, sound
// lists) and a small game class, so that actors, levels and the game object
// run on the headless backend. Input, the sound system, the save device and
// the video player are the real ones.
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "App/Input/ControllerState.h"
#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Services/RenderServices.h"
#include "Shared/World/Core/Services/ScreenServices.h"
#include "Shared/World/Core/Services/SimulationServices.h"
#include "tools/PropertyNode.h"

namespace WorldTest {

class FakeSimulation : public SimulationServices {
public:
    ~FakeSimulation() override;

    void AttachLevel(Level* level) override;
    void DetachLevel(Level* level) override;
    void AddLight(Level* level, Actor* actor) override;
    void RemoveLight(Level* level, Actor* actor) override;
    void AddPortalActor(Level* level, Actor* actor) override;
    void FinishPortals(Level* level) override;
    void DeactivatePortals(Level* level, Camera* camera) override;
    void UpdatePortals(Level* level, Camera* camera) override;
    void ApplyFog(Level* level) override;
    void BlendFog(Level* level, float dt) override;
    uint32_t SetFogFlags(Level* level, uint32_t flags) override;
    bool GetFogValues(Level* level, FogValues* out) override;
    void SetFogDensityNow(Level* level, float density) override;
    void SetFogRangeNow(Level* level, float begin, float end) override;
    void SetFogColour(Level* level, int32_t component, float value) override;
    // Fog records, path followers and actor links: BehaviourTestSupport.cpp.
    FogSettings* CreateFogSettings() override;
    void DeleteFogSettings(FogSettings* fog) override;
    bool ReadFogProperty(FogSettings* fog, PropertyReader& reader) override;
    void CopyFogToLevel(Level* level, const FogSettings* fog) override;
    ActorPathFollower* CreatePathFollower() override;
    void DeletePathFollower(ActorPathFollower* follower) override;
    bool IsPathFollowerProperty(PropertyReader& reader) override;
    bool ReadPathFollowerProperty(ActorPathFollower* follower, PropertyReader& reader) override;
    bool IsNotSliding(const ActorPathFollower* follower) override;
    void SetFollowerPath(ActorPathFollower* follower, Path* path) override;
    void AttachFollower(ActorPathFollower* follower, Actor* actor) override;
    void UpdateFollower(ActorPathFollower* follower, Actor* actor, float dt, const Vec3* offset) override;
    void PauseFollower(ActorPathFollower* follower) override;
    void ResumeFollower(ActorPathFollower* follower) override;
    int32_t GetFollowerNode(const ActorPathFollower* follower, FollowerNode which) override;
    bool FollowerNeedsAttaching(const ActorPathFollower* follower) override;
    void SetFollowerNeedsAttaching(ActorPathFollower* follower, bool needs) override;
    void SetFollowerTargetNode(ActorPathFollower* follower, int32_t node) override;
    int32_t GetFollowerFirstNode(const ActorPathFollower* follower) override;
    Path* FindPathById(Level* level, int32_t pathId) override;
    const char* GetPathName(const Path* path) override;
    int32_t GetPathNodeCount(const Path* path) override;
    Actor* GetActorLinkPartner(const ActorLink* link) override;
    void UpdateActorLink(ActorLink* link) override;
    void UnlinkActorLink(ActorLink* link) override;
    void DeleteActorLink(ActorLink* link) override;
    // The motion events' calls: "Command <flags> <node>", "Spring <manager> <actor> <chain> <damping> <mass>",
    // "Region <region> <actor> <first>", "ListPortal <actor>", "UnlistPortal <actor>"; a spring is
    // registered only with an actor of springManagers.
    Path* FindPathByName(Level* level, const char* name) override;
    void CommandFollower(ActorPathFollower* follower, int32_t flags, int32_t node) override;
    int32_t GetFollowerLastNode(const ActorPathFollower* follower) override;
    void AddSpringActor(Actor* manager, Actor* actor, int32_t chain, float damping, float mass) override;
    void RegisterRegionActor(Actor* region, Actor* actor, bool first) override;
    void AddListedPortalActor(Level* level, Actor* actor) override;
    void RemoveListedPortalActor(Level* level, Actor* actor) override;
    std::vector<std::string> motionCalls;
    std::set<const Actor*> springManagers;
    int32_t liveFogs = 0;
    int32_t liveFollowers = 0;
    int32_t liveLinks = 0;
    std::map<int32_t, Path*> pathsById;
    struct PathInfo {
        std::string name;
        int32_t nodeCount = 0;
    };
    std::map<const Path*, PathInfo> pathInfo;  // unknown paths: no name, no nodes

    int32_t attachedLevels = 0;
    std::vector<const Actor*> lights;
    std::vector<const Actor*> portals;
    std::map<const Level*, uint32_t> fogFlags;
    std::map<const Level*, FogValues> fogValues;  // a new level's: density 1, 0 to 100, white
    std::vector<std::string> fogLog;
};

// Cameras of the render double are plain actors.
class FakeRender : public RenderServices {
public:
    void LoadDefaultTexture() override { Log("LoadDefaultTexture"); }
    void SetLoadingLevel(Level* level) override;
    void SetRenderingLevel(Level* level) override;
    void PurgeReleasedTextures(int32_t grace) override { Log("Purge " + std::to_string(grace)); }
    void ResetMaterialState() override { Log("Reset"); }
    void FlushDrawList() override { Log("Flush"); }
    void ClearDepth() override { Log("ClearDepth"); }
    void SetGlobalAlpha(float) override {}
    int32_t GetScreenWidth() override { return 640; }
    int32_t GetScreenHeight() override { return 480; }
    void FogFrameStart() override { Log("FogStart"); }
    void FogFrameEnd() override { Log("FogEnd"); }
    void FogSceneEnd() override { Log("FogSceneEnd"); }
    void PushAmbientColour(Level*) override {}
    void ForgetLevel(Level*) override {}
    void SetViewFromCamera(Camera* camera) override;
    void DrawTranslucent(Camera*) override { Log("Translucent"); }
    void PushTranslucentFrame() override { Log("PushTranslucent"); }
    void PopTranslucentFrame() override { Log("PopTranslucent"); }
    void ResizeCameraView(Camera*, int32_t, int32_t) override { Log("Resize"); }
    void LoadPerformances(Level*, const char* file) override { Log(std::string("Performances ") + file); }
    void UpdatePerformances(Level*, float) override {}
    void StartPerformance(Level*, const char* name) override { Log(std::string("Start ") + name); }
    void StopPerformance(Level*, const char* name) override { Log(std::string("Stop ") + name); }
    void FlushTextQueue(Level* level) override;

    void Log(const std::string& line) { log.push_back(line); }
    std::vector<std::string> log;
};

// The screen double's widgets: plain actors that keep what the widget
// events give them.
class FakeWidget : public Actor {
public:
    static const ClassInfo s_classInfo;
    using Actor::Actor;
    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }
    // "Message <text> <seconds> <scale> <font> <x> <y> <h> <v>" or "Hotpoint <text> <seconds>"
    // for the code-made ones; "" for placed ones.
    std::string made;
    std::string text;
    WidgetChange change;  // the last change, its texts copied below
    std::string changeText, changePicture;
    int32_t changes = 0;
    std::vector<WidgetTextItem> items;
    bool focusable = false;
    int32_t pathFocused = 0;  // FocusWidgetPath calls
};

// Widgets are FakeWidgets; the neighbour search answers from a table.
class FakeScreen : public ScreenServices {
public:
    Actor* CreateWidget(const char* name, const char* typeKey, const char* meshFile) override;
    Actor* CreateMessageWidget(const char* text, float seconds, float scale, int32_t font, float x, float y,
                               int32_t horizontal, int32_t vertical) override;
    Actor* CreateHotpointMessage(const char* text, float seconds) override;
    bool IsWidget(Actor* actor) override { return KindCast<FakeWidget>(actor) != nullptr; }
    const char* GetWidgetText(Actor* widget) override;
    void ChangeWidget(Actor* widget, const WidgetChange& change) override;
    void ClearWidgetTextItems(Actor* widget) override;
    void AddWidgetTextItem(Actor* widget, const WidgetTextItem& item) override;
    int32_t GetWidgetTextItemCount(Actor* widget) override;
    void SetWidgetFocusable(Actor* widget, bool focusable) override;
    bool IsWidgetFocusable(Actor* widget) override;
    Actor* FindNeighbourWidget(Actor* widget, int32_t direction, float factor, bool wrap, int32_t group) override;
    void FocusWidgetPath(Actor* widget) override;

    struct Search {
        Actor* from;
        int32_t direction;
        float factor;
        bool wrap;
        int32_t group;
    };
    // The answer of a search from an actor in a direction (none: null).
    std::map<std::pair<const Actor*, int32_t>, Actor*> neighbours;
    std::vector<Search> searches;
};

// Installs every double for the life of a test and takes them out again.
class ServicesScope {
public:
    ServicesScope();
    ~ServicesScope();
    ServicesScope(const ServicesScope&) = delete;
    ServicesScope& operator=(const ServicesScope&) = delete;

    FakeSimulation simulation;
    FakeRender render;
    FakeScreen screen;
};

// The game class of the tests: engine kinds first, else a plain actor.
class TestGame : public Game {
public:
    TestGame() : Game("KavanTest") {}
    const char* GetGameName() override { return "KavanTest"; }
    float GetDefaultFadeNearDistance() override { return 0.0f; }
    float GetDefaultFadeFarDistance() override { return 0.0f; }
    Actor* CreateActor(Level* level, const char* name, const char* typeKey, const char* meshFile) override;
    void OnLevelActivated(Level* level, int32_t first) override;
    void OnLoadProgress() override { ++progress; }
    void BeginLevelLoad() override;
    void EndLevelLoad() override;
    void OnControllersChanged(uint32_t previous, uint32_t current) override;
    using Game::MountTreeFiles;

    std::vector<std::string> log;
    int32_t progress = 0;
};

// One property entry written as text or binary and opened on that entry.
enum class Form { Text, Binary };
const char* FormName(Form form);
// Test names show the form, not its bytes.
inline void PrintTo(Form form, std::ostream* out)
{
    *out << FormName(form);
}

class EntryReader {
public:
    EntryReader(Form form, const Tools::PropertyNode& node);
    EntryReader(Form form, const std::vector<Tools::PropertyNode>& nodes);
    PropertyReader& Reader() { return *m_reader; }

private:
    std::string m_text;
    std::vector<uint8_t> m_bytes;
    std::unique_ptr<PropertyReader> m_reader;
};

// The log lines of the engine while it lives.
class LogLines {
public:
    LogLines();
    ~LogLines();
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;
    const std::vector<std::string>& Lines() const;
    int Count(const std::string& text) const;
};

// The debugger lines the headless platform records while it lives (kept off
// the log).
class DebugLines {
public:
    DebugLines();
    int Count(const std::string& text) const;

private:
    size_t m_from;
};

} // namespace WorldTest
