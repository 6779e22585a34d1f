/*
 * Writes diagnostic lines about fired events, actors and levels while the log is switched on. Code
 * that fires a cause holds a CauseScope for that time, so that EventFired can read the cause from
 * a shared variable instead of receiving it as an argument. DumpLevel passes each actor to
 * DumpActor and then writes the level's own line. The names of kinds come from the engine's
 * factory tables first, then from the callbacks that the game registered, and last from a question
 * mark.
 */
#include "Shared/World/Events/Script/ScriptLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "App/Sound/ActorSoundList.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorCounter.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorTimers.h"
#include "Shared/World/Core/Services/ScreenServices.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Game/TimeOfDay.h"
#include "Shared/World/Events/Causes/CauseFactory.h"
#include "Shared/World/Events/Script/Event.h"
#include "Shared/World/Events/Script/EventFactory.h"

namespace {

// -1 unread, then 0 or 1.
int g_on = -1;
// No cause: the firing of a delayed event.
constexpr int32_t kNoCause = -1;
// Shared by CauseScope and EventFired; it equals kNoCause while no scope is alive.
int32_t g_cause = kNoCause;

ScriptLog::KindName g_gameEventName = nullptr;
ScriptLog::KindName g_gameCauseName = nullptr;

// The table's ids are compared by their low byte only, because the caller passes the kind as a
// single byte. The engine's table is searched first, so its name wins over the game's for the same
// id.
const char* EventName(uint8_t id)
{
    int32_t count = 0;
    const EventFactoryRow* rows = GetEventFactoryTable(&count);
    for (int32_t i = 0; i < count; ++i) {
        if ((rows[i].id & 0xFF) == id)
            return rows[i].name;
    }
    const char* name = g_gameEventName ? g_gameEventName(id) : nullptr;
    return name ? name : "?";
}

const char* CauseName(int32_t id)
{
    int32_t count = 0;
    const CauseFactoryRow* rows = GetCauseFactoryTable(&count);
    for (int32_t i = 0; i < count; ++i) {
        if (rows[i].id == id)
            return rows[i].name;
    }
    const char* name = g_gameCauseName ? g_gameCauseName(id) : nullptr;
    return name ? name : "?";
}

// The game's update counter is preferred; the level's frame count serves only without a game, and
// with neither the line shows frame 0.
uint32_t Frame(Level* level)
{
    if (g_game)
        return g_game->GetUpdateCounter();
    return level ? uint32_t(level->frameCount) : 0;
}

} // namespace

bool ScriptLog::IsOn()
{
    // A SetOn call before the first query makes g_on non-negative, so the environment is then not
    // consulted at all.
    if (g_on < 0) {
        const char* text = std::getenv("KAVAN4_SCRIPT_LOG");
        g_on = text && std::strcmp(text, "1") == 0 ? 1 : 0;
    }
    return g_on != 0;
}

void ScriptLog::SetOn(bool on)
{
    g_on = on ? 1 : 0;
}

void ScriptLog::SetGameKindNames(KindName eventName, KindName causeName)
{
    g_gameEventName = eventName;
    g_gameCauseName = causeName;
}

// The previous cause is saved before the body overwrites it. With cause 9 fired inside cause 5,
// the inner scope saves 5 and puts it back at its end, and the outer one then restores kNoCause.
// Scopes must therefore end in the reverse order of their creation, as local variables do.
ScriptLog::CauseScope::CauseScope(int32_t causeId) : m_previous(g_cause)
{
    g_cause = causeId;
}

ScriptLog::CauseScope::~CauseScope()
{
    g_cause = m_previous;
}

int32_t ScriptLog::CurrentCause()
{
    return g_cause;
}

// The result may point into the actor's name or into the caller's buffer, so it is valid only as
// long as both are. A line that names two actors needs two buffers, or the second number would
// overwrite the first.
const char* ScriptLog::NameOf(Actor* actor, char* buffer, int32_t size)
{
    if (!actor)
        return "-";
    if (!actor->name.IsEmpty())
        return actor->name.CStr();
    // The longest 32-bit number gives 12 characters with its sign and the #, which fits the
    // 16-byte buffers used here.
    std::snprintf(buffer, size_t(size), "#%d", int(actor->id));
    return buffer;
}

void ScriptLog::EventFired(const Event& event, Actor* owner, Actor* target)
{
    if (!IsOn())
        return;
    char ownerBuffer[16];
    char targetBuffer[16];
    // A cause name too long for this buffer is cut by snprintf, not written past the end.
    char cause[48];
    if (g_cause == kNoCause)
        std::snprintf(cause, sizeof cause, "timer");
    else
        std::snprintf(cause, sizeof cause, "%s (%d)", CauseName(g_cause), int(g_cause));
    // The owner's level is preferred; the target's is used only when there is no owner. It matters
    // just for the frame number, and Frame accepts null.
    Level* level = owner ? owner->level : (target ? target->level : nullptr);
    LogPrintf("Script: frame %u event %s (%d) cause %s owner %s target %s\n", Frame(level),
              EventName(event.GetKindId()), int(event.GetKindId()), cause,
              NameOf(owner, ownerBuffer, sizeof ownerBuffer), NameOf(target, targetBuffer, sizeof targetBuffer));
}

