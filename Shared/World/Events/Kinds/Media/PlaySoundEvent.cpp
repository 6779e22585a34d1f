/*
 * Starts, stops and adjusts sounds on one of three lists: the target's or particle's own (0), the
 * level's (1) or the global one (2). Execute and ExecuteAtPoint first handle the action bits for
 * whole lists, 0x100 to 0x800, then choose the list and, if bit 0 is set, create an entry,
 * position it and set its range. OperateEntry comes last and starts the sound only after its
 * settings are applied. An early return on the way therefore leaves a created entry without that
 * start.
 */
#include "Shared/World/Events/Kinds/Media/PlaySoundEvent.h"

#include <cstddef>

#include "App/Sound/ActorSoundList.h"
#include "App/Sound/SoundSystem.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/Matrix.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/GroundContact.h"
#include "Shared/World/Events/Script/ScriptFactory.h"

namespace {

#define FIELD(member) int32_t(offsetof(PlaySoundEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"F", PropertyReader::kInt, FIELD(placement), nullptr},
    {"A", PropertyReader::kInt, FIELD(actions), nullptr},
    {"SC", PropertyReader::kInt, FIELD(key), nullptr},
    {"LG", PropertyReader::kInt, FIELD(list), nullptr},
    {"FI", PropertyReader::kFloat, FIELD(fadeIn), nullptr},
    {"FO", PropertyReader::kFloat, FIELD(fadeOut), nullptr},
    {"VV", PropertyReader::kFloat, FIELD(volume), nullptr},
    {"PiP", PropertyReader::kFloat, FIELD(pitch), nullptr},
    {"PaP", PropertyReader::kFloat, FIELD(pan), nullptr},
    {"VT", PropertyReader::kInt, FIELD(volumeRelative), nullptr},
    {"PiT", PropertyReader::kInt, FIELD(pitchRelative), nullptr},
    {"PaT", PropertyReader::kInt, FIELD(panRelative), nullptr},
    {"HPN", PropertyReader::kString, FIELD(hotPoint), nullptr},
    {"OX", PropertyReader::kFloat, FIELD(offsetX), nullptr},
    {"OY", PropertyReader::kFloat, FIELD(offsetY), nullptr},
    {"OZ", PropertyReader::kFloat, FIELD(offsetZ), nullptr},
    {"DV", PropertyReader::kInt, FIELD(distance), nullptr},
    {"SoundFile", PropertyReader::kString, FIELD(sound), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int PlaySoundEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable)) {
        // Makes an explicit 0 the same as leaving the key out, since the default is -1 too.
        if (reader.IsKey("FO") && m_kind.fadeOut == 0.0f)
            m_kind.fadeOut = -1.0f;
        // Parses the text once here, so that running the event can work with m_sound.
        if (reader.IsKey("SoundFile"))
            m_sound.Parse(m_kind.sound.CStr());
        // 0 asks for the default distance and a negative value stands for a real 0. The key check
        // matters: without it, reading a later key would take that stored 0 for a request for the
        // default.
        if (reader.IsKey("DV")) {
            if (m_kind.distance == 0)
                m_kind.distance = ScriptFactory::DefaultSoundDistance();
            else if (m_kind.distance < 0)
                m_kind.distance = 0;
        }
        return 1;
    }
    return Event::ReadProperty(reader);
}

namespace {

ActorSoundList* GlobalList()
{
    SoundSystem* system = SoundSystem::Current();
    return system ? system->GameSounds() : nullptr;
}

// Creates the level's list on first use and stores it in the level. Returns null without a level
// or when the nothrow allocation fails, so callers must check.
ActorSoundList* LevelList(Level* level)
{
    if (level && !level->soundList)
        level->soundList = new (std::nothrow) ActorSoundList;
    return level ? level->soundList : nullptr;
}

} // namespace

