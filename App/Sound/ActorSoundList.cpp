/*
 * Keeps a list of sounds, each an entry that owns one voice of the sound API, and looks them up by
 * sound id, by key or by voice. Play makes an entry but does not start it; the start methods do
 * that, and from then on a regular update pass has to run to move the voice, notice its end and
 * handle its range. The entry's state steers the passes: playing entries are watched, waiting ones
 * are started again once in range, made and finished ones are left alone. An erased entry's voice
 * is stopped and released with it. All lists share one world pointer, which may be null and
 * supplies levels, listeners and actor positions.
 */
#include "App/Sound/ActorSoundList.h"

#include "App/Sound/ActorSoundWorld.h"
#include "App/Sound/SoundApi.h"
#include "App/Sound/SampleHeader.h"
#include "App/Sound/SoundSystem.h"

namespace {

// Shared by every list and not owned here. Each use checks for null and falls back, for example to
// no level or to an unchanged position.
ActorSoundWorld* g_world = nullptr;

float Clamp(float value, float low, float high)
{
    return value < low ? low : value > high ? high : value;
}

float Abs(float x)
{
    return x < 0.0f ? -x : x;
}

// The number of bits a value needs (0 for 0).
int32_t BitLength(uint32_t value)
{
    int32_t bits = 0;
    for (; value; value >>= 1)
        ++bits;
    return bits;
}

// Tells whether the voice's sample asks for its entry to be erased at the end. When the query
// fails the answer is false, so the entry is kept.
bool SampleErasesWhenDone(SoundVoice* voice)
{
    SoundVoiceInfo info{};
    return SoundApiGetVoiceInfo(voice, &info) == 0 && (info.flags & kSampleEraseWhenDone) != 0;
}

void SetPart(SoundVoice* voice, int32_t part, const Vec3& v)
{
    const float data[3] = {v.x, v.y, v.z};
    SoundApiSetVoice3D(voice, part, data);
}

} // namespace

ActorSoundList::~ActorSoundList()
{
    Clear();
}

void ActorSoundList::SetWorld(ActorSoundWorld* world)
{
    g_world = world;
}

ActorSoundWorld* ActorSoundList::World()
{
    return g_world;
}

// False also when no sound system exists, so code that has passed this check can use
// SoundSystem::Current() without a null test.
bool ActorSoundList::IsEnabled()
{
    SoundSystem* system = SoundSystem::Current();
    return system && system->IsEnabled();
}

// ---------------------------------------------------------------------------
// Lookups

ActorSoundEntry* ActorSoundList::FindByRef(const SoundRef& reference)
{
    // Only the sound id is compared, not position or switches. If several entries play the same
    // sound the first in the list is found, even one that was added under a key.
    for (ActorSoundEntry& entry : m_entries)
        if (entry.reference.soundId == reference.soundId)
            return &entry;
    return nullptr;
}

