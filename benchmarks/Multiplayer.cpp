// The multiplayer players, each beside its peer in the same run.
// - DMPlayerFrame: four multiplayer players run (forward and back by turns,
//   two seconds each, on pads 0-3) on the walled floor of a running
//   deathmatch; each tracks 32 live effects (emitters of two children, each
//   with a trail). A frame is the four players' updates: the body state's
//   choice, the alert test every fifth game frame, the effects' walk, the
//   nine countdowns. The figure is the time per player. Peer: four plain
//   players running in the same arena, per player.
// - ViewHiding: one view's BeginView and EndView among the same four
//   players (team markers on), beside one pass setting (then clearing) the
//   hidden flag of the view player's 32 effects and their children.
#include <benchmark/benchmark.h>

#include "benchmarks/BenchSupport.h"
#include "benchmarks/WalledLevel.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "App/Input/PadState.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/Actors/Player/ControlBindings.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/CreateGame.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/Modes/ClassicDeathmatchMode.h"
#include "Game/Shell/Rules/ScoreRecord.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/Particle/Runtime/ParticleEmitter.h"
#include "Shared/Particle/Runtime/ParticleRef.h"
#include "Shared/Particle/Swoosh/Swoosh.h"
#include "Shared/Particle/Swoosh/SwooshDefinition.h"
#include "Shared/Particle/Swoosh/SwooshLibrary.h"
#include "Shared/Particle/Swoosh/SwooshManager.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLeg = 120; // frames each way
constexpr int kPlayers = 4;
constexpr int kEffects = 32;

void DropLine(const char*) {}

void Speeds(PlayerProperties& p)
{
    p.eyeHeight = 1.6f;
    p.crouchEyeHeight = 0.9f;
    p.maxRunSpeed = 6.0f;
    p.maxStrafeSpeed = 5.0f;
    p.swimSpeed = 5.0f;
    p.turnSpeed = 180.0f;
    p.fallDamageMinSpeed = 100.0f;
    p.fallDamageMaxSpeed = 200.0f;
}

// Pads 0-3 for frame n: forward, then back, by turns; nothing before frame 0.
void Pads(int64_t n)
{
    static uint32_t previous = 0;
    const uint32_t held = n < 0 ? 0 : (n / kLeg) % 2 == 0 ? kPadMoveForward : kPadMoveBackward;
    PadState pad {};
    pad.connected = 1;
    pad.held = held;
    pad.notHeld = held ^ kPadAllButtons;
    pad.pressed = held & ~previous;
    pad.released = previous & ~held;
    for (int i = 0; i < kPlayers; ++i)
        SetPadRecord(i, pad);
    previous = held;
}

// An emitter of two children with a trail, alive, as a shot's effect.
struct Effect {
    ParticleEmitter root;
    Particle children[2];
};

struct Scene {
    explicit Scene(bool multiplayer)
    {
        StartRunTime();
        SetTextOutput(DropLine, nullptr);
        game = static_cast<KavanGame*>(CreateGame(nullptr));
        game->frameTime = kFrame;
        arena = new WalledLevel();
        if (multiplayer) {
            auto* mode = new ClassicDeathmatchMode;
            game->InstallRules(mode);
            mode->level = &arena->level;
            mode->timerActive = 1;
            mode->options = DMPlayer::kTeamMarkers;
            SwooshDefinition* d = trailLibrary.AddDefinition();
            d->name = String("tube");
            d->verts = 4;
            d->sampleFps = 30.0f;
            d->timeEndSegment = 0.5f;
            trails = std::make_unique<SwooshManager>(kPlayers * kEffects, &trailLibrary, nullptr);
        }
        // Four lanes, the players facing -z, in sight of each other.
        for (int i = 0; i < kPlayers; ++i)
            players.push_back(AddPlayer(multiplayer, i, Vec3 {-6.0f + 4.0f * float(i), 0.2f, 1.0f}));
    }
    ~Scene()
    {
        for (auto& effect : effects) {
            ParticleRef::ForgetParticle(&effect->root);
            effect->root.m_swoosh = nullptr;
            effect->root.m_firstChild = nullptr;
        }
        // The players go first, by the level's delete list, with what they made.
        arena->level.FlushDeleteList();
        for (Player* p : players)
            p->Destroy();
        arena->level.FlushDeleteList();
        arena->Clear();
        delete arena;
        trails.reset();
        effects.clear();
        delete game;
        ResetPadState();
        ResetTextOutput();
    }
    Player* AddPlayer(bool multiplayer, int32_t pad, const Vec3& at)
    {
        const std::string name = "player" + std::to_string(pad);
        Player* player = nullptr;
        if (multiplayer) {
            auto* dm = new DMPlayer(name.c_str(), "DMPlayer", nullptr);
            dm->SetPlayerName(name.c_str());
            dm->SetScoreRecord(new ScoreRecord);
            player = dm;
        } else {
            player = new Player(name.c_str(), "Player", nullptr);
        }
        Speeds(player->Properties());
        player->collideMask = 2;
        arena->level.AddActor(player, nullptr);
        player->SetPosition(at);
        player->Initialise();
        player->Setup();
        player->BuildActionMap(new ControlBindings());
        player->AssignPad(&pad);
        if (multiplayer)
            for (int e = 0; e < kEffects; ++e)
                Track(static_cast<DMPlayer*>(player), at);
        return player;
    }
    void Track(DMPlayer* player, const Vec3& at)
    {
        auto effect = std::make_unique<Effect>();
        effect->root.m_flags |= PF_ALIVE;
        effect->root.m_firstChild = &effect->children[0];
        effect->children[0].m_nextSibling = &effect->children[1];
        effect->children[1].m_previousSibling = &effect->children[0];
        for (Particle& child : effect->children)
            child.m_flags |= PF_ALIVE;
        const float rotation = 0.0f;
        const Vec3 scale {1.0f, 1.0f, 1.0f};
        effect->root.m_swoosh = trails->CreateSwoosh("tube", &at, &rotation, &scale, 0.0f, nullptr);
        player->TrackEffect(&effect->root);
        effects.push_back(std::move(effect));
    }
    // One game frame of every player.
    void Frame(int64_t n)
    {
        Pads(n);
        ++game->frameCount;
        for (Player* p : players)
            p->Tick(kFrame);
    }