void ScriptLog::DumpActor(Actor* actor)
{
    if (!IsOn() || !actor)
        return;
    char buffer[16];
    std::string counters;
    // Both the extras and their counter list are optional; an actor lacking either is logged with
    // empty brackets.
    if (actor->extras && actor->extras->counters) {
        for (const ActorCounter& counter : *actor->extras->counters) {
            char one[24];
            std::snprintf(one, sizeof one, "%s%d%s", counters.empty() ? "" : ",", int(counter.value),
                          counter.locked ? "L" : "");
            counters += one;
        }
    }
    // An actor without timers logs 0 for both values, so the line does not tell a missing timer
    // from one that stands at 0.
    const float timer = actor->timers ? actor->timers->timer : 0.0f;
    const float hidden = actor->timers ? actor->timers->inactiveTime : 0.0f;
    char fingerBuffer[16];
    Vec3 angles;
    actor->CopyEulerAngles(angles);
    const Vec3& velocity = actor->GetVelocity();
    LogPrintf("Script: actor %s on %d visible %d collidable %d alive %d hidden %g flags 0x%x mode '%s' "
              "position %g %g %g counters [%s] timer %g finger %s yaw %g velocity %g %g %g\n",
              NameOf(actor, buffer, sizeof buffer), int(actor->on), actor->IsVisible() ? 1 : 0,
              (actor->stateFlags & Actor::kStateCollides) ? 1 : 0, int(actor->alive), double(hidden),
              unsigned(actor->a_fl), actor->GetModeName(), double(actor->position.x), double(actor->position.y),
              double(actor->position.z), counters.c_str(), double(timer),
              NameOf(actor->GetFinger(), fingerBuffer, sizeof fingerBuffer), double(angles.y), double(velocity.x),
              double(velocity.y), double(velocity.z));
    // Sound entries as sound/key/state, and what a widget shows.
    if (actor->sounds && !actor->sounds->IsEmpty()) {
        std::string entries;
        for (size_t i = 0; i < actor->sounds->Count(); ++i) {
            const ActorSoundEntry& entry = actor->sounds->EntryAt(i);
            char one[40];
            // At most 36 characters: a comma, three numbers of up to 11 characters and two
            // slashes. The comma is left out before the first entry.
            std::snprintf(one, sizeof one, "%s%d/%d/%d", entries.empty() ? "" : ",", int(entry.reference.soundId),
                          int(entry.key), int(entry.state));
            entries += one;
        }
        LogPrintf("Script: sounds %s [%s]\n", NameOf(actor, buffer, sizeof buffer), entries.c_str());
    }
    // The widget line needs the screen services, so it is left out when there are none.
    ScreenServices* screen = Screen();
    if (screen && screen->IsWidget(actor)) {
        Level* level = actor->GetLevel();
        LogPrintf("Script: widget %s text '%s' items %d focusable %d focus %d\n", NameOf(actor, buffer, sizeof buffer),
                  screen->GetWidgetText(actor), int(screen->GetWidgetTextItemCount(actor)),
                  screen->IsWidgetFocusable(actor) ? 1 : 0, level && level->GetFocus(0) == actor ? 1 : 0);
    }
}

void ScriptLog::DumpLevel(Level* level, const char* when)
{
    if (!IsOn() || !level)
        return;
    level->ForEachActor([](Actor* actor) { DumpActor(actor); });
    std::string variables;
    // Starts at 1 because M1 is element 1; element 0 is not one of the named variables.
    for (int32_t i = 1; i < kLevelExpressionVariables; ++i) {
        char one[32];
        std::snprintf(one, sizeof one, "%s%g", i > 1 ? "," : "", double(level->expressionVariables[i]));
        variables += one;
    }
    // The text stays "none" for a level without a time of day.
    char clock[64] = "none";
    if (const TimeOfDay* day = level->timeOfDay)
        std::snprintf(clock, sizeof clock, "day %d %02d:%02d:%05.2f", int(day->days), int(day->hours),
                      int(day->minutes), double(day->seconds));
    LogPrintf("Script: level %s %s M [%s] clock %s time %g warp %g actor-factor %g clock-factor %g\n", level->GetName(),
              when, variables.c_str(), clock, double(level->time), double(level->slowMotionTime),
              double(level->scaleB), double(level->scaleA));
}
