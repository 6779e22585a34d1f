/*
 * Maps the names of script events to makers and kind ids. Create looks a name up through Find,
 * calls the row's maker and writes the row's kind id into the new event; NameOf goes the other
 * way, from id to name. All lookups are linear walks over the one constant table kRows, so the
 * order of its rows decides which row wins when a name or an id occurs twice. Nothing is changed
 * or cached between calls.
 */
#include "Game/Events/GameEventFactory.h"

#include <new>

#include "Engine/Core/Text/TextCompare.h"
#include "Game/Events/Kinds/AI/ChangeStateEvent.h"
#include "Game/Events/Kinds/AI/EnemyAIAIAvoidEvent.h"
#include "Game/Events/Kinds/AI/EnemyAIAlwaysDetectPlayerEvent.h"
#include "Game/Events/Kinds/AI/EnemyAIAlwaysRunEvent.h"
#include "Game/Events/Kinds/AI/EnemyAIAlwaysWalkEvent.h"
#include "Game/Events/Kinds/AI/EnemyAIDropWeaponEvent.h"
#include "Game/Events/Kinds/AI/EnemyAIFireWeaponEvent.h"
#include "Game/Events/Kinds/AI/EnemyAIIgnoreTargetsEvent.h"
#include "Game/Events/Kinds/AI/EnemyAIInvulEvent.h"
#include "Game/Events/Kinds/AI/EnemyAIJabberEvent.h"
#include "Game/Events/Kinds/AI/EnemyAIPickUpWeaponEvent.h"
#include "Game/Events/Kinds/AI/EnemyAIRemoveBodyPartEvent.h"
#include "Game/Events/Kinds/AI/EnemyAISetLeashEvent.h"
#include "Game/Events/Kinds/AI/EnemyAISetLookAtEvent.h"
#include "Game/Events/Kinds/AI/EnemyAIWantsCoverEvent.h"
#include "Game/Events/Kinds/AI/GotoObjectEvent.h"
#include "Game/Events/Kinds/AI/MakeAISoundEvent.h"
#include "Game/Events/Kinds/AI/SetAIMarkerEvent.h"
#include "Game/Events/Kinds/AI/SetAlertLevelEvent.h"
#include "Game/Events/Kinds/AI/SetFollowTargetEvent.h"
#include "Game/Events/Kinds/AI/SetPathFollowModeEvent.h"
#include "Game/Events/Kinds/AI/ShootObjectEvent.h"
#include "Game/Events/Kinds/AI/SwarmBoreParticleEvent.h"
#include "Game/Events/Kinds/Devices/AlarmBoxSetEvent.h"
#include "Game/Events/Kinds/Devices/LockUnlockDoorEvent.h"
#include "Game/Events/Kinds/Devices/OpenCloseDoorEvent.h"
#include "Game/Events/Kinds/Devices/SetEnemyTurretTypeEvent.h"
#include "Game/Events/Kinds/Devices/StackMngrEvent.h"
#include "Game/Events/Kinds/Devices/TeleportEvent.h"
#include "Game/Events/Kinds/Devices/TurretEvent.h"
#include "Game/Events/Kinds/FrontEnd/DMGMEvent.h"
#include "Game/Events/Kinds/FrontEnd/FEInGameEvent.h"
#include "Game/Events/Kinds/FrontEnd/FESMPEvent.h"
#include "Game/Events/Kinds/FrontEnd/FESaveWeaponStateEvent.h"
#include "Game/Events/Kinds/FrontEnd/FEStartLoadedGameEvent.h"
#include "Game/Events/Kinds/FrontEnd/FETIEvent.h"
#include "Game/Events/Kinds/FrontEnd/FEVCCEvent.h"
#include "Game/Events/Kinds/FrontEnd/QuitSinglePlayerEvent.h"
#include "Game/Events/Kinds/FrontEnd/ResetSinglePlayerHealthEvent.h"
#include "Game/Events/Kinds/FrontEnd/StartSinglePlayerEvent.h"
#include "Game/Events/Kinds/FrontEnd/XBOXDASHEvent.h"
#include "Game/Events/Kinds/Screen/DMTEvent.h"
#include "Game/Events/Kinds/Screen/EndCinemaEvent.h"
#include "Game/Events/Kinds/Screen/FlashPlayerViewEvent.h"
#include "Game/Events/Kinds/Screen/GameDisplayMessageEvent.h"
#include "Game/Events/Kinds/Screen/LoadingScreenEvent.h"
#include "Game/Events/Kinds/Screen/StartCinemaEvent.h"
#include "Game/Events/Kinds/Screen/SurpressDeathcamEvent.h"
#include "Game/Events/Kinds/Screen/WaterFogEvent.h"
#include "Game/Events/Kinds/Weapons/CreateStickyMeshEvent.h"
#include "Game/Events/Kinds/Weapons/DecrementAmmoEvent.h"
#include "Game/Events/Kinds/Weapons/KavanSpawnParticleEvent.h"
#include "Game/Events/Kinds/Weapons/LightFlashEvent.h"
#include "Game/Events/Kinds/Weapons/NukeEvent.h"
#include "Game/Events/Kinds/Weapons/StickEvent.h"
#include "Game/Events/Kinds/Weapons/TechWeaponCollideEvent.h"
#include "Game/Events/Kinds/Weapons/WarclubHitBackEvent.h"
#include "Game/Events/Kinds/Weapons/WarclubHitFrontEvent.h"
#include "Shared/World/Events/Script/Event.h"