    KavanGame* game = nullptr;
    WalledLevel* arena = nullptr;
    SwooshLibrary trailLibrary;
    std::unique_ptr<SwooshManager> trails;
    std::vector<std::unique_ptr<Effect>> effects;
    std::vector<Player*> players;
};

// Settles the scene; false (and the state skipped) unless all run as asked.
bool Settle(benchmark::State& state, Scene& scene, bool multiplayer)
{
    ResetPadState();
    for (int i = -10; i < 30; ++i)
        scene.Frame(i);
    for (Player* p : scene.players) {
        const bool moving = p->GetVelocity().z < -1.0f;
        const bool tracked =
            !multiplayer || static_cast<DMPlayer*>(p)->GetTrackedEffectCount() == kEffects;
        const bool running = multiplayer || p->GetCurrentStateIdOrZero() == Player::kRun;
        if (!moving || !tracked || !running) {
            char why[200];
            std::snprintf(why, sizeof why, "%s: state %d, velocity z %.2f, %d effects", p->name.CStr(),
                          p->GetCurrentStateIdOrZero(), double(p->GetVelocity().z),
                          multiplayer ? static_cast<DMPlayer*>(p)->GetTrackedEffectCount() : 0);
            state.SkipWithError(why);
            return false;
        }
    }
    return true;
}

void DMPlayerFrame(benchmark::State& state)
{
    const bool multiplayer = state.range(0) == 1;
    Scene scene(multiplayer);
    if (!Settle(state, scene, multiplayer))
        return;
    int64_t n = 30;
    for (auto _ : state)
        scene.Frame(n++);
    state.counters["us/player"] = benchmark::Counter(double(state.iterations()) * kPlayers * 1e-6,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["state"] = double(scene.players[0]->GetCurrentStateIdOrZero());
    if (multiplayer)
        state.counters["alerted"] = double(static_cast<DMPlayer*>(scene.players[0])->IsAlerted());
}
// 1: four multiplayer players; 0: four plain players running.
BENCHMARK(DMPlayerFrame)->ArgName("multiplayer")->Arg(1)->Arg(0);

void ViewHiding(benchmark::State& state)
{
    Scene scene(true);
    if (!Settle(state, scene, true))
        return;
    auto* viewer = static_cast<DMPlayer*>(scene.players[0]);
    std::vector<Particle*> own;
    for (size_t i = 0; i < size_t(kEffects); ++i)
        own.push_back(&scene.effects[i]->root);
    if (state.range(0) == 1) {
        for (auto _ : state) {
            viewer->BeginView(viewer->GetViewCamera());
            viewer->EndView(viewer->GetViewCamera());
        }
    } else {
        bool hidden = true;
        for (auto _ : state) {
            for (Particle* p : own)
                p->SetHidden(hidden);
            hidden = !hidden;
            benchmark::ClobberMemory();
        }
    }
    state.counters["us/view"] = benchmark::Counter(double(state.iterations()) * 1e-6,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// 1: the view's BeginView and EndView; 0: one pass of the hidden flag.
BENCHMARK(ViewHiding)->ArgName("views")->Arg(1)->Arg(0);

} // namespace
