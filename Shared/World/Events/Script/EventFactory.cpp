/*
 * Maps the event names found in script data to newly allocated event objects. The work rests on
 * one constant table whose rows pair a name with a numeric id and a small creation function; the
 * sort order of that table is what lets FindEventFactoryRow search by halving. CreateEngineEvent
 * runs the search, calls the row's function and stamps the id on the result, which Event later
 * passes to the acting actor after an execution. A new kind needs a row at its sorted place and an
 * id that fits one byte. There is no mutable state, so lookups may come in any order.
 */
#include "Shared/World/Events/Script/EventFactory.h"

#include <new>

#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Events/Kinds/ActorState/ActorCallEvent.h"
#include "Shared/World/Events/Kinds/Numbers/CalcEvent.h"
#include "Shared/World/Events/Kinds/CameraScreenLevel/CameraEvent.h"
#include "Shared/World/Events/Kinds/ActorState/ChangeModeEvent.h"
#include "Shared/World/Events/Kinds/Channels/ChannelChangeEvent.h"
#include "Shared/World/Events/Kinds/ActorState/CollisionSwitchEvent.h"
#include "Shared/World/Events/Kinds/Media/ControllerEvent.h"
#include "Shared/World/Events/Kinds/Numbers/CounterEvent.h"
#include "Shared/World/Events/Kinds/SpawnDamage/DamageEvent.h"
#include "Shared/World/Events/Kinds/Channels/DisconnectEvent.h"
#include "Shared/World/Events/Kinds/TextWidgets/DisplayMessageEvent.h"
#include "Shared/World/Events/Kinds/ActorState/FingerEvent.h"
#include "Shared/World/Events/Kinds/TextWidgets/FocusEvent.h"
#include "Shared/World/Events/Kinds/CameraScreenLevel/FogEvent.h"
#include "Shared/World/Events/Kinds/Motion/ForceImpulseEvent.h"
#include "Shared/World/Events/Kinds/ActorState/GTFrEvent.h"
#include "Shared/World/Events/Kinds/CameraScreenLevel/GroupEvent.h"
#include "Shared/World/Events/Kinds/ActorState/HeyEvent.h"
#include "Shared/World/Events/Kinds/ActorState/HideEvent.h"
#include "Shared/World/Events/Kinds/Numbers/HistoryCopyEvent.h"
#include "Shared/World/Events/Kinds/Numbers/HistoryEvent.h"
#include "Shared/World/Events/Kinds/TextWidgets/HotpointEvent.h"
#include "Shared/World/Events/Kinds/ActorState/IntrEvent.h"
#include "Shared/World/Events/Kinds/Numbers/KeySequenceEvent.h"
#include "Shared/World/Events/Kinds/Numbers/LanguageEvent.h"
#include "Shared/World/Events/Kinds/CameraScreenLevel/LevelEvent.h"
#include "Shared/World/Events/Kinds/SpawnDamage/LightningEvent.h"
#include "Shared/World/Events/Kinds/Channels/LinkChannelEvent.h"
#include "Shared/World/Events/Kinds/Channels/MachineConnectEvent.h"
#include "Shared/World/Events/Kinds/ActorState/MatEvent.h"
#include "Shared/World/Events/Kinds/Numbers/MemoryUnitEvent.h"
#include "Shared/World/Events/Kinds/Motion/MergeRegionEvent.h"
#include "Shared/World/Events/Kinds/ActorState/MeshEvent.h"
#include "Shared/World/Events/Kinds/PostProcess/MotionBlurEvent.h"
#include "Shared/World/Events/Kinds/Motion/MoveEvent.h"
#include "Shared/World/Events/Kinds/ActorState/NameEvent.h"
#include "Shared/World/Events/Kinds/ActorState/OnOffEvent.h"
#include "Shared/World/Events/Kinds/SpawnDamage/ParticleBounceEvent.h"
#include "Shared/World/Events/Kinds/Motion/PathEvent.h"
#include "Shared/World/Events/Kinds/ActorState/PerformanceEvent.h"
#include "Shared/World/Events/Kinds/ActorState/PlayAnimEvent.h"
#include "Shared/World/Events/Kinds/Media/PlaySoundEvent.h"
#include "Shared/World/Events/Kinds/Motion/PortalEvent.h"
#include "Shared/World/Events/Kinds/PostProcess/PostGFEvent.h"
#include "Shared/World/Events/Kinds/PostProcess/PrismEdgedBlurEvent.h"
#include "Shared/World/Events/Kinds/PostProcess/RadialBlurEvent.h"
#include "Shared/World/Events/Kinds/Motion/RegisterSpringEvent.h"
#include "Shared/World/Events/Kinds/ActorState/RemoveEvent.h"
#include "Shared/World/Events/Kinds/ActorState/ResetEvent.h"
#include "Shared/World/Events/Kinds/Media/RumbleControlEvent.h"
#include "Shared/World/Events/Kinds/Media/RumbleEvent.h"
#include "Shared/World/Events/Kinds/CameraScreenLevel/ScreenFlashEvent.h"
#include "Shared/World/Events/Kinds/CameraScreenLevel/ScreenShakeEvent.h"
#include "Shared/World/Events/Kinds/ActorState/SetFlagsEvent.h"
#include "Shared/World/Events/Kinds/Numbers/SetTimerEvent.h"
#include "Shared/World/Events/Kinds/Media/SoundGroupEvent.h"
#include "Shared/World/Events/Kinds/SpawnDamage/SpawnActorEvent.h"
#include "Shared/World/Events/Kinds/SpawnDamage/SpawnParticleEvent.h"
#include "Shared/World/Events/Kinds/PostProcess/SuckHoleEvent.h"
#include "Shared/World/Events/Kinds/ActorState/TextureChangeEvent.h"
#include "Shared/World/Events/Kinds/Numbers/TimeOfDayEvent.h"
#include "Shared/World/Events/Kinds/Numbers/TimeWarpEvent.h"
#include "Shared/World/Events/Kinds/Numbers/TimerEvent.h"
#include "Shared/World/Events/Kinds/Motion/TurnEvent.h"
#include "Shared/World/Events/Kinds/Motion/VelocityEvent.h"
#include "Shared/World/Events/Kinds/Media/VideoStreamEvent.h"
#include "Shared/World/Events/Kinds/ActorState/VisibilityEvent.h"
#include "Shared/World/Events/Kinds/PostProcess/WaterWarpEvent.h"
#include "Shared/World/Events/Kinds/TextWidgets/WidgetEvent.h"
#include "Shared/World/Events/Kinds/TextWidgets/WidgetTextEvent.h"