void PlaySoundEvent::OperateEntry(ActorSoundList* list) const
{
    if (!list)
        return;
    const int32_t a = m_kind.actions;
    // The list calls take the key as 8 bits, so only -128 to 127 arrive unchanged.
    const int8_t key = int8_t(m_kind.key);
    // Key 0 means no key; entries are then looked up by sound reference.
    const bool byKey = m_kind.key != 0;
    // At most one of these four runs, the lowest set bit winning: 0x6 stops the entry and does not
    // pause it.
    if (a & 0x2)
        byKey ? list->StopByKey(key, m_kind.fadeOut) : list->StopByRef(m_sound, m_kind.fadeOut);
    else if (a & 0x4)
        byKey ? list->PauseByKey(key) : list->PauseByRef(m_sound);
    else if (a & 0x8)
        byKey ? list->ResumeByKey(key) : list->ResumeByRef(m_sound);
    else if (a & 0x10)
        byKey ? list->StopAndEraseByKey(key, m_kind.fadeOut) : list->StopAndEraseByRef(m_sound, m_kind.fadeOut);
    // The three settings do not exclude each other or the choice above: 0x61 sets the volume, then
    // the pitch, then starts the entry.
    if (a & 0x20) {
        const int32_t mode = m_kind.volumeRelative ? 1 : 0;
        byKey ? list->SetVolumeByKey(key, m_kind.volume, mode, 0.0f)
              : list->SetVolumeByRef(m_sound, m_kind.volume, mode, 0.0f);
    }
    if (a & 0x80) {
        const int32_t mode = m_kind.panRelative ? 1 : 0;
        byKey ? list->SetPanByKey(key, m_kind.pan, mode, 0.0f) : list->SetPanByRef(m_sound, m_kind.pan, mode, 0.0f);
    }
    if (a & 0x40) {
        const int32_t mode = m_kind.pitchRelative ? 1 : 0;
        byKey ? list->SetPitchByKey(key, m_kind.pitch, mode, 0.0f)
              : list->SetPitchByRef(m_sound, m_kind.pitch, mode, 0.0f);
    }
    // Comes after the stop and the settings, so 0x3 stops the entry and then starts it again with
    // 0x20 to 0x80 already applied.
    if (a & 0x1)
        byKey ? list->StartByKey(key) : list->StartByRef(m_sound);
}

void PlaySoundEvent::SetRange(ActorSoundList* list) const
{
    // The radius is passed as 16 bits, so distances above 32767 do not fit.
    const int16_t radius = int16_t(m_kind.distance);
    const uint8_t restart = (m_kind.placement & 0x8) ? 1 : 0;
    if (m_kind.key != 0)
        list->SetRangeByKey(int8_t(m_kind.key), radius, restart);
    else
        list->SetRangeByRef(m_sound, radius, restart);
}

bool PlaySoundEvent::PlaceAtContact(ActorSoundList* list, SoundVoice* voice, Level* level,
                                    const Vec3& ownerPosition) const
{
    // True here means that no contact was asked for and the caller may go on; false makes it leave
    // before OperateEntry.
    if (!(m_kind.placement & 0x3))
        return true;
    ContactRecord* contact = level ? level->GetCurrentContact() : nullptr;
    if (!contact)
        return false;
    // Offsets are relative to the owner: a contact at x 12 with the owner at x 10 gives 2.
    if (m_kind.placement & 0x1)
        list->SetOffsetByVoice(voice, contact->m_hit.point - ownerPosition);
    if (m_kind.placement & 0x2)
        list->SetSwitchByVoice(voice, uint32_t(contact->m_surface));
    return true;
}

