/*
 * Keeps the sound bank, the voices, the channels and the load queue of one shared manager. Create
 * reads the bank and the settings; CreateVoice then ties a voice to its sound's shared header and
 * queues a load if that header is not ready. RunLoader takes the front request through its
 * header's load states, one LoaderStep at a time, with one read buffer whose pending result is
 * tracked by m_ioState and m_ioHeader. UpdateChannels advances the head voice of each channel and
 * starts the next when it ends. Shutdown stops the voices, updates until they are idle and deletes
 * the manager.
 */
#include "App/Sound/SoundManager.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "App/Sound/SampleHeader.h"
#include "App/Sound/SoundDevice.h"
#include "App/Sound/SoundFiles.h"
#include "App/Sound/SoundSample.h"
#include "App/Sound/SoundStream.h"
#include "App/Sound/SoundTime.h"
#include "App/Sound/SoundVoice.h"
#include "App/Sound/StreamState.h"
#include "App/Sound/WaveFile.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/PathForMessage.h"
#include "Engine/Core/Runtime/ByteOrder.h"

SoundManager* SoundManager::s_instance = nullptr;

namespace {

constexpr uint32_t kDefaultQueueCapacity = 20;
constexpr uint32_t kDefaultIndexCapacity = 100;
// Shutdown's channel passes: every voice finishes long before this.
constexpr int32_t kMaxShutdownPasses = 10000;
// A loader turn in load mode 0 never needs more steps than this.
constexpr int32_t kMaxLoaderSteps = 1 << 22;

// The kinds whose data is a table of children. StepNeedsData reads it from the .mdf file behind
// the headers, and the table has to pass ChildTableFits before a voice is prepared.
bool IsCompositeKind(int32_t kind)
{
    return (kind >= kSoundAll && kind <= kSoundSequence) || kind == kSoundChain || kind == kSoundPreloadGroup;
}

// Compares bit patterns, not values: 0.0 and -0.0 count as different, while a NaN matches the same
// NaN and so is not applied again at every call.
bool DifferentFloats(const float* a, const float* b, size_t n)
{
    return std::memcmp(a, b, n * sizeof(float)) != 0;
}

} // namespace

SoundManager::SoundManager() = default;

// While a manager exists, later calls return it and ignore their arguments. Returns null when the
// bank cannot be loaded; the destructor then releases the device and clears s_instance, so a later
// call can try again.
SoundManager* SoundManager::Create(const char* bankPath, int32_t outputRate, float ticksPerSecond,
                                   uint32_t memoryBudget, const SoundSettings* settings)
{
    char path[1024];
    size_t n = 0;
    // A null path becomes an empty string, and a path longer than 1023 characters is cut to leave
    // room for the terminator. Only this copy for opening is upper-cased; the folder and the
    // messages use the caller's spelling.
    for (; bankPath && bankPath[n] && n + 1 < sizeof path; ++n)
        path[n] = char(std::toupper(static_cast<unsigned char>(bankPath[n])));
    path[n] = 0;
    if (s_instance)
        return s_instance;
    SoundManager* manager = new SoundManager;
    s_instance = manager;
    manager->m_ticksPerSecond = ticksPerSecond;
    manager->m_memoryBudget = memoryBudget;
    CreateDirectSound(outputRate);
    manager->ReadBank(path, bankPath ? bankPath : "");
    if (manager->m_status == 0)
        manager->ApplySettings(settings);
    if (manager->m_status != 0) {
        delete manager;
        return nullptr;
    }
    SoundTimeUpdate();
    std::srand(g_soundNow.seconds);
    manager->SetListener(kListenerAll, DefaultSoundListener());
    return manager;
}