namespace {

// Sorted by name in CompareNoCase order.
const EventFactoryRow kEventFactoryTable[] = {
    {"Calc.", 3, []() -> Event* { return new (std::nothrow) CalcEvent; }},
    {"Camera", 4, []() -> Event* { return new (std::nothrow) CameraEvent; }},
    {"Change mode", 5, []() -> Event* { return new (std::nothrow) ChangeModeEvent; }},
    {"ChCh", 6, []() -> Event* { return new (std::nothrow) ChannelChangeEvent; }},
    {"CoCh", 7, []() -> Event* { return new (std::nothrow) LinkChannelEvent; }},
    {"Controller", 9, []() -> Event* { return new (std::nothrow) ControllerEvent; }},
    {"CounterE", 10, []() -> Event* { return new (std::nothrow) CounterEvent; }},
    {"Damage", 12, []() -> Event* { return new (std::nothrow) DamageEvent; }},
    {"DiscCh", 8, []() -> Event* { return new (std::nothrow) DisconnectEvent; }},
    {"Display message", 13, []() -> Event* { return new (std::nothrow) DisplayMessageEvent; }},
    {"Fall", 16, []() -> Event* { return new (std::nothrow) ActorCallEvent(ActorCallEvent::Fall); }},
    {"Finger", 17, []() -> Event* { return new (std::nothrow) FingerEvent; }},
    {"Focus.", 18, []() -> Event* { return new (std::nothrow) FocusEvent; }},
    {"Fog", 19, []() -> Event* { return new (std::nothrow) FogEvent; }},
    {"Force impulse", 20, []() -> Event* { return new (std::nothrow) ForceImpulseEvent; }},
    {"Group.", 22, []() -> Event* { return new (std::nothrow) GroupEvent; }},
    {"GTFr", 21, []() -> Event* { return new (std::nothrow) GTFrEvent; }},
    {"Hey", 23, []() -> Event* { return new (std::nothrow) HeyEvent; }},
    {"Hide", 14, []() -> Event* { return new (std::nothrow) HideEvent(0); }},
    {"Hist", 24, []() -> Event* { return new (std::nothrow) HistoryEvent; }},
    {"HistCopy", 25, []() -> Event* { return new (std::nothrow) HistoryCopyEvent; }},
    {"Hold", 26, []() -> Event* { return new (std::nothrow) ActorCallEvent(ActorCallEvent::Hold); }},
    {"Hotpoint", 15, []() -> Event* { return new (std::nothrow) HotpointEvent; }},
    {"Intr", 27, []() -> Event* { return new (std::nothrow) IntrEvent; }},
    {"KeySeq.", 28, []() -> Event* { return new (std::nothrow) KeySequenceEvent; }},
    {"Language.", 29, []() -> Event* { return new (std::nothrow) LanguageEvent; }},
    {"Level", 30, []() -> Event* { return new (std::nothrow) LevelEvent; }},
    {"LtngTrig", 31, []() -> Event* { return new (std::nothrow) LightningEvent; }},
    {"MachConn", 1, []() -> Event* { return new (std::nothrow) MachineConnectEvent; }},
    {"Mat", 32, []() -> Event* { return new (std::nothrow) MatEvent; }},
    {"MemU.", 33, []() -> Event* { return new (std::nothrow) MemoryUnitEvent; }},
    {"MergeRegion", 34, []() -> Event* { return new (std::nothrow) MergeRegionEvent; }},
    {"Mesh", 35, []() -> Event* { return new (std::nothrow) MeshEvent; }},
    {"Move", 36, []() -> Event* { return new (std::nothrow) MoveEvent; }},
    {"Name.", 37, []() -> Event* { return new (std::nothrow) NameEvent; }},
    {"ParticleB", 38, []() -> Event* { return new (std::nothrow) ParticleBounceEvent; }},
    {"Path", 39, []() -> Event* { return new (std::nothrow) PathEvent; }},
    {"Play sound", 42, []() -> Event* { return new (std::nothrow) PlaySoundEvent; }},
    {"PlayAnim", 40, []() -> Event* { return new (std::nothrow) PlayAnimEvent; }},
    {"PlayPG", 41, []() -> Event* { return new (std::nothrow) PerformanceEvent; }},
    {"Portal", 43, []() -> Event* { return new (std::nothrow) PortalEvent; }},
    {"PostGF", 50, []() -> Event* { return new (std::nothrow) PostGFEvent; }},
    {"PostMB", 49, []() -> Event* { return new (std::nothrow) MotionBlurEvent; }},
    {"PostPEB", 48, []() -> Event* { return new (std::nothrow) PrismEdgedBlurEvent; }},
    {"PostRB", 44, []() -> Event* { return new (std::nothrow) RadialBlurEvent; }},
    {"PostSH", 51, []() -> Event* { return new (std::nothrow) SuckHoleEvent; }},
    {"PostWW", 47, []() -> Event* { return new (std::nothrow) WaterWarpEvent; }},
    {"RegSrng", 62, []() -> Event* { return new (std::nothrow) RegisterSpringEvent; }},
    {"Release", 53, []() -> Event* { return new (std::nothrow) ActorCallEvent(ActorCallEvent::Release); }},
    {"Remove", 11, []() -> Event* { return new (std::nothrow) RemoveEvent; }},
    {"Reset", 54, []() -> Event* { return new (std::nothrow) ResetEvent; }},
    {"RmblAD", 56, []() -> Event* { return new (std::nothrow) RumbleControlEvent; }},
    {"Rumble", 55, []() -> Event* { return new (std::nothrow) RumbleEvent; }},
    {"Screen flash", 57, []() -> Event* { return new (std::nothrow) ScreenFlashEvent; }},
    {"Screen shake", 58, []() -> Event* { return new (std::nothrow) ScreenShakeEvent; }},
    {"Set", 2, []() -> Event* { return new (std::nothrow) SetFlagsEvent; }},
    {"Snd", 59, []() -> Event* { return new (std::nothrow) SoundGroupEvent; }},
    {"SpawnActor", 60, []() -> Event* { return new (std::nothrow) SpawnActorEvent; }},
    {"SpawnParticle", 61, []() -> Event* { return new (std::nothrow) SpawnParticleEvent; }},
    {"Start timer", 63, []() -> Event* { return new (std::nothrow) SetTimerEvent(1); }},
    {"Stop timer", 64, []() -> Event* { return new (std::nothrow) SetTimerEvent(0); }},
    {"Texture change", 65, []() -> Event* { return new (std::nothrow) TextureChangeEvent; }},
    {"Timer", 66, []() -> Event* { return new (std::nothrow) TimerEvent; }},
    {"TimeWarp", 68, []() -> Event* { return new (std::nothrow) TimeWarpEvent; }},
    {"tod.", 67, []() -> Event* { return new (std::nothrow) TimeOfDayEvent; }},
    {"Turn", 69, []() -> Event* { return new (std::nothrow) TurnEvent; }},
    {"Turn invisible", 70, []() -> Event* { return new (std::nothrow) VisibilityEvent(0); }},
    {"Turn off", 71, []() -> Event* { return new (std::nothrow) OnOffEvent(0); }},
    {"Turn off collision", 73, []() -> Event* { return new (std::nothrow) CollisionSwitchEvent(0); }},
    {"Turn on", 72, []() -> Event* { return new (std::nothrow) OnOffEvent(1); }},
    {"Turn on collision", 74, []() -> Event* { return new (std::nothrow) CollisionSwitchEvent(1); }},
    {"Turn visible", 75, []() -> Event* { return new (std::nothrow) VisibilityEvent(1); }},
    {"Unhide", 76, []() -> Event* { return new (std::nothrow) HideEvent(1); }},
    {"Vel.", 78, []() -> Event* { return new (std::nothrow) VelocityEvent; }},
    {"VidStr.", 77, []() -> Event* { return new (std::nothrow) VideoStreamEvent; }},
    {"Wdgt.", 79, []() -> Event* { return new (std::nothrow) WidgetEvent; }},
    {"WidText.", 80, []() -> Event* { return new (std::nothrow) WidgetTextEvent; }},
};

// Taken from the array itself, so adding or removing a row needs no second edit here. The division
// gives 77 for the present rows, and the search therefore starts with indices 0 to 76. It must
// stay in terms of the array: sizeof on a pointer to the rows would give the pointer's size
// instead.
constexpr int32_t kRowCount = int32_t(sizeof kEventFactoryTable / sizeof kEventFactoryTable[0]);

} // namespace

