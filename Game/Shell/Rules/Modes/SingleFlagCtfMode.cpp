/*
 * Places one flag and a lit, coloured torch stand at each base when the match restarts, then
 * scores when a player carries the flag to his own side's base. RestartMatch finds the points in
 * the top level, adds what it creates to the mode's level and keeps the flag in singleFlag.
 * OnFlagReachedBase depends on that pointer to check the carrier.
 */
#include "Game/Shell/Rules/Modes/SingleFlagCtfMode.h"

#include <new>
#include <vector>

#include "Engine/Core/Text/TextCompare.h"
#include "Game/Actors/Attached/AttachedLight.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/Shell/ClampRgb01.h"
#include "Game/Shell/Rules/Modes/CtfScoreRecord.h"
#include "Game/Shell/Rules/Modes/Flag.h"
#include "Game/Shell/Rules/Team.h"
#include "Game/AI/Level/SpawnPoint.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

// Puts the first channel in the lowest byte under a full top byte: {1, 0, 1} gives 0xffff00ff.
// Channels must lie between 0 and 1, or one would spill into the next byte, so the caller clamps
// them first.
uint32_t Pack(const float rgb[3])
{
    uint32_t packed = 0xff000000u;
    for (int i = 0; i < 3; ++i)
        packed |= uint32_t(rgb[i] * 255.0f + 0.5f) << (8 * i);
    return packed;
}

} // namespace

SingleFlagCtfMode::SingleFlagCtfMode()
{
    SetOptions(kCtfOptions);
    modeBit = kSingleFlag;
}

void SingleFlagCtfMode::RestartMatch()
{
    Level* top = g_game ? g_game->GetTopLevel() : nullptr;
    Level* into = level ? level : top;
    if (top && into) {
        // The last of the directory's flag points takes the one flag.
        Actor* point = nullptr;
        top->ForEachActor([&](Actor* actor) {
            if (!actor->deletePending && CompareNoCase(actor->typeKey.CStr(), kFlagPoint) == 0)
                point = actor;
        });
        if (point) {
            if (Actor* stand = Level::CreateActorFromTypeFile(top, "TorchStand", kCentreStand)) {
                // The stand goes down to the ground, while the flag below keeps the point's own
                // height.
                stand->SetPosition(GroundBelow(top, point->position));
                Level::AddAndInitialiseActor(into, stand, nullptr);
            }
            Actor* made = Level::CreateActorFromTypeFile(top, "Flag", kTorch);
            if (made) {
                Vec3 angles;
                point->GetRotationEuler(angles);
                made->SetRotationEuler(angles);
                made->SetPosition(point->position);
                Level::AddAndInitialiseActor(into, made, nullptr);
            }
            singleFlag = AsFlag(made);
        }
        // Collected first, because adding stands and lights during the walk could change the
        // actors being walked.
        std::vector<SpawnPoint*> bases;
        top->ForEachActor([&](Actor* actor) {
            if (SpawnPoint* base = SpawnPoint::AsLivePoint(actor, SpawnPoint::kFlagKey))
                bases.push_back(base);
        });
        for (SpawnPoint* base : bases) {
            // Any teamName other than 1 is treated as side 0.
            const bool side1 = base->teamName == 1;
            Actor* stand = Level::CreateActorFromTypeFile(top, side1 ? "StoneTorchStand" : "FireTorchStand",
                                                          side1 ? kSide1Stand : kSide0Stand);
            if (stand) {
                stand->SetPosition(GroundBelow(top, base->position));
                Level::AddAndInitialiseActor(into, stand, nullptr);
            }
            AttachedLight* light = new (std::nothrow) AttachedLight;
            if (!light)
                continue;
            // Side 1 is green and side 0 magenta, matching the specular colours below.
            float colour[3] = {side1 ? 0.0f : 1.0f, side1 ? 1.0f : 0.0f, side1 ? 0.0f : 1.0f};
            ClampRgb01(colour);
            light->SetLightColor(Pack(colour));
            light->SetSpecularColor(side1 ? 0xff00ff00u : 0xffff00ffu);
            light->SetIntensity(side1 ? 3.0f : 4.0f);
            light->SetRadius(kBaseLightRadius);
            if (stand) {
                light->SetPosition(stand->position);
                light->AttachToActor(stand);
                light->attached = 1;
            }
            light->TurnOn();
            light->SetOn(true);
            Level::AddAndInitialiseActor(into, light, nullptr);
        }
    }
    for (DMPlayer* player : PlayersOf(top))
        player->SetScoreRecord(new (std::nothrow) CtfScoreRecord);
    MultiplayerMode::RestartMatch();
}

void SingleFlagCtfMode::OnFlagReachedBase(DMPlayer* player, Actor* base)
{
    if (!player || !base || !singleFlag)
        return;
    // The base is known by its actor's name, whatever the case of its letters; any other name
    // leaves -1 and nothing is scored.
    int32_t side = -1;
    if (CompareNoCase(base->GetName(), "DinosaurBase") == 0)
        side = 1;
    else if (CompareNoCase(base->GetName(), "HumanBase") == 0)
        side = 0;
    Team* team = player->GetTeam();
    // A side 0 player who brings the flag to DinosaurBase scores nothing, and neither does a team
    // mate running beside the carrier.
    if (side < 0 || !team || team->GetSide() != side || singleFlag->GetCarrier() != player)
        return;
    // Scored before Capture, while the flag still has its carrier.
    OnFlagCaptured(player);
    singleFlag->Capture();
}