bool SoundManager::ReadBank(const char* path, const char* givenPath)
{
    // The folder, as the caller wrote it: up to and including the last '/', ':' or '\'.
    size_t end = 0;
    // For "d:\sound\x.bin" the last separator is at index 8, so end is 9 and the folder becomes
    // "d:\sound\". A path without a separator gives an empty folder.
    for (size_t i = 0; givenPath[i]; ++i)
        if (givenPath[i] == '/' || givenPath[i] == ':' || givenPath[i] == '\\')
            end = i + 1;
    if (end > sizeof m_folder - 1)
        end = sizeof m_folder - 1;
    std::memcpy(m_folder, givenPath, end);
    m_folder[end] = 0;

    // Without its bank the game plays no sound: said, naming the file.
    FileHandleRef file = g_fileHooks.Open(path, "rb");
    if (!file) {
        LogPrintf("Sound bank '%s' is missing or could not be read: the game plays no sound.\n",
                  PathForMessage(givenPath).CStr());
        return false;
    }
    bool known = false;
    uint8_t head[16];
    // The 16-byte head holds the magic, the entry count, a word copied as it stands and the group
    // count. A wrong magic or a group count outside 0 to kSoundBankMaxGroups leaves the bank
    // unknown.
    if (g_fileHooks.Read(file, head, 16) == 16) {
        uint32_t magic = LoadU32LE(head);
        uint32_t count = LoadU32LE(head + 4);
        std::memcpy(&m_bankWord, head + 8, sizeof m_bankWord);
        int32_t groups = LoadI32LE(head + 12);
        known = magic == kSoundBankMagic && groups >= 0 && groups <= kSoundBankMaxGroups;
        if (known) {
            // The count is checked against the bytes the file has.
            uint64_t needed = uint64_t(count) * 6;
            uint32_t length = SoundFileLength(file);
            // Each entry takes 6 bytes behind the 16-byte head, so 100 entries need a file of at
            // least 616 bytes. The 64-bit product cannot wrap, so a huge count is refused here
            // before anything is allocated for it.
            if (length >= 16 && needed <= uint64_t(length) - 16) {
                uint8_t* bytes = needed ? new uint8_t[size_t(needed)] : nullptr;
                // SoundFileLength gives at most 0x7FFFFFFF, so a count that passed the check above
                // also fits the read hook's signed size.
                if (needed == 0 || g_fileHooks.Read(file, bytes, int32_t(needed)) == int32_t(needed)) {
                    m_bank.Reserve(count);
                    for (uint32_t i = 0; i < count; ++i) {
                        const uint8_t* e = bytes + 6 * size_t(i);
                        // The entries are packed, so they are put together from bytes, low byte
                        // first: trailing bytes 34 12 (hex) give 0x1234.
                        m_bank.PushBack(SoundBankEntry{LoadU32LE(e), uint16_t(e[4] | e[5] << 8)});
                    }
                    m_status = 0;
                }
                delete[] bytes;
            } else {
                LogPrintf("Sound bank %s: %u entries do not fit the file\n", PathForMessage(givenPath).CStr(),
                          unsigned(count));
            }
            // A bank that announces 0 groups still gets one, so group 0 exists whenever the head
            // was accepted.
            m_groupCount = groups == 0 ? 1 : groups;
            m_groups = new SoundGroup[size_t(m_groupCount)];
        }
    }
    g_fileHooks.Close(file);
    if (!known)
        LogPrintf("Sound bank '%s' is damaged (it is not a sound bank): the game plays no sound.\n",
                  PathForMessage(givenPath).CStr());
    return m_status == 0;
}

// Starts from the defaults and takes over what the caller gives. A capacity of 0 keeps the
// default, and an index's fixed setting counts only together with a nonzero capacity. A struct
// whose size field is 27 or less is ignored as a whole.
void SoundManager::ApplySettings(const SoundSettings* settings)
{
    m_settings = SoundSettings{sizeof(SoundSettings), kDefaultQueueCapacity, 0, kDefaultIndexCapacity, 0,
                               kDefaultIndexCapacity, 0};
    if (settings && settings->size > 27) {
        m_settings.flag = settings->flag;
        if (settings->loadQueueCapacity)
            m_settings.loadQueueCapacity = settings->loadQueueCapacity;
        if (settings->instanceIndexCapacity) {
            m_settings.instanceIndexCapacity = settings->instanceIndexCapacity;
            m_settings.instanceIndexFixed = settings->instanceIndexFixed;
        }
        if (settings->sampleIndexCapacity) {
            m_settings.sampleIndexCapacity = settings->sampleIndexCapacity;
            m_settings.sampleIndexFixed = settings->sampleIndexFixed;
        }
    }
    m_queue.Reserve(m_settings.loadQueueCapacity);
    m_instances.Init(m_settings.instanceIndexCapacity, m_settings.instanceIndexFixed != 0);
    m_samples.Init(m_settings.sampleIndexCapacity, m_settings.sampleIndexFixed != 0);
}

// Does nothing without a manager. Voices are first stopped and then updated until idle, because a
// stopped voice leaves its channel only when UpdateChannels finds it finished or something removes
// it.
void SoundManager::Shutdown()
{
    SoundManager* manager = s_instance;
    if (!manager)
        return;
    manager->m_releasing = 1;
    for (int32_t i = 0; i < kSoundChannelCount; ++i) {
        PtrVector<SoundVoice>* list = manager->m_channels[i];
        // Stopping the head also takes the voices queued behind it off the
        // list; stopped as from a parent, a composite starts no tail children.
        for (size_t v = 0; list && v < list->Count(); ++v)
            (*list)[v]->Stop(0.0f, true);
    }
    // Each pass looks before it updates, so a manager that is already silent goes straight to the
    // delete. The limit keeps a voice that never turns idle from holding up the shutdown for good.
    for (int32_t pass = 0; pass < kMaxShutdownPasses; ++pass) {
        bool busy = false;
        for (int32_t i = 0; i < kSoundChannelCount && !busy; ++i)
            if (PtrVector<SoundVoice>* list = manager->m_channels[i])
                for (SoundVoice* voice : *list)
                    busy = busy || voice->m_state != kVoiceIdle;
        if (!busy)
            break;
        manager->UpdateChannels();
    }
    delete manager;
}