// Hands out the table for callers that walk the rows. There is no terminating row, so the count is
// the only bound a walk has; a caller that does not need it may pass null. The pointer refers to
// constant static storage and must not be freed. Row positions are not ids: "MachConn" has id 1
// but stands at index 28.
const EventFactoryRow* GetEventFactoryTable(int32_t* count)
{
    if (count)
        *count = kRowCount;
    return kEventFactoryTable;
}

// Halves the range low to high, both ends inclusive, until a name compares equal. With 77 rows
// this takes at most seven comparisons. It depends wholly on the rows being in CompareNoCase
// order: a row placed out of order can be missed even though its name is in the table. The whole
// name must match, punctuation included, so "Calc" does not find "Calc.".
const EventFactoryRow* FindEventFactoryRow(const char* name)
{
    // A null name counts as unknown. This also covers CreateEngineEvent, which passes its argument
    // on unchecked.
    if (!name)
        return nullptr;
    int32_t low = 0;
    // The indices are signed because high can drop to -1: a name that sorts before "Calc." probes
    // 38, 18, 8, 3, 1 and 0, and the loop then ends with high below low. An unsigned index would
    // wrap round to a huge value there.
    int32_t high = kRowCount - 1;
    // For "path" the probes are 38 (PlayAnim), 18 (Hide), 28 (MachConn), 33 (Move), 35 (ParticleB)
    // and 36 (Path), where the comparison gives 0. The loop still runs when low equals high, since
    // one untested row is left then.
    while (low <= high) {
        int32_t middle = (low + high) / 2;
        // The wanted name is the first argument, so a negative order means it sorts before the
        // middle row and the search goes on in the lower half. Swapping the arguments would send
        // it the wrong way.
        int order = CompareNoCase(name, kEventFactoryTable[middle].name);
        if (order == 0)
            return &kEventFactoryTable[middle];
        // The middle row has been ruled out, so both branches step past it. Keeping it in the
        // range would loop for ever once low and high meet.
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return nullptr;
}

// The caller owns the returned event and must delete it. Null has two meanings that the result
// does not tell apart: the name is unknown, or the allocation failed, since the rows use the
// non-throwing new. Apart from the kind id and what its constructor set, the event comes back with
// default data; its keys are read later through ReadProperty.
Event* CreateEngineEvent(const char* name)
{
    const EventFactoryRow* row = FindEventFactoryRow(name);
    if (!row)
        return nullptr;
    // A row without a creation function yields a plain Event, which accepts the common keys and
    // whose Execute does nothing. The rows above all have one, so the fallback serves rows added
    // with a null function.
    Event* event = row->create ? row->create() : new (std::nothrow) Event;
    // Constructors are not given the id, so it is set here. It is what separates kinds that share
    // a class: "Hide" and "Unhide" both make a HideEvent, with ids 14 and 76. Ids run from 1 to 80
    // and fit the byte; 256 would be cut to 0, the value an event has before its id is set.
    if (event)
        event->SetKindId(uint8_t(row->id));
    return event;
}