void PlaySoundEvent::Execute(Actor*, Actor*, Actor* target)
{
    if (m_kind.actions == 0 || !target || !ActorSoundList::IsEnabled())
        return;
    SoundSystem* system = SoundSystem::Current();
    // At most one of these four bits acts, the lowest first, and the run then goes on: 0x101
    // suspends the target's sounds and still makes a new entry.
    if (m_kind.actions & 0x100) {
        if (target->sounds)
            target->sounds->Suspend();
    } else if (m_kind.actions & 0x200) {
        if (target->sounds)
            target->sounds->ClearSuspended();
    } else if (m_kind.actions & 0x400) {
        if (system)
            system->PauseAll();
    } else if (m_kind.actions & 0x800) {
        if (system)
            system->ResumeAll();
    }
    Level* level = target->GetLevel();
    ActorSoundList* list = nullptr;
    if (m_kind.list == 0) {
        if (m_kind.actions & 0x1) {
            // The entry is made before the actor is asked: a refusal leaves it unstarted.
            SoundVoice* voice = target->PlaySound(m_sound, m_kind.key);
            if (!target->AllowsSound(m_sound.pairCount))
                return;
            list = target->sounds;
            if (!list || !voice)
                return;
            list->SetPositionByVoice(voice, target->position);
            SetRange(list);
            if (!PlaceAtContact(list, voice, level, target->position))
                return;
            GroundContact* own = target->GetGroundContact();
            // Coming after PlaceAtContact, this overwrites an offset and switch taken from the
            // level's contact. A missing ground contact is just skipped, whereas a missing level
            // contact ends the run.
            if ((m_kind.placement & 0x4) && own && own->hasContact) {
                list->SetOffsetByVoice(voice, own->point - target->position);
                list->SetSwitchByVoice(voice, uint32_t(own->surface));
            }
            const int32_t hotPoint =
                !m_kind.hotPoint.IsEmpty() && target->GetType() ? target->GetType()->FindHotPoint(m_kind.hotPoint.CStr())
                                                                : -1;
            if (hotPoint >= 0) {
                Matrix m;
                target->GetHotPointMatrix(hotPoint, m);
                // Row 3 of the matrix holds the hot point's position, which replaces the target's
                // position set above.
                list->SetPositionByVoice(voice, Vec3{m.m[3][0], m.m[3][1], m.m[3][2]});
                // The hot point's index is stored as the entry's flags, by key or by reference
                // like the range.
                if (m_kind.key != 0)
                    list->SetFlagsByKey(int8_t(m_kind.key), int16_t(hotPoint));
                else
                    list->SetFlagsByRef(m_sound, int16_t(hotPoint));
            } else if (m_kind.hotPoint.IsEmpty() && !(m_kind.placement & 0x5)) {
                // Fixed offsets apply only without a hot point name and without placement bits 0
                // and 2, whose offsets they would overwrite. A name that is set but not found gets
                // no fixed offset either.
                list->SetOffsetByVoice(voice, Vec3{m_kind.offsetX, m_kind.offsetY, m_kind.offsetZ});
            }
        }
        // Also reached without bit 0, for example with 0x2 to stop a running sound; OperateEntry
        // itself handles a null list.
        OperateEntry(target->sounds);
        return;
    }
    if (m_kind.list != 1 && m_kind.list != 2)
        return;
    list = m_kind.list == 1 ? LevelList(level) : GlobalList();
    if (!list)
        return;
    if (m_kind.actions & 0x1) {
        // For these lists the entry is made on the list directly, and the hot point and fixed
        // offsets are not used.
        SoundVoice* voice = list->Play(m_sound, int8_t(m_kind.key), true);
        if (!target->AllowsSound(m_sound.pairCount) || !voice)
            return;
        list->SetPositionByVoice(voice, target->position);
        SetRange(list);
        if (!PlaceAtContact(list, voice, level, target->position))
            return;
        GroundContact* own = target->GetGroundContact();
        if ((m_kind.placement & 0x4) && own && own->hasContact) {
            list->SetOffsetByVoice(voice, own->point - target->position);
            list->SetSwitchByVoice(voice, uint32_t(own->surface));
        }
    }
    OperateEntry(list);
}

void PlaySoundEvent::ExecuteAtPoint(Particle* context)
{
    ParticleServices* particles = Particles();
    if (m_kind.actions == 0 || !context || !particles || !ActorSoundList::IsEnabled())
        return;
    // The particle takes the target's place: its level, sound list and position all come from the
    // particle services.
    Level* world = particles->GetLevel(context);
    ActorSoundList* own = particles->GetSoundList(context);
    if (m_kind.actions & 0x100) {
        if (own)
            own->Suspend();
    } else if (m_kind.actions & 0x200) {
        if (own)
            own->ClearSuspended();
    } else if (m_kind.actions & 0x400) {
        // Acts on the particle's level, whereas the same bit in Execute pauses the whole sound
        // system.
        if (world)
            world->SuspendSounds();
    } else if (m_kind.actions & 0x800) {
        if (world)
            world->ResumeSounds();
    }
    // A list value other than 0, 1 or 2 gives null and ends the run.
    ActorSoundList* list = m_kind.list == 0 ? own : m_kind.list == 1 ? LevelList(world) : m_kind.list == 2 ? GlobalList()
                                                                                                          : nullptr;
    if (!list)
        return;
    if (m_kind.actions & 0x1) {
        SoundVoice* voice = list->Play(m_sound, int8_t(m_kind.key), true);
        if (!voice)
            return;
        const Vec3 position = particles->GetPosition(context);
        list->SetPositionByVoice(voice, position);
        SetRange(list);
        if (!PlaceAtContact(list, voice, world, position))
            return;
        // Fixed offsets are for the particle's own list only, and are left out when bit 0 has
        // already set the offset from a contact.
        if (m_kind.list == 0 && !(m_kind.placement & 0x1))
            list->SetOffsetByVoice(voice, Vec3{m_kind.offsetX, m_kind.offsetY, m_kind.offsetZ});
    }
    OperateEntry(list);
}
