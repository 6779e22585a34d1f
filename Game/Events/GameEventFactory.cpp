#include "Game/Events/GameEventFactory.h"

#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Events/Script/Event.h"

namespace {

// Kind ids 84 and 93 are not used; 88 is given to two kinds; "Display
// message" keeps the engine's id 13. Each issue that builds one of these
// kinds puts its maker into its row.
const GameEventFactoryRow kRows[GameEventFactory::kRowCount] = {
    {"SetEnemyTurretType", 81, nullptr},
    {"Change State", 82, nullptr},
    {"SetPathFollowMode", 83, nullptr},
    {"OpenCloseDoor", 85, nullptr},
    {"LockUnlockDoor", 86, nullptr},
    {"GotoObject", 87, nullptr},
    {"SetAIMarker", 88, nullptr},
    {"SetAlertLevel", 88, nullptr},
    {"ShootObject", 89, nullptr},
    {"SetFollowTarget", 90, nullptr},
    {"MakeAISound", 91, nullptr},
    {"EnemyAIFireWeapon", 92, nullptr},
    {"EnemyAIDropWeapon", 94, nullptr},
    {"EnemyAIPickUpWeapon", 95, nullptr},
    {"EnemyAIWantsCover", 96, nullptr},
    {"FlashPlayerView", 97, nullptr},
    {"LightFlash", 98, nullptr},
    {"AlarmBoxSet", 99, nullptr},
    {"StackMngr", 100, nullptr},
    {"EnemyAIAlwaysRun", 101, nullptr},
    {"WarclubHitFront", 102, nullptr},
    {"Nuke", 124, nullptr},
    {"Stick", 129, nullptr},
    {"WarclubHitBack", 103, nullptr},
    {"EnemyAIAlwaysDetectPlayer", 104, nullptr},
    {"Turret", 105, nullptr},
    {"CreateStickyMesh", 106, nullptr},
    {"TechWeaponCollide", 119, nullptr},
    {"KavanSpawnParticle", 111, nullptr},
    {"FE:TI", 107, nullptr},
    {"FE:VCC", 108, nullptr},
    {"FE:SMP", 109, nullptr},
    {"EnemyAIInvul", 110, nullptr},
    {"EnemyAIJabber", 112, nullptr},
    {"DM:T", 113, nullptr},
    {"EnemyAIIgnoreTargets", 114, nullptr},
    {"StartCinema", 115, nullptr},
    {"EndCinema", 116, nullptr},
    {"DecrementAmmo", 117, nullptr},
    {"WaterFog", 118, nullptr},
    {"EnemyAIRemoveBodyPart", 120, nullptr},
    {"EnemyAIAlwaysWalk", 121, nullptr},
    {"EnemyAIAIAvoid", 122, nullptr},
    {"EnemyAISetLeash", 123, nullptr},
    {"LoadingScreen", 125, nullptr},
    {"DM:GM", 126, nullptr},
    {"XBOX:DASH", 127, nullptr},
    {"FE:InGame", 128, nullptr},
    {"Display message", 13, nullptr},
    {"QuitSinglePlayer", 131, nullptr},
    {"StartSinglePlayer", 130, nullptr},
    {"ResetSinglePlayerHealth", 132, nullptr},
    {"EnemyAISetLookAt", 133, nullptr},
    {"Teleport", 134, nullptr},
    {"SurpressDeathcam", 135, nullptr},
    {"SwarmBoreParticle", 136, nullptr},
    {"FE:StartLoadedGame", 137, nullptr},
    {"FE:SaveWeaponState", 138, nullptr},
};

} // namespace

const GameEventFactoryRow* GameEventFactory::Table()
{
    return kRows;
}

const GameEventFactoryRow* GameEventFactory::Find(const char* name)
{
    if (!name)
        return nullptr;
    for (const GameEventFactoryRow& row : kRows)
        if (CompareNoCase(name, row.name) == 0)
            return &row;
    return nullptr;
}

Event* GameEventFactory::Create(const char* name)
{
    const GameEventFactoryRow* row = Find(name);
    if (!row || !row->create)
        return nullptr;
    Event* event = row->create();
    if (event)
        event->SetKindId(row->kindId);
    return event;
}
