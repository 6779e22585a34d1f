/*
 * Turns the bits of "Do" into calls on the global game object and on the target's level. The bits
 * are tested in a fixed order that is not their numeric order: the queue is cleared and filled
 * before any level is unloaded or a queued request is taken. An empty level name has its own
 * meaning in most actions, such as the target's own level or the next queued request. Nothing
 * happens without a target, its level or the game.
 */
#include "Shared/World/Events/Kinds/CameraScreenLevel/LevelEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "App/Input/ActionMapper.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Game/LevelRequest.h"
#include "Shared/World/Events/Script/ScriptFactory.h"

namespace {

#define FIELD(member) int32_t(offsetof(LevelEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Do", PropertyReader::kInt, FIELD(actions), nullptr},
    {"LN", PropertyReader::kString, FIELD(levelName), nullptr},
    {"EN", PropertyReader::kString, FIELD(entryName), nullptr},
    {"F", PropertyReader::kInt, FIELD(flags), nullptr},
    {"Ty", PropertyReader::kInt, FIELD(typeMask), nullptr},
    {"Su", PropertyReader::kInt, FIELD(subMask), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int LevelEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable)) {
        // The name is resolved in place as soon as it is read, so Execute works with the resolved
        // name. The other keys must not trigger this again.
        if (reader.IsKey("LN"))
            ScriptFactory::ResolveLevelName(m_kind.levelName);
        return 1;
    }
    return Event::ReadProperty(reader);
}

namespace {

// Searches for the setup name at each position, so a path in front of it or text after it does not
// matter.
bool NamesInputSetup(const char* levelName)
{
    // Any case: the resolved name keeps the data's letters.
    static const char kSetup[] = "controlsetup.atr";
    const size_t length = sizeof(kSetup) - 1;
    for (const char* p = levelName; *p; ++p) {
        size_t i = 0;
        // Setting bit 0x20 turns ASCII capitals into small letters and leaves the dot as it is.
        // The test of p[i] stops the comparison at the end of the name, before it could read
        // beyond it.
        while (i < length && p[i] && (p[i] | 0x20) == kSetup[i])
            ++i;
        if (i == length)
            return true;
    }
    return false;
}

} // namespace

void LevelEvent::Execute(Actor*, Actor*, Actor* target)
{
    Level* level = target ? target->GetLevel() : nullptr;
    Game* game = g_game;
    if (!level || !game)
        return;
    const Data& k = m_kind;
    const int32_t bits = k.actions;
    // These two values are 0 or 1, taken from the low bits of "F": 3 gives 1 for both, 2 gives
    // only passUpdate.
    const int32_t drawBelow = k.flags & 0x1;
    const int32_t passUpdate = (k.flags >> 1) & 0x1;
    const bool named = !k.levelName.IsEmpty();
    const char* levelName = k.levelName.CStr();

    // Clearing comes first so that one event can empty the queue and then fill it with its own
    // requests.
    if (bits & 0x8)
        game->ClearLevelQueue();
    // The target's own level is queued before the named one when both bits are set.
    if (bits & 0x4)
        game->QueueLevelRequest(level->GetName(), drawBelow, passUpdate);
    if (bits & 0x2)
        game->QueueLevelRequest(named ? levelName : level->GetName(), drawBelow, passUpdate);
    // Both bits unload and then choose what follows; 0x80 takes precedence, so the top level is
    // not unloaded separately.
    if (bits & (0x80 | 0x1)) {
        if (bits & 0x80)
            game->UnloadAllLevels();
        else
            game->UnloadTopLevel();
        if (!named) {
            // Without a name the next level comes from the queue, which may hold a request added
            // by this same event.
            game->TakeQueuedRequest();
        } else if (NamesInputSetup(levelName)) {
            // The input setup is not requested as a level: the devices are configured, if there is
            // a mapper, and play goes on with the queued request.
            if (ActionMapper* mapper = ActionMapper::Get())
                mapper->ConfigureDevices();
            game->TakeQueuedRequest();
        } else {
            game->RequestLevel(levelName, drawBelow, passUpdate, k.entryName.CStr());
        }
    }
    if (bits & 0x10) {
        // Unlike the branch above, this one unloads nothing itself; it hands over a full request,
        // in which the entry name serves as the tag.
        if (named) {
            LevelRequest request;
            request.name = k.levelName;
            request.update = (k.flags & 0x40) ? 0 : 1;
            request.visible = (k.flags & 0x80) ? 0 : 1;
            request.passUpdate = passUpdate;
            request.drawBelow = drawBelow;
            request.placeUnderTop = (k.flags & 0x100) ? 1 : 0;
            request.tag = k.entryName;
            game->SetPendingRequest(request);
        } else {
            game->TakeQueuedRequest();
        }
    }
    if ((bits & 0x20) && named)
        level->CreateSubLevel(levelName);
    if (bits & 0x100) {
        // A name selects another level, which may not be found; without one the target's own level
        // is changed.
        Level* flagged = named ? game->FindLevelByNameReverse(levelName) : level;
        if (flagged) {
            const int32_t f = k.flags;
            // Each flag has a bit to set it and a bit to clear it, and clearing is tested later,
            // so it wins: "F" 0x5 ends with draw-below 0. With neither bit, the flag keeps its
            // value.
            if (f & 0x1)
                flagged->SetDrawBelow(1);
            if (f & 0x2)
                flagged->SetPassUpdate(1);
            if (f & 0x4)
                flagged->SetDrawBelow(0);
            if (f & 0x8)
                flagged->SetPassUpdate(0);
            if (f & 0x10)
                flagged->SetVisible(1);
            if (f & 0x20)
                flagged->SetUpdateEnabled(1);
            if (f & 0x40)
                flagged->SetVisible(0);
            if (f & 0x80)
                flagged->SetUpdateEnabled(0);
        }
    }
    if ((bits & 0x40) && named)
        game->PreloadLevel(levelName);
    if (bits & 0x200) {
        // A name takes precedence over the masks. With no name and both masks 0 nothing is
        // unloaded.
        if (named)
            game->UnloadPreloadedLevel(levelName);
        else if (k.typeMask != 0)
            game->UnloadPreloadedLevelsByType(uint32_t(k.typeMask), uint32_t(k.subMask));
        else if (k.subMask != 0)
            game->UnloadPreloadedLevelsByType(0, uint32_t(k.subMask));
    }
    if (bits & 0x400) {
        // Here too a name beats the masks, but with neither the call is still made, with a null
        // name.
        if (!named && (k.typeMask != 0 || k.subMask != 0))
            game->MarkLevelsForUnload(uint32_t(k.typeMask), uint32_t(k.subMask));
        else
            game->MarkLevelForUnloadByName(named ? levelName : nullptr);
    }
}