SoundManager::~SoundManager()
{
    m_releasing = 1;
    // Voices released while they still sounded are no longer on the active
    // list: the channels hold the last reference to them.
    for (int32_t c = 0; c < kSoundChannelCount; ++c) {
        // The slot is read again at each turn because a release can delete the whole list. The
        // index moves on only when the voice stays, since a removal shifts the next voice into its
        // place.
        for (size_t i = 0; m_channels[c] && i < m_channels[c]->Count();) {
            SoundVoice* voice = (*m_channels[c])[i];
            if ((voice->m_flags & kVoiceReleaseWhenDone) && voice->Release(false) == 0)
                continue; // it took itself off every channel
            ++i;
        }
    }
    // The active voices are released while the instance index, the queue and the device still
    // exist; those go afterwards, and the channel lists last.
    ReleaseAll();
    m_instances.ReleaseAll();
    m_queue.Erase(0, m_queue.Count());
    ReleaseDirectSound();
    for (PtrVector<SoundVoice>*& list : m_channels) {
        delete list;
        list = nullptr;
    }
    delete[] m_groups;
    m_groups = nullptr;
    if (s_instance == this)
        s_instance = nullptr;
}

// Each voice leaves the list before its release, and the count is read afresh at every turn, so a
// release that itself changes the active list cannot upset the walk.
void SoundManager::ReleaseAll()
{
    while (m_active.Count() > 0) {
        SoundVoice* voice = m_active.Back();
        m_active.Erase(m_active.Count() - 1, 1);
        voice->Release(false);
    }
}

// Removes the first match and does nothing when the voice is not listed. The voice itself is not
// released; UpdateChannels does that separately.
void SoundManager::RemoveFromActive(SoundVoice* voice)
{
    for (size_t i = 0; i < m_active.Count(); ++i) {
        if (m_active[i] == voice) {
            m_active.Erase(i, 1);
            return;
        }
    }
}

// Negative bytes give memory back. The sum is made in 64 bits and stops at 0: with 100 in use,
// -300 gives 0 and not a wrapped, huge count.
void SoundManager::AddMemoryUsed(int64_t bytes)
{
    int64_t used = int64_t(m_memoryUsed) + bytes;
    m_memoryUsed = used < 0 ? 0 : uint32_t(used);
}

// An index out of range gives a shared default group instead of an error, so callers can use the
// reference without a check of their own.
const SoundGroup& SoundManager::Group(int32_t group) const
{
    static const SoundGroup kNeutral;
    if (group < 0 || group >= m_groupCount || !m_groups)
        return kNeutral;
    return m_groups[group];
}

// ---------------------------------------------------------------------------
// Voices

int32_t SoundManager::CreateVoice(int32_t soundId, SoundVoice** voice, SoundVoice* owner)
{
    *voice = nullptr;
    // Every refusal comes before anything is allocated and with *voice already null: -1 for an id
    // outside the bank, -307 for a streamed sample that already has a voice, -6 when a new id
    // needs room the index refuses.
    if (soundId < 0 || soundId >= BankCount())
        return -1;
    int32_t kind = m_bank[size_t(soundId)].kind;
    // One voice of a streamed sample at a time.
    if ((kind == kSoundStream || kind == kSoundChain) && m_instances.FindVoice(soundId))
        return -307;
    if (m_instances.Find(uint32_t(soundId)) < 0 && !m_instances.CanGrow())
        return -6;
    // All voices of one sound id share a header, so a further voice finds the loaded one here and
    // skips the queue when it is ready.
    SampleHeader* header = m_instances.FindHeader(soundId);
    if (!header) {
        header = new SampleHeader(soundId);
        header->m_kind = kind;
        // Such a sound has nothing to load, so its header is marked ready at once instead of being
        // sent through the loader.
        if (kind == kSoundFailed)
            header->m_loadState = kSampleReady;
    }
    SoundVoice* made = new SoundVoice(header);
    made->m_owner = owner;
    m_instances.InsertOrSetVoice(soundId, made, header);
    if (header->IsReady()) {
        made->Prepare();
    } else {
        QueueLoad(kLoadVoice, made);
        // In these two modes the loader turn runs inside this call: complete mode goes on until
        // the queue is empty or the step limit is hit, stepwise mode ends after the first read it
        // issues. In other modes the request waits for a later RunLoader.
        if (m_loadMode == kLoadComplete || m_loadMode == kLoadStepwise)
            RunLoader();
    }
    *voice = made;
    return 0;
}