namespace {

// One instance of this template exists per event class, which lets every row hold the same plain
// function pointer type although the classes differ. The new object is returned as an Event
// pointer, so each class listed must derive from Event and have a default constructor.
template <class Kind>
Event* Make()
{
    // The nothrow form reports a lack of memory as null, which Create checks before it touches the
    // event.
    return new (std::nothrow) Kind;
}

// Kind ids 84 and 93 are not used; 88 is given to two kinds; "Display
// message" keeps the engine's id 13.
const GameEventFactoryRow kRows[GameEventFactory::kRowCount] = {
    {"SetEnemyTurretType", 81, &Make<SetEnemyTurretTypeEvent>},
    {"Change State", 82, &Make<ChangeStateEvent>},
    {"SetPathFollowMode", 83, &Make<SetPathFollowModeEvent>},
    {"OpenCloseDoor", 85, &Make<OpenCloseDoorEvent>},
    {"LockUnlockDoor", 86, &Make<LockUnlockDoorEvent>},
    {"GotoObject", 87, &Make<GotoObjectEvent>},
    {"SetAIMarker", 88, &Make<SetAIMarkerEvent>},
    {"SetAlertLevel", 88, &Make<SetAlertLevelEvent>},
    {"ShootObject", 89, &Make<ShootObjectEvent>},
    {"SetFollowTarget", 90, &Make<SetFollowTargetEvent>},
    {"MakeAISound", 91, &Make<MakeAISoundEvent>},
    {"EnemyAIFireWeapon", 92, &Make<EnemyAIFireWeaponEvent>},
    {"EnemyAIDropWeapon", 94, &Make<EnemyAIDropWeaponEvent>},
    {"EnemyAIPickUpWeapon", 95, &Make<EnemyAIPickUpWeaponEvent>},
    {"EnemyAIWantsCover", 96, &Make<EnemyAIWantsCoverEvent>},
    {"FlashPlayerView", 97, &Make<FlashPlayerViewEvent>},
    {"LightFlash", 98, &Make<LightFlashEvent>},
    {"AlarmBoxSet", 99, &Make<AlarmBoxSetEvent>},
    {"StackMngr", 100, &Make<StackMngrEvent>},
    {"EnemyAIAlwaysRun", 101, &Make<EnemyAIAlwaysRunEvent>},
    {"WarclubHitFront", 102, &Make<WarclubHitFrontEvent>},
    {"Nuke", 124, &Make<NukeEvent>},
    {"Stick", 129, &Make<StickEvent>},
    {"WarclubHitBack", 103, &Make<WarclubHitBackEvent>},
    {"EnemyAIAlwaysDetectPlayer", 104, &Make<EnemyAIAlwaysDetectPlayerEvent>},
    {"Turret", 105, &Make<TurretEvent>},
    {"CreateStickyMesh", 106, &Make<CreateStickyMeshEvent>},
    {"TechWeaponCollide", 119, &Make<TechWeaponCollideEvent>},
    {"KavanSpawnParticle", 111, &Make<KavanSpawnParticleEvent>},
    {"FE:TI", 107, &Make<FETIEvent>},
    {"FE:VCC", 108, &Make<FEVCCEvent>},
    {"FE:SMP", 109, &Make<FESMPEvent>},
    {"EnemyAIInvul", 110, &Make<EnemyAIInvulEvent>},
    {"EnemyAIJabber", 112, &Make<EnemyAIJabberEvent>},
    {"DM:T", 113, &Make<DMTEvent>},
    {"EnemyAIIgnoreTargets", 114, &Make<EnemyAIIgnoreTargetsEvent>},
    {"StartCinema", 115, &Make<StartCinemaEvent>},
    {"EndCinema", 116, &Make<EndCinemaEvent>},
    {"DecrementAmmo", 117, &Make<DecrementAmmoEvent>},
    {"WaterFog", 118, &Make<WaterFogEvent>},
    {"EnemyAIRemoveBodyPart", 120, &Make<EnemyAIRemoveBodyPartEvent>},
    {"EnemyAIAlwaysWalk", 121, &Make<EnemyAIAlwaysWalkEvent>},
    {"EnemyAIAIAvoid", 122, &Make<EnemyAIAIAvoidEvent>},
    {"EnemyAISetLeash", 123, &Make<EnemyAISetLeashEvent>},
    {"LoadingScreen", 125, &Make<LoadingScreenEvent>},
    {"DM:GM", 126, &Make<DMGMEvent>},
    {"XBOX:DASH", 127, &Make<XBOXDASHEvent>},
    {"FE:InGame", 128, &Make<FEInGameEvent>},
    {"Display message", 13, &Make<GameDisplayMessageEvent>},
    {"QuitSinglePlayer", 131, &Make<QuitSinglePlayerEvent>},
    {"StartSinglePlayer", 130, &Make<StartSinglePlayerEvent>},
    {"ResetSinglePlayerHealth", 132, &Make<ResetSinglePlayerHealthEvent>},
    {"EnemyAISetLookAt", 133, &Make<EnemyAISetLookAtEvent>},
    {"Teleport", 134, &Make<TeleportEvent>},
    {"SurpressDeathcam", 135, &Make<SurpressDeathcamEvent>},
    {"SwarmBoreParticle", 136, &Make<SwarmBoreParticleEvent>},
    {"FE:StartLoadedGame", 137, &Make<FEStartLoadedGameEvent>},
    {"FE:SaveWeaponState", 138, &Make<FESaveWeaponStateEvent>},
};

} // namespace

