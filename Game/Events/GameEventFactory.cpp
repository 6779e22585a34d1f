#include "Game/Events/GameEventFactory.h"

#include <new>

#include "Engine/Core/Text/TextCompare.h"
#include "Game/Events/Kinds/FrontEnd/InGameEvent.h"
#include "Game/Events/Kinds/FrontEnd/MatchCommandEvent.h"
#include "Game/Events/Kinds/FrontEnd/QuitProgramEvent.h"
#include "Game/Events/Kinds/FrontEnd/SinglePlayerEvent.h"
#include "Game/Events/Kinds/FrontEnd/StartMultiplayerEvent.h"
#include "Game/Events/Kinds/FrontEnd/TextInputEvent.h"
#include "Game/Events/Kinds/FrontEnd/VerifyCheatCodeEvent.h"
#include "Game/Events/Kinds/Screen/CinemaEvent.h"
#include "Game/Events/Kinds/Screen/DisplayTextPopupEvent.h"
#include "Game/Events/Kinds/Screen/FlashPlayerViewEvent.h"
#include "Game/Events/Kinds/Screen/GameDisplayMessageEvent.h"
#include "Game/Events/Kinds/Screen/LoadingScreenEvent.h"
#include "Game/Events/Kinds/Screen/SuppressDeathcamEvent.h"
#include "Game/Events/Kinds/Screen/WaterFogEvent.h"
#include "Game/Events/Kinds/Weapons/DecrementAmmoEvent.h"
#include "Game/Events/Kinds/Weapons/WarclubHitEvent.h"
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
    {"FlashPlayerView", 97, []() -> Event* { return new (std::nothrow) FlashPlayerViewEvent; }},
    {"LightFlash", 98, nullptr},
    {"AlarmBoxSet", 99, nullptr},
    {"StackMngr", 100, nullptr},
    {"EnemyAIAlwaysRun", 101, nullptr},
    {"WarclubHitFront", 102, []() -> Event* { return new (std::nothrow) WarclubHitEvent(true); }},
    {"Nuke", 124, nullptr},
    {"Stick", 129, nullptr},
    {"WarclubHitBack", 103, []() -> Event* { return new (std::nothrow) WarclubHitEvent(false); }},
    {"EnemyAIAlwaysDetectPlayer", 104, nullptr},
    {"Turret", 105, nullptr},
    {"CreateStickyMesh", 106, nullptr},
    {"TechWeaponCollide", 119, nullptr},
    {"KavanSpawnParticle", 111, nullptr},
    {"FE:TI", 107, []() -> Event* { return new (std::nothrow) TextInputEvent; }},
    {"FE:VCC", 108, []() -> Event* { return new (std::nothrow) VerifyCheatCodeEvent; }},
    {"FE:SMP", 109, []() -> Event* { return new (std::nothrow) StartMultiplayerEvent; }},
    {"EnemyAIInvul", 110, nullptr},
    {"EnemyAIJabber", 112, nullptr},
    {"DM:T", 113, []() -> Event* { return new (std::nothrow) DisplayTextPopupEvent; }},
    {"EnemyAIIgnoreTargets", 114, nullptr},
    {"StartCinema", 115, []() -> Event* { return new (std::nothrow) CinemaEvent(true); }},
    {"EndCinema", 116, []() -> Event* { return new (std::nothrow) CinemaEvent(false); }},
    {"DecrementAmmo", 117, []() -> Event* { return new (std::nothrow) DecrementAmmoEvent; }},
    {"WaterFog", 118, []() -> Event* { return new (std::nothrow) WaterFogEvent; }},
    {"EnemyAIRemoveBodyPart", 120, nullptr},
    {"EnemyAIAlwaysWalk", 121, nullptr},
    {"EnemyAIAIAvoid", 122, nullptr},
    {"EnemyAISetLeash", 123, nullptr},
    {"LoadingScreen", 125, []() -> Event* { return new (std::nothrow) LoadingScreenEvent; }},
    {"DM:GM", 126, []() -> Event* { return new (std::nothrow) MatchCommandEvent; }},
    {"XBOX:DASH", 127, []() -> Event* { return new (std::nothrow) QuitProgramEvent; }},
    {"FE:InGame", 128, []() -> Event* { return new (std::nothrow) InGameEvent; }},
    {"Display message", 13, []() -> Event* { return new (std::nothrow) GameDisplayMessageEvent; }},
    {"QuitSinglePlayer", 131, []() -> Event* { return new (std::nothrow) SinglePlayerEvent(SinglePlayerEvent::kQuitSinglePlayer); }},
    {"StartSinglePlayer", 130, []() -> Event* { return new (std::nothrow) SinglePlayerEvent(SinglePlayerEvent::kStartSinglePlayer); }},
    {"ResetSinglePlayerHealth", 132, []() -> Event* { return new (std::nothrow) SinglePlayerEvent(SinglePlayerEvent::kResetHealth); }},
    {"EnemyAISetLookAt", 133, nullptr},
    {"Teleport", 134, nullptr},
    {"SurpressDeathcam", 135, []() -> Event* { return new (std::nothrow) SuppressDeathcamEvent; }},
    {"SwarmBoreParticle", 136, nullptr},
    {"FE:StartLoadedGame", 137, []() -> Event* { return new (std::nothrow) SinglePlayerEvent(SinglePlayerEvent::kStartLoadedGame); }},
    {"FE:SaveWeaponState", 138, []() -> Event* { return new (std::nothrow) SinglePlayerEvent(SinglePlayerEvent::kSaveWeaponState); }},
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