// Returns -101 for an id outside the bank, -603 for a streamed sound and 0 otherwise. An existing
// voice is asked first because only it can tell whether a composite has streamed children; without
// a voice, such a composite gives 0.
int32_t SoundManager::QuerySample(int32_t soundId)
{
    if (soundId < 0 || soundId >= BankCount())
        return -101;
    if (SoundVoice* voice = m_instances.FindVoice(soundId)) {
        int32_t kind = voice->Kind();
        if (kind == kSoundStream || kind == kSoundChain || (voice->IsComposite() && voice->HasStreamedChild()))
            return -603;
        return 0;
    }
    int32_t kind = m_bank[size_t(soundId)].kind;
    return (kind == kSoundStream || kind == kSoundChain) ? -603 : 0;
}

int32_t SoundManager::SetGroupParam(int32_t group, int32_t parameter, float value)
{
    if (group < 0 || group >= m_groupCount)
        return -306;
    SoundGroup& g = m_groups[group];
    if (parameter == kParamVolume)
        g.volume = value;
    else if (parameter == kParamPan)
        g.pan = value;
    else if (parameter == kParamPitch)
        g.pitch = value;
    else
        return -304;
    // The new group value is stored by now, so each ready voice of the group is handed its own
    // unchanged value once more and SetParam runs with the new group value in place. Voices that
    // are not ready are passed over.
    for (SoundVoice* voice : m_active) {
        if (voice->m_header->m_group != group || !voice->IsReady())
            continue;
        float own = parameter == kParamVolume ? voice->m_volume
                    : parameter == kParamPan  ? voice->m_pan
                                              : voice->m_pitch;
        voice->SetParam(parameter, own, true);
    }
    return 0;
}

// On -306 (no such group) and -304 (no such parameter) the output is left as it was.
int32_t SoundManager::GetGroupParam(int32_t group, int32_t parameter, float* value) const
{
    if (group < 0 || group >= m_groupCount)
        return -306;
    const SoundGroup& g = m_groups[group];
    if (parameter == kParamVolume)
        *value = g.volume;
    else if (parameter == kParamPan)
        *value = g.pan;
    else if (parameter == kParamPitch)
        *value = g.pitch;
    else
        return -304;
    return 0;
}

// Stores and applies just the parts that are both flagged and different from the stored ones. With
// flags 0x03 and only the position changed, ApplyListener gets 0x01; when nothing changed it is
// not called.
void SoundManager::SetListener(uint32_t flags, const SoundListener& l)
{
    uint32_t changed = 0;
    auto take = [&](uint32_t bit, float* stored, const float* given, size_t n) {
        if ((flags & bit) && DifferentFloats(stored, given, n)) {
            std::memcpy(stored, given, n * sizeof(float));
            changed |= bit;
        }
    };
    take(kListenerPosition, m_listener.position, l.position, 3);
    take(kListenerVelocity, m_listener.velocity, l.velocity, 3);
    take(kListenerFront, m_listener.front, l.front, 3);
    take(kListenerTop, m_listener.top, l.top, 3);
    take(kListenerDistanceFactor, &m_listener.distanceFactor, &l.distanceFactor, 1);
    take(kListenerRolloffFactor, &m_listener.rolloffFactor, &l.rolloffFactor, 1);
    take(kListenerDopplerFactor, &m_listener.dopplerFactor, &l.dopplerFactor, 1);
    if ((flags & kListenerEnvironment) && std::memcmp(m_listener.environment, l.environment, 48) != 0) {
        std::memcpy(m_listener.environment, l.environment, 48);
        changed |= kListenerEnvironment;
    }
    if (changed)
        ApplyListener(changed, m_listener);
}

// ---------------------------------------------------------------------------
// Channels

bool SoundManager::AppendToChannel(int32_t channel, SoundVoice* voice)
{
    // The channel has to be in range, as it is not checked here. The list is made on first use,
    // and m_channelLists counts the slots that have one. The result is true when the voice became
    // the head, the one place whose voice UpdateChannels updates.
    PtrVector<SoundVoice>*& list = m_channels[channel];
    if (!list) {
        list = new PtrVector<SoundVoice>;
        ++m_channelLists;
    }
    bool wasEmpty = list->Count() == 0;
    list->PushBack(voice);
    return wasEmpty;
}

// Takes off the first match only. Returns -207 both for a channel that is out of range or has no
// list and for a voice that is not on it.
int32_t SoundManager::RemoveFromChannel(int32_t channel, SoundVoice* voice)
{
    if (channel < 0 || channel >= kSoundChannelCount || !m_channels[channel])
        return -207;
    PtrVector<SoundVoice>& list = *m_channels[channel];
    for (size_t i = 0; i < list.Count(); ++i) {
        if (list[i] == voice) {
            list.Erase(i, 1);
            if (list.Count() == 0) {
                // The reference to the list dangles from here on, so the function returns without
                // using it again.
                delete m_channels[channel];
                m_channels[channel] = nullptr;
                --m_channelLists;
            }
            return 0;
        }
    }
    return -207;
}