// Gives read access to the whole table. There is no closing null row, so a loop must end at
// kRowCount. The rows are not sorted by id (124 and 129 stand between 102 and 103), which rules
// out a binary search or using the id as an index.
const GameEventFactoryRow* GameEventFactory::Table()
{
    return kRows;
}

// Returns a pointer into the static table, so the result stays valid and must not be freed. The
// spelling must match apart from case: "display MESSAGE" finds the row with id 13, while
// "DisplayMessage" without the space finds none.
const GameEventFactoryRow* GameEventFactory::Find(const char* name)
{
    // The null test comes first because the name goes straight into the comparison below.
    if (!name)
        return nullptr;
    for (const GameEventFactoryRow& row : kRows)
        if (CompareNoCase(name, row.name) == 0)
            return &row;
    return nullptr;
}

// An id does not identify a kind uniquely. For 88 the walk stops at "SetAIMarker", which stands
// before "SetAlertLevel", so an event of the second kind is also reported under the first name.
// Swapping those two rows would change the answer.
const char* GameEventFactory::NameOf(int32_t kindId)
{
    // The row's uint8_t id is widened to int for the comparison, so the argument is not cut down:
    // 344 does not match 88, although both have the same low eight bits.
    for (const GameEventFactoryRow& row : kRows)
        if (row.kindId == kindId)
            return row.name;
    return nullptr;
}

// The event is returned as a raw pointer and no copy of it is kept here, so it is the caller's to
// manage.
Event* GameEventFactory::Create(const char* name)
{
    const GameEventFactoryRow* row = Find(name);
    // An unknown name and a row without a maker get the same null answer, so a caller cannot tell
    // them apart from the result; Find can, since it still returns the row.
    if (!row || !row->create)
        return nullptr;
    Event* event = row->create();
    // The maker knows only the class, so the id is added here. An event built directly through a
    // row's create pointer does not get this step.
    if (event)
        event->SetKindId(row->kindId);
    return event;
}