ActorSoundEntry* ActorSoundList::FindByKey(int8_t key)
{
    for (ActorSoundEntry& entry : m_entries)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

ActorSoundEntry* ActorSoundList::FindByVoice(const SoundVoice* voice)
{
    for (ActorSoundEntry& entry : m_entries)
        if (entry.voice == voice)
            return &entry;
    return nullptr;
}

// A key other than 0 decides alone: if no entry has it the result is null, even when the same
// sound is in the list. Key 0 means no key and searches by sound id.
ActorSoundEntry* ActorSoundList::Find(const SoundRef& reference, int8_t key)
{
    return key != 0 ? FindByKey(key) : FindByRef(reference);
}

void ActorSoundList::Erase(ActorSoundEntry* entry, float fadeSeconds)
{
    // The voice is saved first because removing the element ends the life of what the pointer
    // refers to. Afterwards the pointer, and any other into the list, must not be used; a loop
    // should look at the same index again.
    SoundVoice* voice = entry->voice;
    m_entries.Erase(size_t(entry - m_entries.Begin()), 1);
    SoundApiStopVoice(voice, fadeSeconds);
    SoundApiReleaseVoice(voice);
}

// ---------------------------------------------------------------------------
// Playing

SoundVoice* ActorSoundList::Play(const SoundRef& reference, int8_t key, bool reuse)
{
    if (!IsEnabled())
        return nullptr;
    // Key 0 finds an entry by sound id, so playing a streamed sound without a key can replace an
    // entry that has one.
    ActorSoundEntry* entry = Find(reference, key);
    if (entry) {
        SoundVoiceInfo info{};
        if (SoundApiGetVoiceInfo(entry->voice, &info) == 0 && info.kind == kSoundStream) {
            // One voice of a streamed sample at a time: the old one goes first.
            Erase(entry, -1.0f);
            if (key == 0)
                return AddEntry(reference, 0, reuse);
            // The erase made the old pointer stale, so the key is looked up again; the result is
            // null unless a second entry has the same key.
            entry = FindByKey(key);
        }
    }
    // A key names one sound at a time, so what it held before is stopped and removed. Without a
    // key the old entry stays, and AddEntry either returns its voice or adds a second entry,
    // depending on the reuse flag.
    if (key != 0 && entry)
        Erase(entry, 0.0f);
    return AddEntry(reference, key, reuse);
}

SoundVoice* ActorSoundList::AddEntry(const SoundRef& reference, int8_t key, bool reuse)
{
    if (!IsEnabled() || reference.soundId == -1)
        return nullptr;
    // With the reuse flag an existing entry is returned as it is: its switches, position and state
    // are not renewed from the new reference.
    if (ActorSoundEntry* found = Find(reference, key); found && reuse)
        return found->voice;
    ActorSoundEntry entry{};
    entry.offset = Vec3{0.0f, 0.0f, 0.0f};
    entry.hotPoint = -1;
    entry.radius = kDefaultRadius;
    entry.key = key;
    entry.state = kSoundEntryMade;
    entry.restart = 0;
    entry.reference.Copy(reference);
    // The voice is made before anything enters the list, so a failure leaves no entry behind.
    SoundVoice* voice = SoundSystem::Current()->CreateVoice(reference.soundId);
    if (!voice)
        return nullptr;
    // The switches are set before the voice is handed out, so they are in place when it is first
    // started. The second bound keeps a too large pair count inside the array.
    for (int32_t i = 0; i < reference.pairCount && i < SoundRef::kMaxPairs; ++i)
        SoundApiSetVoiceSwitch(voice, reference.pairs[i].id, reference.pairs[i].value);
    entry.voice = voice;
    m_entries.PushBack(entry);
    SoundVoiceInfo info{};
    // Sounds of group 2 get their variant from the world, or 1 without a world. This comes after
    // the reference's own pairs and so overrides a pair with id 2.
    if (SoundApiGetVoiceInfo(voice, &info) == 0 && info.group == 2)
        SoundApiSetVoiceSwitch(voice, 2, g_world ? g_world->SoundVariant() : 1);
    return voice;
}

// True means the request was accepted, not that the sound is heard: an entry out of range, or one
// started while the list is suspended, also returns true.
bool ActorSoundList::StartEntry(ActorSoundEntry& entry)
{
    if (!IsEnabled())
        return false;
    if (!m_suspended) {
        Level* level = g_world ? g_world->CurrentLevel() : nullptr;
        if (IsInRange(entry, level)) {
            SoundApiPlayVoice(entry.voice, kAnyChannel);
            entry.state = kSoundEntryPlaying;
        } else {
            // Without the restart flag the next pass reports it finished.
            entry.state = entry.restart ? kSoundEntryWaiting : kSoundEntryPlaying;
        }
    } else if (entry.restart) {
        // While suspended nothing is played. An entry with the restart flag is marked waiting so
        // that a later pass can start it; without the flag its state stays as it was and the
        // request is dropped.
        entry.state = kSoundEntryWaiting;
    }
    return true;
}

bool ActorSoundList::StartByRef(const SoundRef& reference)
{
    ActorSoundEntry* entry = FindByRef(reference);
    return entry && StartEntry(*entry);
}

bool ActorSoundList::StartByKey(int8_t key)
{
    ActorSoundEntry* entry = FindByKey(key);
    return entry && StartEntry(*entry);
}

bool ActorSoundList::StopByRef(const SoundRef& reference, float fadeSeconds)
{
    ActorSoundEntry* entry = FindByRef(reference);
    if (!entry)
        return false;
    // The state is not changed here, so an entry that was playing stays so until a pass finds its
    // voice idle and handles that as a normal end, including the sound cause for its key.
    SoundApiStopVoice(entry->voice, fadeSeconds);
    return true;
}

bool ActorSoundList::StopByKey(int8_t key, float fadeSeconds)
{
    ActorSoundEntry* entry = FindByKey(key);
    if (!entry)
        return false;
    SoundApiStopVoice(entry->voice, fadeSeconds);
    return true;
}

bool ActorSoundList::PauseByRef(const SoundRef& reference)
{
    ActorSoundEntry* entry = FindByRef(reference);
    if (!entry)
        return false;
    SoundApiPauseVoice(entry->voice);
    return true;
}

bool ActorSoundList::PauseByKey(int8_t key)
{
    ActorSoundEntry* entry = FindByKey(key);
    if (!entry)
        return false;
    SoundApiPauseVoice(entry->voice);
    return true;
}

bool ActorSoundList::ResumeByRef(const SoundRef& reference)
{
    ActorSoundEntry* entry = FindByRef(reference);
    if (!entry)
        return false;
    SoundApiResumeVoice(entry->voice);
    return true;
}

bool ActorSoundList::ResumeByKey(int8_t key)
{
    ActorSoundEntry* entry = FindByKey(key);
    if (!entry)
        return false;
    SoundApiResumeVoice(entry->voice);
    return true;
}

// ---------------------------------------------------------------------------
// Parameters

bool ActorSoundList::SetVolume(ActorSoundEntry* entry, float value, int32_t mode, float rampSeconds)
{
    // The lookups pass their result straight in, so a null entry is an ordinary case and means
    // that no sound matched.
    if (!IsEnabled() || !entry)
        return false;
    float result;
    // Mode 1 changes the volume relative to the voice's present value: 0.5 with a value of 0.25
    // gives 0.75. Any other mode sets the value itself.
    if (mode == 1) {
        float current = 0.0f;
        SoundApiGetVoiceParam(entry->voice, kParamVolume, &current);
        result = Clamp(current + value, -1.0f, 1.0f);
    } else {
        result = Clamp(value, 0.0f, 1.0f);
    }
    SoundApiSetVoiceParam(entry->voice, kParamVolume, result, rampSeconds);
    return true;
}

bool ActorSoundList::SetPan(ActorSoundEntry* entry, float value, int32_t mode, float rampSeconds)
{
    if (!IsEnabled() || !entry)
        return false;
    // Outside mode 1 this stays 0, so the same sum serves as an absolute setting. In mode 1 a pan
    // of 0.75 plus 0.5 is limited to 1.
    float current = 0.0f;
    if (mode == 1)
        SoundApiGetVoiceParam(entry->voice, kParamPan, &current);
    SoundApiSetVoiceParam(entry->voice, kParamPan, Clamp(current + value, -1.0f, 1.0f), rampSeconds);
    return true;
}

bool ActorSoundList::SetPitch(ActorSoundEntry* entry, float value, int32_t mode, float rampSeconds)
{
    if (!entry)
        return false;
    float current = 0.0f;
    if (mode == 1)
        SoundApiGetVoiceParam(entry->voice, kParamPitch, &current);
    // The same scheme as for pan with wider limits: a pitch of 4000 raised by 1200 in mode 1 ends
    // at 4800.
    SoundApiSetVoiceParam(entry->voice, kParamPitch, Clamp(current + value, -4800.0f, 4800.0f), rampSeconds);
    return true;
}

bool ActorSoundList::SetVolumeByRef(const SoundRef& reference, float value, int32_t mode, float rampSeconds)
{
    return SetVolume(FindByRef(reference), value, mode, rampSeconds);
}

bool ActorSoundList::SetVolumeByKey(int8_t key, float value, int32_t mode, float rampSeconds)
{
    return SetVolume(FindByKey(key), value, mode, rampSeconds);
}

bool ActorSoundList::SetPanByRef(const SoundRef& reference, float value, int32_t mode, float rampSeconds)
{
    return SetPan(FindByRef(reference), value, mode, rampSeconds);
}

bool ActorSoundList::SetPanByKey(int8_t key, float value, int32_t mode, float rampSeconds)
{
    return SetPan(FindByKey(key), value, mode, rampSeconds);
}

bool ActorSoundList::SetPitchByRef(const SoundRef& reference, float value, int32_t mode, float rampSeconds)
{
    return SetPitch(FindByRef(reference), value, mode, rampSeconds);
}

bool ActorSoundList::SetPitchByKey(int8_t key, float value, int32_t mode, float rampSeconds)
{
    return SetPitch(FindByKey(key), value, mode, rampSeconds);
}

float ActorSoundList::GetVolumeByKey(int8_t key)
{
    ActorSoundEntry* entry = FindByKey(key);
    float value = 0.0f;
    // A missing entry and a failed query both give 0, which a caller cannot tell from a volume
    // that really is 0.
    if (!entry || SoundApiGetVoiceParam(entry->voice, kParamVolume, &value) != 0)
        return 0.0f;
    return value;
}

float ActorSoundList::GetPitchByKey(int8_t key)
{
    ActorSoundEntry* entry = FindByKey(key);
    float value = 0.0f;
    if (!entry || SoundApiGetVoiceParam(entry->voice, kParamPitch, &value) != 0)
        return 0.0f;
    return value;
}

// Each 16-bit half of the value picks one switch setting by its highest set bit, plus one; lower
// bits have no effect. 0x00040001 gives 2 for the low half and 4 for the high half. An empty half
// gives 1, so settings run from 1 to 17.
void ActorSoundList::SetSwitch(ActorSoundEntry& entry, uint32_t value)
{
    int32_t first = 1;
    int32_t second = 1;
    if (value != 0) {
        first = BitLength(value & 0xFFFFu) + 1;
        second = BitLength(value >> 16) + 1;
    }
    SoundApiSetVoiceSwitch(entry.voice, entry.reference.pairs[0].id, first);
    SoundApiSetVoiceSwitch(entry.voice, entry.reference.pairs[1].id, second);
}

bool ActorSoundList::SetSwitchByVoice(SoundVoice* voice, uint32_t value)
{
    ActorSoundEntry* entry = FindByVoice(voice);
    if (!entry)
        return false;
    SetSwitch(*entry, value);
    return true;
}

bool ActorSoundList::SetSwitchByRef(const SoundRef& reference, uint32_t value)
{
    ActorSoundEntry* entry = FindByRef(reference);
    if (!entry || !IsEnabled())
        return false;
    SetSwitch(*entry, value);
    return true;
}

bool ActorSoundList::SetSwitchByKey(int8_t key, uint32_t value)
{
    ActorSoundEntry* entry = FindByKey(key);
    if (!entry || !IsEnabled())
        return false;
    SetSwitch(*entry, value);
    return true;
}

bool ActorSoundList::SetFlagsByRef(const SoundRef& reference, int16_t hotPoint)
{
    ActorSoundEntry* entry = FindByRef(reference);
    if (!entry)
        return false;
    // A hot point of 0 or more makes the actor pass place the sound there instead of at the
    // actor's position plus offset; a negative one, the default, switches back.
    entry->hotPoint = hotPoint;
    return true;
}

bool ActorSoundList::SetFlagsByKey(int8_t key, int16_t hotPoint)
{
    ActorSoundEntry* entry = FindByKey(key);
    if (!entry)
        return false;
    entry->hotPoint = hotPoint;
    return true;
}

bool ActorSoundList::SetOffset(ActorSoundEntry* entry, const Vec3& offset)
{
    if (!entry)
        return false;
    // The stored offset is what the actor and particle passes add when they place the voice. The
    // lines below also shift the voice at once, without waiting for a pass.
    entry->offset = offset;
    float at[3] = {};
    if (SoundApiGetVoice3D(entry->voice, k3DPosition, at) == 0) {
        at[0] += offset.x;
        at[1] += offset.y;
        at[2] += offset.z;
        SoundApiSetVoice3D(entry->voice, k3DPosition, at);
    }
    return true;
}

bool ActorSoundList::SetOffsetByVoice(SoundVoice* voice, const Vec3& offset)
{
    return IsEnabled() && SetOffset(FindByVoice(voice), offset);
}

bool ActorSoundList::SetOffsetByRef(const SoundRef& reference, const Vec3& offset)
{
    return IsEnabled() && SetOffset(FindByRef(reference), offset);
}

bool ActorSoundList::SetOffsetByKey(int8_t key, const Vec3& offset)
{
    return SetOffset(FindByKey(key), offset);
}

bool ActorSoundList::SetPosition(ActorSoundEntry* entry, const Vec3& position)
{
    if (!entry)
        return false;
    // Stored as well as sent to the voice, because the game and level passes place from this
    // position when there are several listeners, and the range check falls back on it.
    entry->reference.position = position;
    SetPart(entry->voice, k3DPosition, position);
    return true;
}

bool ActorSoundList::SetPositionByVoice(SoundVoice* voice, const Vec3& position)
{
    return SetPosition(FindByVoice(voice), position);
}

bool ActorSoundList::SetPositionByRef(const SoundRef& reference, const Vec3& position)
{
    return IsEnabled() && SetPosition(FindByRef(reference), position);
}

bool ActorSoundList::SetPositionByKey(int8_t key, const Vec3& position)
{
    return IsEnabled() && SetPosition(FindByKey(key), position);
}

bool ActorSoundList::SetRangeByRef(const SoundRef& reference, int16_t radius, uint8_t restart)
{
    ActorSoundEntry* entry = FindByRef(reference);
    if (!entry || !IsEnabled())
        return false;
    // A radius of 0 or less turns the range check off. The restart flag lets a pass silence the
    // sound out of range and start it again on return; without it, range matters only at the
    // start.
    entry->radius = radius;
    entry->restart = restart;
    return true;
}

bool ActorSoundList::SetRangeByKey(int8_t key, int16_t radius, uint8_t restart)
{
    ActorSoundEntry* entry = FindByKey(key);
    if (!entry)
        return false;
    entry->radius = radius;
    entry->restart = restart;
    return true;
}

bool ActorSoundList::StopAndEraseByRef(const SoundRef& reference, float fadeSeconds)
{
    ActorSoundEntry* entry = FindByRef(reference);
    if (!entry)
        return false;
    Erase(entry, fadeSeconds);
    return true;
}

bool ActorSoundList::StopAndEraseByKey(int8_t key, float fadeSeconds)
{
    ActorSoundEntry* entry = FindByKey(key);
    if (!entry)
        return false;
    Erase(entry, fadeSeconds);
    return true;
}

// ---------------------------------------------------------------------------
// Range and listeners

Vec3 ActorSoundList::GetListenerPosition()
{
    SoundListener listener{};
    SoundApiGetListener(&listener);
    return Vec3{listener.position[0], listener.position[1], listener.position[2]};
}

bool ActorSoundList::IsInRange(const ActorSoundEntry& entry, Level* level) const
{
    // Distance is only tested for a single listener. With no radius, no level, no world or several
    // listeners the sound counts as in range, so it is never held back for lack of information.
    if (entry.radius <= 0 || !level || !g_world || g_world->ListenerCount(level) > 1)
        return true;
    Vec3 listener = GetListenerPosition();
    Vec3 sound;
    float at[3] = {};
    // The voice's own position is preferred since the passes keep it up to date; the stored
    // position plus offset stands in when the query fails.
    if (SoundApiGetVoice3D(entry.voice, k3DPosition, at) == 0) {
        sound = Vec3{at[0], at[1], at[2]};
    } else {
        sound = entry.reference.position;
        sound += entry.offset;
    }
    float dx = sound.x - listener.x;
    float dy = sound.y - listener.y;
    float dz = sound.z - listener.z;
    // In floats: a radius above 181 squares past 16 bits.
    float r = float(entry.radius);
    // The three axis tests reject most far sounds cheaply, but the sphere decides. With radius
    // 200, a distance of 150 in x and 140 in z passes the axis tests, yet 42100 is more than
    // 40000, so it is out of range.
    return Abs(dx) < r && Abs(dz) < r && Abs(dy) < r && dx * dx + dy * dy + dz * dz <= r * r;
}

// Converts a world position into the space of the nearest listener when the level has more than
// one; otherwise the position comes back unchanged.
Vec3 ActorSoundList::PlaceForListeners(Level* level, const Vec3& position)
{
    if (!g_world || !level)
        return position;
    int32_t count = g_world->ListenerCount(level);
    if (count <= 1)
        return position;
    // At least two listeners exist here, so the loop runs at least once and a valid index replaces
    // -1. Squared distances are enough for comparing, and on a tie the lower index stays.
    int32_t nearest = -1;
    float best = 0.0f;
    for (int32_t i = 1; i < count; ++i) {
        Vec3 at = g_world->ListenerPosition(level, i);
        at -= position;
        float d = at.LengthSquared();
        if (nearest < 0 || d < best) {
            nearest = i;
            best = d;
        }
    }
    return g_world->ToListenerSpace(level, nearest, position);
}

// ---------------------------------------------------------------------------
// The passes

void ActorSoundList::UpdateForGame(Game*, Level* level)
{
    RunPass(Pass::Game, level, nullptr, nullptr, nullptr);
}

void ActorSoundList::UpdateForLevel(Level* level)
{
    RunPass(Pass::Level, level, nullptr, nullptr, nullptr);
}

void ActorSoundList::UpdateForActor(Actor* actor)
{
    if (m_entries.IsEmpty() || !actor)
        return;
    RunPass(Pass::Actor, g_world ? g_world->LevelOf(actor) : nullptr, actor, nullptr, nullptr);
}

void ActorSoundList::UpdateForParticles(Actor* owner, const Vec3& position, const Vec3& velocity)
{
    if (m_entries.IsEmpty())
        return;
    // Without an owner or a world the level is null, which makes IsInRange true, so such sounds
    // are not stopped for distance.
    RunPass(Pass::Particle, owner && g_world ? g_world->LevelOf(owner) : nullptr, owner, &position, &velocity);
}

void ActorSoundList::Place(Pass pass, ActorSoundEntry& entry, Level* level, Actor* owner, const Vec3* position,
                           const Vec3* velocity)
{
    switch (pass) {
    case Pass::Game:
    case Pass::Level:
        // With one listener the owners place these sounds themselves.
        if (g_world && level && g_world->ListenerCount(level) > 1)
            SetPart(entry.voice, k3DPosition, PlaceForListeners(level, entry.reference.position));
        break;
    case Pass::Actor: {
        if (!g_world)
            break;
        Vec3 at;
        // The offset is not applied to a hot point; it only shifts a sound placed at the actor
        // itself.
        if (entry.hotPoint >= 0) {
            at = g_world->HotPointPosition(owner, entry.hotPoint);
        } else {
            at = g_world->PositionOf(owner);
            at += entry.offset;
        }
        if (level && g_world->ListenerCount(level) > 1)
            at = PlaceForListeners(level, at);
        SetPart(entry.voice, k3DPosition, at);
        SetPart(entry.voice, k3DVelocity, g_world->VelocityOf(owner));
        break;
    }
    case Pass::Particle: {
        // Position and velocity are dereferenced unchecked. Only UpdateForParticles runs this
        // pass, and it passes the addresses of its reference arguments.
        Vec3 at = *position;
        at += entry.offset;
        SetPart(entry.voice, k3DPosition, at);
        SetPart(entry.voice, k3DVelocity, *velocity);
        break;
    }
    }
}

// Goes once through the entries: ends those whose voice is idle, moves the playing ones, and
// switches entries with the restart flag between playing and waiting by distance. The index only
// advances when the current entry stays in the list.
void ActorSoundList::RunPass(Pass pass, Level* level, Actor* owner, const Vec3* position, const Vec3* velocity)
{
    if (m_suspended || !IsEnabled())
        return;
    // Range is only tested in frames where the sound system's phase is 0, so a sound may go on or
    // stay silent a little after crossing its radius.
    bool checkRange = SoundSystem::Current()->FramePhase() == 0;
    for (size_t i = 0; i < m_entries.Count();) {
        ActorSoundEntry& entry = m_entries[i];
        if (entry.state == kSoundEntryPlaying) {
            SoundVoiceInfo info{};
            SoundApiGetVoiceInfo(entry.voice, &info);
            if (info.idle) {
                // Copied now because after Erase the reference no longer stands for this entry,
                // while the key is still needed for the sound cause below.
                int8_t key = entry.key;
                if (info.flags & kSampleEraseWhenDone) {
                    Erase(&entry, -1.0f);
                } else {
                    entry.state = kSoundEntryFinished;
                    ++i;
                }
                // The cause is fired after the list has been updated, and the entry is not touched
                // again. Entries without a key fire none, nor does the particle pass.
                if (key != 0 && g_world) {
                    if (pass == Pass::Game && level)
                        g_world->FireSoundCauseOnLevel(level, key, kOriginGame);
                    else if (pass == Pass::Level && level)
                        g_world->FireSoundCauseOnLevel(level, key, kOriginLevel);
                    else if (pass == Pass::Actor)
                        g_world->FireSoundCause(owner, key, kOriginActor);
                }
                continue;
            }
            if (entry.restart && checkRange && !IsInRange(entry, level)) {
                SoundApiStopVoice(entry.voice, -1.0f);
                // Set together with the stop, so that the next pass does not take the now silent
                // voice for a sound that has ended and fire its cause.
                entry.state = kSoundEntryWaiting;
            }
            Place(pass, entry, level, owner, position, velocity);
        } else if (entry.state == kSoundEntryWaiting && entry.restart) {
            if (checkRange && IsInRange(entry, level))
                StartEntry(entry);
        }
        ++i;
    }
}

// ---------------------------------------------------------------------------
// Suspending, stopping, clearing

void ActorSoundList::Suspend()
{
    if (m_suspended)
        return;
    // Set even when sound is disabled, so that StartEntry and the passes hold back if it is
    // enabled later.
    m_suspended = 1;
    if (!IsEnabled())
        return;
    for (size_t i = 0; i < m_entries.Count();) {
        ActorSoundEntry& entry = m_entries[i];
        if (entry.state != kSoundEntryPlaying) {
            ++i;
            continue;
        }
        // Such an entry is removed at once, since the passes that would erase it at its end do
        // nothing while suspended.
        if (SampleErasesWhenDone(entry.voice)) {
            Erase(&entry, -1.0f);
            continue;
        }
        SoundApiStopVoice(entry.voice, -1.0f);
        // Entries with the restart flag can come back through a later pass; the others are
        // finished for good unless started again. No sound cause is fired in either case.
        entry.state = entry.restart ? kSoundEntryWaiting : kSoundEntryFinished;
        ++i;
    }
}

void ActorSoundList::StopAll()
{
    if (!IsEnabled())
        return;
    for (size_t i = 0; i < m_entries.Count();) {
        ActorSoundEntry& entry = m_entries[i];
        if (entry.state != kSoundEntryPlaying) {
            ++i;
            continue;
        }
        if (SampleErasesWhenDone(entry.voice)) {
            Erase(&entry, -1.0f);
            continue;
        }
        // Unlike in Suspend the state stays playing, so the next pass that finds the voice idle
        // marks the entry finished and fires the cause for its key.
        SoundApiStopVoice(entry.voice, -1.0f);
        ++i;
    }
}

// Also run by the destructor, and it does not ask whether sound is enabled: the voices must be
// released in any case.
void ActorSoundList::Clear()
{
    while (!m_entries.IsEmpty()) {
        // Taking entries from the back moves no others. The voice is copied first because the
        // entry is gone by the time it is stopped and released.
        SoundVoice* voice = m_entries.Back().voice;
        m_entries.Erase(m_entries.Count() - 1, 1);
        SoundApiStopVoice(voice, kClearFade);
        SoundApiReleaseVoice(voice);
    }
    m_entries.ShrinkToFit();
}