// Unlike RemoveFromChannel, this takes off every occurrence on every channel. Lists that become
// empty are deleted, so a caller holding a list pointer has to read m_channels again afterwards.
void SoundManager::RemoveFromAllChannels(SoundVoice* voice)
{
    for (int32_t c = 0; c < kSoundChannelCount && m_channelLists > 0; ++c) {
        PtrVector<SoundVoice>* list = m_channels[c];
        if (!list)
            continue;
        for (size_t i = 0; i < list->Count();) {
            if ((*list)[i] == voice)
                list->Erase(i, 1);
            else
                ++i;
        }
        if (list->Count() == 0) {
            delete list;
            m_channels[c] = nullptr;
            --m_channelLists;
        }
    }
}

int32_t SoundManager::FindChannel(SoundVoice* voice)
{
    for (int32_t c = 0; c < kSoundChannelCount; ++c)
        if (!m_channels[c] || m_channels[c]->Count() == 0)
            return c;
    // All busy: take the last slot, in table order, whose voices rank no
    // higher than the bar, which drops to the priority of each slot taken.
    uint32_t bar = voice->Sample() ? voice->Sample()->Priority() : 0;
    // With a bar of 5 and single voices of priority 3, 4 and 2 on three channels, the first is
    // taken and lowers the bar to 3, the second is refused, and the third is taken and chosen.
    // Voices that are not ready or have no sample do not refuse a slot.
    int32_t chosen = -1;
    for (int32_t c = 0; c < kSoundChannelCount; ++c) {
        // The slot needs no null check: the first loop returns unless every slot has a list with
        // voices.
        PtrVector<SoundVoice>& list = *m_channels[c];
        bool qualifies = true;
        for (SoundVoice* v : list)
            if (v->IsReady() && v->Sample() && v->Sample()->Priority() > bar)
                qualifies = false;
        if (!qualifies)
            continue;
        SoundVoice* last = list.Back();
        bar = last->Sample() ? last->Sample()->Priority() : 0;
        chosen = c;
    }
    // kAnyChannel here means that no slot qualified. Otherwise the chosen channel's head is
    // stopped, but the new voice is not put on the channel; that is left to the caller.
    if (chosen < 0)
        return kAnyChannel;
    (*m_channels[chosen])[0]->Stop(0.0f, true);
    return chosen;
}

void SoundManager::PauseAll()
{
    for (SoundVoice* voice : m_active)
        voice->Pause();
}

void SoundManager::ResumeAll()
{
    for (SoundVoice* voice : m_active)
        voice->Resume();
}

// Only the head of each channel is updated. When its Update returns false it is taken off, and the
// voice behind it becomes the head and is started, so voices queued on one channel play one after
// another.
int32_t SoundManager::UpdateChannels()
{
    SoundTimeUpdate();
    for (int32_t c = 0; c < kSoundChannelCount && m_channelLists > 0; ++c) {
        PtrVector<SoundVoice>* list = m_channels[c];
        if (!list || list->Count() == 0)
            continue;
        SoundVoice* voice = (*list)[0];
        if (voice->Update()) {
            CommitListener();
            continue;
        }
        voice->LowerLive();
        voice->m_state = kVoiceIdle;
        list->Erase(0, 1);
        // The voice leaves m_active before its release, so PauseAll, ResumeAll and ReleaseAll
        // cannot meet a deleted voice. Nothing below uses this pointer again for the same reason.
        if (voice->m_flags & kVoiceReleaseWhenDone) {
            RemoveFromActive(voice);
            voice->Release(false);
        }
        // Read again because the release can take the voice off all channels, which deletes any
        // list that becomes empty.
        list = m_channels[c];
        if (list && list->Count() == 0) {
            delete list;
            m_channels[c] = nullptr;
            --m_channelLists;
            continue;
        }
        if (!list)
            continue;
        SoundVoice* next = (*list)[0];
        if (next->IsComposite() && next->IsReady()) {
            next->StartFirstChild();
        } else if (next->IsReady()) {
            // A start that fails marks the voice finished, unless the voice is only scheduled to
            // start later.
            if (!next->Start(false) && next->m_state != kVoiceScheduled)
                next->m_state = kVoiceFinished;
            next->m_loopsLeft = next->m_loopCount;
        } else if (next->m_header->m_loadState == kSampleHeldBack) {
            // Data that was held back is asked for now that the voice's turn has come. The state
            // goes back to kSampleNeedsData, where the loader picks it up, and the flag notes that
            // the voice is meant to play.
            next->m_header->m_loadState = kSampleNeedsData;
            QueueLoad(kLoadVoice, next);
            next->m_flags |= kVoicePlayRequested;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The load queue and the loader

void SoundManager::QueueLoad(int32_t kind, void* pointer)
{
    // The kind tells the pointer's type: a SoundVoice for kLoadVoice, a SampleHeader for the
    // others. The queue does not own the object, so its requests have to be removed before it is
    // deleted.
    m_queue.PushBack(SoundLoadRequest{kind, pointer});
}

void SoundManager::RemoveLoadRequests(const void* pointer)
{
    for (size_t i = 0; i < m_queue.Count();) {
        if (m_queue[i].pointer == pointer)
            m_queue.Erase(i, 1);
        else
            ++i;
    }
    // Forgets a pending read for this header, so its bytes are not taken for another's. A voice
    // pointer never matches here; LoaderStep drops such a read when the next request has a
    // different header.
    if (pointer == m_ioHeader) {
        m_ioHeader = nullptr;
        m_ioState = 0;
    }
}

void SoundManager::PopFront()
{
    m_queue.Erase(0, 1);
}

// Reads at once into m_read and marks the bytes as waiting for this header, so a load state that
// reads takes two steps: one issues, the next uses the result. A failed read is also marked, with
// 0 bytes, and the second step deals with it.
int32_t SoundManager::IssueRead(SampleHeader& header, const char* name, uint32_t size, uint32_t offset)
{
    int32_t n;
    if (m_loadMode == kLoadComplete && header.m_file)
        n = ReadSoundFile(header.m_file, m_read, size, offset);
    else
        n = ReadNumberedSoundFile(name, header, m_read, size, offset);
    m_ioState = 3;
    m_ioHeader = &header;
    return n;
}

// Returns -100 when loading is off and 0 otherwise, also when a sample failed or requests are left
// over.
int32_t SoundManager::RunLoader()
{
    if (m_loadMode == kLoadOff)
        return -100;
    for (int32_t steps = 0; m_queue.Count() > 0; ++steps) {
        if (steps >= kMaxLoaderSteps) {
            LogPrintf("Sound loader: turn ended after %d steps\n", steps);
            break;
        }
        StepResult result = LoaderStep();
        if (m_queue.Count() == 0)
            break;
        if (m_loadMode == kLoadStepwise && result.issuedRead)
            break;
        // This mode goes on only after a step that used up a read. For a new sample, one call
        // issues the header read; the next call parses it and makes one step more.
        if (m_loadMode == kLoadInUpdates && !result.completedRead)
            break;
    }
    return 0;
}

SoundManager::StepResult SoundManager::LoaderStep()
{
    StepResult result;
    // Copied, not referenced: StepReady erases this queue entry and still uses the request
    // afterwards.
    SoundLoadRequest request = m_queue[0];
    SoundVoice* voice = request.kind == kLoadVoice ? static_cast<SoundVoice*>(request.pointer) : nullptr;
    SampleHeader& header = voice ? *voice->m_header : *static_cast<SampleHeader*>(request.pointer);
    if (m_ioState == 3 && m_ioHeader != &header) {
        m_ioState = 0; // a read for a request that went away
        m_ioHeader = nullptr;
    }
    // Only StepReady takes a request off the queue, so a request stays in front, and those behind
    // it wait, until its header is ready or held back.
    switch (header.m_loadState) {
    case kSampleNew:
        StepNewHeader(header, result);
        break;
    case kSampleHeaderRead:
        if (m_ioState == 3) {
            result.completedRead = true;
            StepHeaderRead(header);
        } else {
            header.CloseFile(); // its read went away: read it again
            header.m_loadState = kSampleNew;
        }
        break;
    case kSampleNeedsData:
        StepNeedsData(header, voice);
        break;
    case kSampleReadingData:
        StepReadData(header, voice, result);
        break;
    case kSampleReadingWaveHeader:
        StepWaveHeader(header, result);
        break;
    case kSampleFindingWaveData:
        StepWaveData(header, voice, result);
        break;
    case kSampleReady:
    case kSampleHeldBack:
        StepReady(header, request, result);
        break;
    default:
        header.CloseFile();
        header.Fail();
        break;
    }
    return result;
}

void SoundManager::StepNewHeader(SampleHeader& header, StepResult& result)
{
    header.CloseFile();
    if (!OpenNumberedSoundFile(header.m_soundId, &header.m_file, nullptr, ".mdf")) {
        header.m_file = nullptr;
        header.Fail();
        return;
    }
    const SoundBankEntry& entry = m_bank[size_t(header.m_soundId)];
    header.m_kind = entry.kind;
    header.m_flags = entry.flags;
    int32_t kindSize = SoundSample::KindHeaderSize(header.m_kind, header.m_flags);
    if (kindSize < 0) {
        // A kind without a kind header cannot be loaded.
        header.CloseFile();
        header.Fail();
        return;
    }
    // One read fetches the common header, the kind's own header and, if flagged, room for the
    // markers.
    uint32_t size = SampleHeader::kCommonSize + uint32_t(kindSize) +
                    ((header.m_flags & kSampleMarkers) ? SampleHeader::kMarkerRoom : 0);
    IssueRead(header, MakeNumberedSoundName(header.m_soundId, ".MDF"), size, 0);
    header.m_loadState = kSampleHeaderRead;
    header.m_readPosition = size;
    result.issuedRead = true;
}

void SoundManager::StepHeaderRead(SampleHeader& header)
{
    // Clearing the mark frees the reader for the next request; the bytes stay in m_read until
    // another read overwrites them, so they can still be parsed below.
    m_ioState = 0;
    m_ioHeader = nullptr;
    uint32_t n = uint32_t(m_read.bytesRead);
    // A file may hold less than was asked for. Without a whole common header the sound fails here;
    // a short kind header is left to Create, which is given the count of bytes that are really
    // there.
    if (n < SampleHeader::kCommonSize) {
        header.CloseFile();
        header.Fail();
        return;
    }
    header.ParseCommonHeader(m_read.data, header.m_soundId);
    int32_t made = SoundSample::Create(header, m_read.data + SampleHeader::kCommonSize, n - SampleHeader::kCommonSize);
    if (made < 0)
        header.Fail(); // unknown kind, or a kind header the file does not hold
    // Closed after success as well, because StepNeedsData opens the file the kind needs, which may
    // be the .wav instead.
    header.CloseFile();
}

// The kind decides where the data comes from: a static sound shares loaded data or reads its .wav,
// a stream first reads its wave header, a composite reads its child table from the .mdf, and other
// kinds are ready at once.
void SoundManager::StepNeedsData(SampleHeader& header, SoundVoice* voice)
{
    int32_t kind = header.m_kind;
    bool oddChannels = (header.m_channelWord & 0x03000000u) != 0;
    if (kind == kSoundStatic) {
        if (oddChannels) {
            header.Fail();
            return;
        }
        // When the wave is already in the index, the header uses that block and opens no file.
        if (m_samples.AddUse(uint32_t(header.m_waveNumber))) {
            uint8_t* shared = m_samples.GetData(uint32_t(header.m_waveNumber));
            header.m_sharedData = shared;
            header.m_data = shared;
            uint32_t size = SampleDataSize(shared);
            // Sounds that share a wave may announce different sizes, so the size is cut to what
            // the block holds: 5000 announced against 4000 stored gives 4000.
            if (header.m_dataSize > size)
                header.m_dataSize = size;
            header.m_bytesRead = header.m_dataSize;
            header.m_loadState = kSampleReady;
            if (voice)
                voice->Prepare();
            return;
        }
        if (!OpenNumberedSoundFile(header.m_waveNumber, &header.m_file, nullptr, ".wav")) {
            header.m_file = nullptr;
            header.Fail();
            return;
        }
        // No read waits for bytes the file does not have.
        uint32_t length = SoundFileLength(header.m_file);
        if (header.m_dataSize > length)
            header.m_dataSize = length;
        header.m_readPosition = 0;
        header.m_bytesRead = 0;
        if (header.m_dataSize == 0) {
            header.CloseFile();
            header.Fail();
            return;
        }
        header.m_loadState = kSampleReadingData;
        return;
    }
    if (kind == kSoundStream) {
        if (oddChannels || !OpenNumberedSoundFile(header.m_waveNumber, &header.m_file, nullptr, ".wav")) {
            header.CloseFile();
            header.Fail();
            return;
        }
        header.m_readPosition = 0;
        header.m_loadState = kSampleReadingWaveHeader;
        return;
    }
    if (IsCompositeKind(kind)) {
        if (!OpenNumberedSoundFile(header.m_soundId, &header.m_file, nullptr, ".mdf")) {
            header.m_file = nullptr;
            header.Fail();
            return;
        }
        header.m_readPosition = SampleHeader::kCommonSize + uint32_t(SoundSample::KindHeaderSize(kind, header.m_flags));
        uint32_t length = SoundFileLength(header.m_file);
        // With the table starting at 100 in a file of 160 bytes, 60 are left and an announced size
        // of 80 becomes 60. A file that ends before the table gives 0 instead of a wrapped
        // difference.
        uint32_t left = length > header.m_readPosition ? length - header.m_readPosition : 0;
        if (header.m_dataSize > left)
            header.m_dataSize = left;
        header.m_bytesRead = 0;
        // An empty table is not always an error, so ChildTableFits decides between ready and
        // failed without a read.
        if (header.m_dataSize == 0) {
            header.CloseFile();
            header.m_loadState = kSampleReady;
            if (!SampleHeader::ChildTableFits(header)) {
                LogPrintf("Sound %07d: the child table does not fit its counts\n", header.m_soundId);
                header.Fail();
            } else if (voice) {
                voice->Prepare();
            }
            return;
        }
        header.m_loadState = kSampleReadingData;
        return;
    }
    header.m_loadState = kSampleReady;
    if (voice)
        voice->Prepare();
}

void SoundManager::StepReadData(SampleHeader& header, SoundVoice* voice, StepResult& result)
{
    // Called in turns: with no read pending it issues the next chunk, otherwise it takes the chunk
    // over. Data of two and a half read buffers thus needs three reads.
    if (m_ioState != 3) {
        uint32_t size = header.m_dataSize - header.m_bytesRead;
        if (size > uint32_t(kSoundReadSize))
            size = kSoundReadSize;
        const char* name = header.m_kind == kSoundStatic ? MakeNumberedSoundName(header.m_waveNumber, ".wav")
                                                        : MakeNumberedSoundName(header.m_soundId, ".MDF");
        IssueRead(header, name, size, header.m_readPosition);
        result.issuedRead = true;
        return;
    }
    m_ioState = 0;
    m_ioHeader = nullptr;
    result.completedRead = true;
    uint32_t n = uint32_t(m_read.bytesRead);
    bool done;
    if (n == 0) {
        header.ClipData(); // the file ends before the data it announced
        done = true;
    } else {
        done = header.AppendData(m_read.data, n);
    }
    if (!done)
        return;
    header.m_loadState = kSampleReady;
    // A header that failed while taking the data is neither shared nor prepared. Its state is
    // ready all the same, so StepReady can take the request off the queue.
    if (header.m_kind == kSoundFailed)
        return;
    if (header.m_kind == kSoundStatic) {
        header.m_sharedData = header.m_data;
        // Later sounds with this wave number can then use the block without reading the file. If
        // the wave is already listed or the index refuses to grow, this header just goes on with
        // its own block.
        if (header.m_data && m_samples.Find(uint32_t(header.m_waveNumber)) < 0 && m_samples.CanGrow())
            m_samples.Insert(uint32_t(header.m_waveNumber), header.m_data);
    } else if (IsCompositeKind(header.m_kind) && !SampleHeader::ChildTableFits(header)) {
        LogPrintf("Sound %07d: the child table does not fit its counts\n", header.m_soundId);
        header.Fail();
        return;
    }
    if (voice)
        voice->Prepare();
}

void SoundManager::StepWaveHeader(SampleHeader& header, StepResult& result)
{
    if (m_ioState != 3) {
        IssueRead(header, MakeNumberedSoundName(header.m_waveNumber, ".wav"), kSoundReadSize, header.m_readPosition);
        result.issuedRead = true;
        return;
    }
    m_ioState = 0;
    m_ioHeader = nullptr;
    result.completedRead = true;
    // The parser gets a single buffer from the start of the file; if it refuses that, the sound
    // fails without a second read.
    if (ParseWaveHeader(header, m_read.data, uint32_t(m_read.bytesRead))) {
        header.m_loadState = kSampleFindingWaveData;
    } else {
        header.CloseFile();
        header.Fail();
    }
}

void SoundManager::StepWaveData(SampleHeader& header, SoundVoice* voice, StepResult& result)
{
    if (m_ioState != 3) {
        IssueRead(header, MakeNumberedSoundName(header.m_waveNumber, ".wav"), kSoundReadSize, header.m_readPosition);
        result.issuedRead = true;
        return;
    }
    m_ioState = 0;
    m_ioHeader = nullptr;
    result.completedRead = true;
    StreamDataSearch found =
        FindStreamData(header, m_read.data, uint32_t(m_read.bytesRead), SoundFileLength(header.m_file));
    // The state stays the same, so the next step reads again from m_readPosition and the search
    // goes on.
    if (found == StreamDataSearch::MovedOn)
        return;
    if (found == StreamDataSearch::Failed) {
        header.CloseFile();
        header.Fail();
        return;
    }
    header.m_loadState = kSampleReady;
    if (voice)
        voice->Prepare();
}

void SoundManager::StepReady(SampleHeader& header, const SoundLoadRequest& request, StepResult& result)
{
    if (request.kind == kLoadVoice) {
        SoundVoice* voice = static_cast<SoundVoice*>(request.pointer);
        // A stream that still wants data keeps its request in front, so requests behind it wait
        // until its staging is filled.
        if (voice->m_stream && voice->m_stream->requestState == kStreamWantsData && header.IsReady()) {
            // One chunk a step; the request stays in front until the staging is full.
            if (ReadStreamChunk(*voice, m_read))
                result.issuedRead = true;
            return;
        }
    }
    PopFront();
    header.CloseFile();
    // A counted preload raises the reference and preload counts together and passes the same
    // choice on to the children. Other header requests preload the children but leave both counts
    // alone.
    if (request.kind == kLoadHeaderCounted) {
        ++header.m_referenceCount;
        ++header.m_preloadCount;
    }
    if (request.kind != kLoadVoice)
        header.PreloadChildren(request.kind == kLoadHeaderCounted);
}
