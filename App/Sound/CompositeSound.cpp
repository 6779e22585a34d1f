// The composite side of voices and headers: child voices chosen by switches
// and chance, sequences, chains of streamed segments and preload groups.
//
// A composite's children are voices it makes through the manager and
// drives itself: they wait in its round list, are started and updated by
// it, and never sit on a channel of their own (except the tail sounds a
// stop plays). Data may name composites inside composites, even in a
// circle: a tree is cut at a fixed depth and size, with a log line.
#include "App/Sound/CompositeState.h"
#include "App/Sound/SampleHeader.h"
#include "App/Sound/SoundManager.h"
#include "App/Sound/SoundSample.h"
#include "App/Sound/SoundStream.h"
#include "App/Sound/SoundVoice.h"
#include "App/Sound/StreamState.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Math/Random.h"
#include "Engine/Core/Runtime/ByteOrder.h"

namespace {

// Composites within composites, counted from the top voice.
constexpr int32_t kMaxDepth = 8;
// Voices made below one top composite at a time.
constexpr int32_t kMaxTreeVoices = 512;
// Header walks (preloads and their releases): depth and entries visited.
constexpr int32_t kMaxHeaderDepth = 16;
constexpr int32_t kMaxHeaderVisits = 1024;

SoundManager& Manager()
{
    return *SoundManager::Instance();
}

bool IsGroupKind(int32_t kind)
{
    return kind >= kSoundAll && kind <= kSoundSequence;
}

bool HasChildTable(int32_t kind)
{
    return IsGroupKind(kind) || kind == kSoundChain || kind == kSoundPreloadGroup;
}

int32_t StrideOf(int32_t kind, int32_t switches)
{
    return (kind == kSoundOneOf || kind == kSoundOneOfNoRepeat || kind == kSoundChain) ? switches + 2 : switches + 1;
}

// A draw in [0, 1).
float Draw()
{
    return float(Random()) * (1.0f / 2147483648.0f);
}

bool IsWaiting(const SoundVoice* voice)
{
    return voice->m_state == kVoiceAssigned || voice->m_state == kVoiceForced;
}

bool IsTail(const SoundVoice* voice)
{
    return (voice->m_header->m_flags & kSampleTail) != 0;
}

// Flag 0x02 (erase-when-finished to a sound list) also makes matching
// strict, whether or not the composite is switch-driven.
bool IsStrict(const SoundVoice& voice)
{
    return (voice.m_header->m_flags & kSampleEraseWhenDone) != 0;
}

bool Matches(const CompositeState& c, int32_t index, bool strict)
{
    if (strict) {
        if (c.switchCount == 0)
            return false;
        for (int32_t s = 0; s < c.switchCount; ++s) {
            int32_t current = c.words[2 * size_t(s) + 1];
            if (current == 0 || current != c.ChildSwitch(index, s))
                return false;
        }
        return true;
    }
    for (int32_t s = 0; s < c.switchCount; ++s) {
        int32_t current = c.words[2 * size_t(s) + 1];
        int32_t own = c.ChildSwitch(index, s);
        if (own != 0 && current != 0 && own != current)
            return false;
    }
    return true;
}

bool Contains(const PtrVector<SoundVoice>& list, const SoundVoice* voice)
{
    for (const SoundVoice* v : list)
        if (v == voice)
            return true;
    return false;
}

void Remove(PtrVector<SoundVoice>& list, const SoundVoice* voice)
{
    for (size_t i = 0; i < list.Count();) {
        if (list[i] == voice)
            list.Erase(i, 1);
        else
            ++i;
    }
}

bool IsCleared(const SoundTime& t)
{
    return t.seconds == 0 && t.milliseconds == 0;
}

// Now plus the interval and a random offset within half the spread either way.
SoundTime NextStart(const SoundVoice& voice)
{
    float offset = voice.m_intervalSpread > 0.0f
                       ? RandomFloat(-voice.m_intervalSpread / 2, voice.m_intervalSpread / 2)
                       : 0.0f;
    return SoundTimeAdd(g_soundNow, voice.m_interval + offset);
}

// The voices below this one, through the entries' children.
int32_t CountTree(const SoundVoice* voice, int32_t depth = 0)
{
    const CompositeState* c = voice->m_composite;
    if (!c || depth > kMaxDepth)
        return 0;
    int32_t n = 0;
    for (const SoundVoice* child : c->children)
        if (child)
            n += 1 + CountTree(child, depth + 1);
    return n;
}

SoundVoice* RootOf(SoundVoice* voice, int32_t* depth)
{
    int32_t d = 0;
    while (voice->m_owner) {
        voice = voice->m_owner;
        ++d;
    }
    if (depth)
        *depth = d;
    return voice;
}

bool OnOwnChannel(const SoundVoice* voice)
{
    if (voice->m_channel < 0 || voice->m_channel >= kSoundChannelCount)
        return false;
    const PtrVector<SoundVoice>* list = Manager().Channel(voice->m_channel);
    return list && Contains(*list, voice);
}

// A child for an entry: made through the manager with this composite as its
// owner (so that its own children count against the same tree).
SoundVoice* MakeChild(SoundVoice& parent, int32_t soundId)
{
    int32_t depth = 0;
    SoundVoice* root = RootOf(&parent, &depth);
    CompositeState* tree = root->m_composite;
    if (!tree)
        return nullptr;
    if (depth + 1 > kMaxDepth || tree->treeVoices >= kMaxTreeVoices) {
        if (!tree->reportedTree) {
            LogPrintf("Sound %07d: composite tree too deep or too large, children left out\n",
                      root->m_header->m_soundId);
            tree->reportedTree = true;
        }
        return nullptr;
    }
    ++tree->treeVoices;
    SoundVoice* child = nullptr;
    if (Manager().CreateVoice(soundId, &child, &parent) != 0 || !child) {
        --tree->treeVoices;
        return nullptr;
    }
    ++child->m_references;
    if (parent.Kind() == kSoundChain)
        child->m_parent = &parent;
    return child;
}

// The child leaves its composite's tree: it becomes the top of its own.
void Detach(SoundVoice& parent, SoundVoice* child)
{
    SoundVoice* root = RootOf(&parent, nullptr);
    int32_t below = CountTree(child);
    if (root->m_composite) {
        root->m_composite->treeVoices -= 1 + below;
        if (root->m_composite->treeVoices < 0)
            root->m_composite->treeVoices = 0;
    }
    if (child->m_composite)
        child->m_composite->treeVoices = below;
    child->m_owner = nullptr;
    child->m_parent = nullptr;
    if (child->m_references > 0)
        --child->m_references;
}

// The composite lets go of a child that no longer matches: a sounding child
// fades with its release time and is released when its round is over.
void LetGo(SoundVoice& parent, SoundVoice* child)
{
    CompositeState& c = *parent.m_composite;
    Detach(parent, child);
    bool sounding = child->m_state != kVoiceIdle && child->m_state != kVoiceFinished;
    if (!sounding || !Contains(c.round, child)) {
        Remove(c.round, child);
        Remove(c.sequence, child);
        if (c.segment == child)
            c.segment = nullptr;
    }
    child->Release(false);
}

// The composite goes: its children go now, but for a tail sounding on a
// channel of its own, which the channel update releases once it ends.
void ReleaseNow(SoundVoice* child)
{
    if (!Manager().Releasing() && OnOwnChannel(child) && child->m_state != kVoiceIdle &&
        child->m_state != kVoiceFinished) {
        child->Release(false);
        return;
    }
    child->LowerLive();
    child->m_state = kVoiceIdle;
    child->Release(false);
}

// Every child goes; so do the children let go of while they sounded, which
// are still in the round.
void ReleaseChildVoices(SoundVoice& voice)
{
    CompositeState* c = voice.m_composite;
    if (!c)
        return;
    PtrVector<SoundVoice> orphans;
    for (SoundVoice* v : c->round)
        if (!Contains(c->children, v) && !Contains(orphans, v))
            orphans.PushBack(v);
    c->round.Erase(0, c->round.Count());
    c->sequence.Erase(0, c->sequence.Count());
    c->segment = nullptr;
    for (SoundVoice* orphan : orphans)
        ReleaseNow(orphan);
    for (size_t i = 0; i < c->children.Count(); ++i) {
        SoundVoice* child = c->children[i];
        if (!child)
            continue;
        c->children[i] = nullptr;
        Detach(voice, child);
        ReleaseNow(child);
    }
}

// Assigns a child as Play assigns a voice: its channel, state 1 (2 with
// force), and for a composite the choice of its own children.
void AssignChild(SoundVoice* child, int32_t channel, bool force)
{
    child->m_channel = channel;
    if (child->IsComposite() && child->IsReady())
        child->AssignChildren(channel, force);
    child->m_state = force ? kVoiceForced : kVoiceAssigned;
}

// A chosen child joins the round: an idle one is assigned, a sounding one
// with buffers is retriggered.
void TakeChild(CompositeState& c, SoundVoice* child, int32_t channel)
{
    child->m_loopsLeft = child->m_loopCount;
    if (child->m_state == kVoiceIdle) {
        if (!Contains(c.round, child))
            c.round.PushBack(child);
        AssignChild(child, channel, false);
    } else if ((child->m_wave || child->m_stream) && child->m_state != kVoiceAssigned) {
        if (!Contains(c.round, child))
            c.round.PushBack(child);
        child->m_channel = channel;
        child->m_state = kVoiceForced;
    }
}

// Starts a waiting child, or queues the load of a held-back one; true when
// either happened.
bool StartChild(SoundVoice* child)
{
    SampleHeader& header = *child->m_header;
    if (header.m_loadState == kSampleHeldBack) {
        header.m_loadState = kSampleNeedsData;
        Manager().QueueLoad(kLoadVoice, child);
        return true;
    }
    if (child->IsReady() && IsWaiting(child)) {
        child->Start(false);
        return true;
    }
    return false;
}

void RebuildSequence(SoundVoice& voice)
{
    CompositeState& c = *voice.m_composite;
    bool strict = IsStrict(voice);
    c.sequence.Erase(0, c.sequence.Count());
    for (int32_t i = 0; i < c.childCount; ++i) {
        SoundVoice* child = c.children[size_t(i)];
        if (child && !IsTail(child) && Matches(c, i, strict))
            c.sequence.PushBack(child);
    }
}

// Kinds 129 and 130: one candidate by weight (or evenly when every weight
// is the same).
void ChooseOne(SoundVoice& voice, int32_t channel, bool noRepeat)
{
    CompositeState& c = *voice.m_composite;
    bool strict = IsStrict(voice);
    auto eligible = [&](int32_t i) {
        SoundVoice* child = c.children[size_t(i)];
        return child && !IsTail(child) && Matches(c, i, strict);
    };
    Vector<int32_t> candidates;
    for (int32_t i = 0; i < c.childCount; ++i)
        if (eligible(i) && (!noRepeat || c.children[size_t(i)]->m_playedMarker == 0))
            candidates.PushBack(i);
    if (noRepeat && candidates.IsEmpty()) {
        // Every candidate has played: a new cycle.
        for (SoundVoice* child : c.children)
            if (child)
                child->m_playedMarker = 0;
        for (int32_t i = 0; i < c.childCount; ++i)
            if (eligible(i))
                candidates.PushBack(i);
    }
    if (candidates.IsEmpty())
        return;
    bool equal = true;
    int64_t sum = 0;
    for (int32_t i : candidates) {
        sum += c.Second(i);
        equal = equal && c.Second(i) == c.Second(candidates[0]);
    }
    int32_t picked = -1;
    if (equal) {
        picked = candidates[size_t(Random() % int32_t(candidates.Count()))];
    } else {
        // The candidate after whose weight r is used up (r <= 0), so r = 0
        // always takes the first: the first candidate weighs a little more
        // than its weight says, and the data was tuned with that.
        int64_t r = sum > 0 ? int64_t(Random()) % sum : 0;
        for (int32_t i : candidates) {
            r -= c.Second(i);
            if (r <= 0) {
                picked = i;
                break;
            }
        }
    }
    if (picked < 0)
        return;
    SoundVoice* child = c.children[size_t(picked)];
    child->m_playedMarker = voice.m_playedMarker + 1;
    if (Draw() <= child->m_probability)
        TakeChild(c, child, channel);
}

// Kinds 128 to 131: the round's children are updated (and started, as the
// kind says). Stopping, the round only runs out.
void UpdateRound(SoundVoice& voice, bool stopping)
{
    CompositeState& c = *voice.m_composite;
    int32_t kind = voice.Kind();
    bool running = false;
    for (size_t i = 0; i < c.round.Count();) {
        SoundVoice* child = c.round[i];
        if (!stopping && IsWaiting(child)) {
            bool loaded = child->IsReady();
            bool heldBack = child->m_header->m_loadState == kSampleHeldBack;
            if (kind == kSoundAll && (loaded || heldBack)) {
                StartChild(child);
                running = running || !IsWaiting(child);
                ++i;
                continue;
            }
            if (!loaded) {
                ++i;
                continue;
            }
        }
        if (child->Update()) {
            running = running || !IsWaiting(child);
            ++i;
            continue;
        }
        child->LowerLive();
        c.round.Erase(i, 1);
        child->m_state = kVoiceIdle;
        if (child->m_flags & kVoiceReleaseWhenDone) {
            // Let go of while it sounded: it is no entry's child any more.
            if (child->m_references > 0)
                --child->m_references;
            Remove(c.sequence, child);
            child->Release(false);
        }
    }
    if (stopping) {
        if (c.round.IsEmpty())
            voice.m_state = kVoiceFinished;
        return;
    }
    if (c.round.IsEmpty()) {
        if (voice.m_loopCount == 0 || (voice.m_loopsLeft > 0 && --voice.m_loopsLeft > 0)) {
            voice.m_startTime = NextStart(voice);
            voice.m_state = kVoiceScheduled;
        } else {
            voice.m_state = kVoiceFinished;
        }
        return;
    }
    // Nothing sounds but a child waits: a sequence plays its children one
    // after another this way.
    if (!running && IsWaiting(c.round[0]))
        StartChild(c.round[0]);
}

// Kind 135.
bool UpdateChain(SoundVoice& voice)
{
    CompositeState& c = *voice.m_composite;
    auto finish = [&voice](SoundVoice* segment) {
        if (segment) {
            segment->LowerLive();
            segment->m_state = kVoiceIdle;
        }
        voice.m_state = kVoiceFinished;
    };
    switch (voice.m_state) {
    case kVoiceScheduled:
        if (!SoundTimeReached(g_soundNow, voice.m_startTime))
            break;
        if (c.segment)
            AssignChild(c.segment, voice.m_channel, false);
        voice.m_startTime = SoundTime{0, 0};
        voice.m_state = kVoicePlaying;
        break;
    case kVoicePlaying: {
        voice.StepRamp();
        SoundVoice* segment = c.segment;
        if (!segment) {
            finish(nullptr);
            break;
        }
        if (IsWaiting(segment)) {
            if (!segment->Start(false) && segment->Kind() == kSoundFailed)
                finish(segment);
            break;
        }
        // A segment whose data ran out hands over to the next inside its update.
        if (!segment->Update() && c.segment == segment)
            finish(segment);
        break;
    }
    case kVoiceStopping: {
        SoundVoice* segment = c.segment;
        if (segment && (segment->Update() || c.segment != segment))
            break;
        finish(segment);
        voice.SetParam(kParamVolume, voice.m_savedVolume, false);
        break;
    }
    default:
        break;
    }
    return voice.m_state != kVoiceIdle && voice.m_state != kVoiceFinished;
}

// Kind 135 after a switch was set: the first entry that matches plays next.
void SwitchChain(SoundVoice& voice)
{
    CompositeState& c = *voice.m_composite;
    bool strict = IsStrict(voice);
    int32_t index = -1;
    for (int32_t i = 0; i < c.childCount && index < 0; ++i)
        if (Matches(c, i, strict))
            index = i;
    if (index < 0 || !c.children[size_t(index)])
        return;
    SoundVoice* target = c.children[size_t(index)];
    SoundVoice* segment = c.segment;
    if (segment && segment->m_state != kVoiceIdle) {
        c.nextIndex = index;
        return;
    }
    if (segment && segment != target)
        TransferStream(*segment, *target);
    c.segment = target;
    c.nextIndex = c.Second(index);
    if (target->m_stream)
        ResetStream(*target);
}

void PreloadTree(SampleHeader& header, bool counted, int32_t depth, int32_t& budget)
{
    SoundManager* manager = SoundManager::Instance();
    if (!manager || !header.m_sample || !header.m_data || depth >= kMaxHeaderDepth ||
        !HasChildTable(header.m_kind) || !SampleHeader::ChildTableFits(header))
        return;
    int32_t switches = header.m_sample->GetSwitchCount();
    int32_t children = header.m_sample->GetChildCount();
    int32_t stride = StrideOf(header.m_kind, switches);
    const uint8_t* entries = header.m_data + 8 * size_t(switches);
    for (int32_t i = 0; i < children; ++i) {
        if (budget-- <= 0)
            return;
        int32_t id = LoadI32LE(entries + 4 * size_t(i) * size_t(stride));
        if (id < 0 || id >= manager->BankCount())
            continue;
        if (SampleHeader* child = manager->Instances().FindHeader(id)) {
            if (!counted)
                continue;
            ++child->m_referenceCount;
            ++child->m_preloadCount;
            if (child != &header && child->IsReady())
                PreloadTree(*child, true, depth + 1, budget);
        } else if (manager->Instances().CanGrow()) {
            child = new SampleHeader(id);
            child->m_kind = manager->BankEntry(id).kind;
            if (child->m_kind == kSoundFailed)
                child->m_loadState = kSampleReady;
            manager->Instances().InsertOrSetVoice(id, nullptr, child);
            manager->QueueLoad(counted ? kLoadHeaderCounted : kLoadHeader, child);
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Preparing and choosing

void SoundVoice::PrepareChildren()
{
    SampleHeader& header = *m_header;
    int32_t kind = Kind();
    if (kind == kSoundPreloadGroup) {
        header.PreloadChildren((header.m_flags & kSampleEraseWhenDone) == 0);
        return;
    }
    if (m_composite || !header.m_sample || !header.m_data || !SampleHeader::ChildTableFits(header))
        return;
    CompositeState* c = new CompositeState;
    c->switchCount = header.m_sample->GetSwitchCount();
    c->childCount = header.m_sample->GetChildCount();
    c->stride = StrideOf(kind, c->switchCount);
    size_t words = 2 * size_t(c->switchCount) + size_t(c->childCount) * size_t(c->stride);
    c->words.Reserve(words);
    for (size_t w = 0; w < words; ++w)
        c->words.PushBack(LoadI32LE(header.m_data + 4 * w));
    c->children.Resize(size_t(c->childCount), nullptr);
    m_composite = c;
    bool bySwitches = kind != kSoundChain && (header.m_flags & kSampleLoadAtStart);
    bool strict = IsStrict(*this);
    for (int32_t i = 0; i < c->childCount; ++i) {
        if (bySwitches && !Matches(*c, i, strict))
            continue;
        SoundVoice* child = MakeChild(*this, c->ChildId(i));
        c->children[size_t(i)] = child;
    }
    if (kind == kSoundSequence)
        RebuildSequence(*this);
    if (kind == kSoundChain) {
        for (int32_t i = 0; i < c->childCount; ++i) {
            SoundVoice* child = c->children[size_t(i)];
            if (child && child->IsReady()) {
                c->segment = child;
                c->nextIndex = c->Second(i);
                break;
            }
        }
    }
    // Played before its table was in: the children are chosen now.
    if (IsWaiting(this)) {
        int32_t state = m_state;
        AssignChildren(m_channel, state == kVoiceForced);
        m_state = state;
    }
}

void SoundVoice::AssignChildren(int32_t channel, bool)
{
    CompositeState* c = m_composite;
    int32_t kind = Kind();
    if (c && kind == kSoundChain) {
        bool strict = IsStrict(*this);
        for (int32_t i = 0; i < c->childCount; ++i) {
            if (c->switchCount > 0 && !Matches(*c, i, strict))
                continue;
            if (SoundVoice* child = c->children[size_t(i)]) {
                c->segment = child;
                c->nextIndex = c->Second(i);
                child->m_loopsLeft = child->m_loopCount;
                AssignChild(child, channel, false);
            }
            break;
        }
        m_state = kVoiceAssigned;
        return;
    }
    if (c) {
        switch (kind) {
        case kSoundAll: {
            bool strict = IsStrict(*this);
            for (int32_t i = 0; i < c->childCount; ++i) {
                SoundVoice* child = c->children[size_t(i)];
                if (!child || IsTail(child) || !Matches(*c, i, strict))
                    continue;
                float draw = Draw();
                child->m_playedMarker = m_playedMarker + 1;
                if (draw <= child->m_probability)
                    TakeChild(*c, child, channel);
            }
            break;
        }
        case kSoundOneOf:
        case kSoundOneOfNoRepeat:
            ChooseOne(*this, channel, kind == kSoundOneOfNoRepeat);
            break;
        case kSoundSequence: {
            if (c->sequence.IsEmpty())
                RebuildSequence(*this);
            bool polyphonic = m_bufferCount > 0;
            if (polyphonic) {
                bool allPlayed = true;
                for (SoundVoice* child : c->sequence)
                    allPlayed = allPlayed && child->m_playedMarker != 0;
                if (allPlayed)
                    for (SoundVoice* child : c->sequence)
                        child->m_playedMarker = 0;
            }
            for (SoundVoice* child : c->sequence) {
                if (polyphonic && child->m_playedMarker != 0)
                    continue;
                if (Draw() <= child->m_probability)
                    TakeChild(*c, child, channel);
                child->m_playedMarker = m_playedMarker + 1;
                if (polyphonic)
                    break;
            }
            break;
        }
        default:
            break;
        }
    }
    m_state = m_state != kVoiceIdle ? kVoiceForced : kVoiceAssigned;
}

void SoundVoice::StartChildren()
{
    CompositeState* c = m_composite;
    if (m_state == kVoiceIdle || IsWaiting(this))
        m_loopsLeft = m_loopCount;
    if (!c)
        return;
    int32_t kind = Kind();
    if (kind == kSoundChain) {
        if (c->segment)
            StartChild(c->segment);
        return;
    }
    for (size_t i = 0; i < c->round.Count(); ++i) {
        SoundVoice* child = c->round[i];
        if (IsTail(child))
            continue;
        bool started = StartChild(child);
        if (kind == kSoundSequence && started)
            break;
    }
}

void SoundVoice::StartFirstChild()
{
    CompositeState* c = m_composite;
    SoundVoice* first = nullptr;
    if (c)
        first = Kind() == kSoundChain ? c->segment : (c->round.IsEmpty() ? nullptr : c->round[0]);
    if (!first) {
        m_state = kVoiceFinished;
        return;
    }
    m_loopsLeft = m_loopCount;
    StartChild(first);
    RaiseLive();
    m_state = kVoicePlaying;
}

// ---------------------------------------------------------------------------
// The update

bool SoundVoice::UpdateComposite()
{
    CompositeState* c = m_composite;
    if (!c) {
        m_state = kVoiceFinished;
        return false;
    }
    int32_t kind = Kind();
    if (kind == kSoundChain)
        return UpdateChain(*this);
    int32_t channel = kind == kSoundAll ? kAnyChannel : m_channel;
    switch (m_state) {
    case kVoiceScheduled:
        if (!SoundTimeReached(g_soundNow, m_startTime))
            break;
        AssignChildren(channel, false);
        // The time that came is used once (else the next update would choose
        // a second time for the same round); polyphonic rounds repeat from here.
        m_startTime = m_interval == 0.0f ? SoundTime{0, 0} : NextStart(*this);
        // The round's children start with the next update.
        m_state = kVoicePlaying;
        break;
    case kVoicePlaying: {
        uint8_t polyphony = Sample() ? Sample()->GetPolyphony() : 0;
        if (polyphony != 1 && m_interval != 0.0f && !IsCleared(m_startTime) &&
            SoundTimeReached(g_soundNow, m_startTime)) {
            AssignChildren(channel, false);
            m_state = kVoicePlaying;
            if (m_loopsLeft <= 1 && m_loopCount != 0)
                m_startTime = SoundTime{0, 0};
            else
                m_startTime = NextStart(*this);
        }
        StepRamp();
        UpdateRound(*this, false);
        break;
    }
    case kVoiceStopping:
        UpdateRound(*this, true);
        break;
    default:
        break;
    }
    if (m_state == kVoiceFinished &&
        (m_header->m_flags & (kSampleLoadAtStart | kSampleEraseWhenDone)) == (kSampleLoadAtStart | kSampleEraseWhenDone)) {
        // A strict switch-driven sound forgets its switches after each play.
        for (int32_t s = 0; s < c->switchCount; ++s)
            c->SlotValue(s) = 0;
        ReselectChildren();
    }
    return m_state != kVoiceIdle && m_state != kVoiceFinished;
}

// ---------------------------------------------------------------------------
// Stopping, pausing, resuming, releasing

void SoundVoice::StopChildren(float fadeSeconds)
{
    CompositeState* c = m_composite;
    if (!c)
        return;
    if (Kind() == kSoundChain) {
        if (c->segment)
            c->segment->Stop(fadeSeconds, true);
        return;
    }
    for (size_t i = 0; i < c->round.Count(); ++i)
        c->round[i]->Stop(fadeSeconds, true);
}

void SoundVoice::PlayStopChildren()
{
    CompositeState* c = m_composite;
    if (!c || !IsGroupKind(Kind()))
        return;
    for (SoundVoice* child : c->children)
        if (child && IsTail(child))
            child->Play(kAnyChannel, false);
}

void SoundVoice::PauseChildren()
{
    CompositeState* c = m_composite;
    if (!c)
        return;
    if (Kind() == kSoundChain) {
        if (c->segment)
            c->segment->Pause();
        return;
    }
    for (SoundVoice* child : c->round)
        child->Pause();
}

int32_t SoundVoice::ResumeChildren()
{
    CompositeState* c = m_composite;
    if (Kind() == kSoundChain) {
        if (c && c->segment)
            c->segment->Resume();
        m_state = kVoicePlaying;
        return -1;
    }
    bool resumed = false;
    if (c)
        for (SoundVoice* child : c->round)
            resumed = child->Resume() == 0 || resumed;
    // A paused composite plays on, whether or not a child was paused with it.
    if (m_state == kVoicePaused)
        m_state = kVoicePlaying;
    return resumed ? 0 : -1;
}

void SoundVoice::ReleaseChildren()
{
    if (Kind() == kSoundPreloadGroup) {
        if ((m_flags & kVoicePrepared) && IsReady())
            m_header->ReleaseTree((m_header->m_flags & kSampleEraseWhenDone) == 0);
        return;
    }
    ReleaseChildVoices(*this);
}

void SoundVoice::DeleteComposite()
{
    if (SoundVoice* owner = m_owner) {
        // Released from outside (a switch-driven sample may be) while its
        // composite still held it.
        if (CompositeState* c = owner->m_composite) {
            SoundVoice* root = RootOf(owner, nullptr);
            for (SoundVoice*& child : c->children) {
                if (child != this)
                    continue;
                child = nullptr;
                if (root->m_composite && root->m_composite->treeVoices > 0)
                    --root->m_composite->treeVoices;
            }
            Remove(c->round, this);
            Remove(c->sequence, this);
            if (c->segment == this)
                c->segment = nullptr;
        }
        m_owner = nullptr;
    }
    if (!m_composite)
        return;
    // The header may be gone by now: only the children's own records are read.
    ReleaseChildVoices(*this);
    delete m_composite;
    m_composite = nullptr;
}

// ---------------------------------------------------------------------------
// Parameters for the children

void SoundVoice::PassParamToChildren(int32_t parameter, float value)
{
    if (m_composite)
        for (SoundVoice* child : m_composite->children)
            if (child)
                child->SetParam(parameter, value, true);
}

void SoundVoice::Pass3DToChildren(int32_t part, const float* data, bool force)
{
    if (m_composite)
        for (SoundVoice* child : m_composite->children)
            if (child)
                child->Set3D(part, data, force);
}

void SoundVoice::ResetChildrenParam(int32_t parameter)
{
    if (m_composite)
        for (SoundVoice* child : m_composite->children)
            if (child)
                child->ResetParam(parameter);
}

// ---------------------------------------------------------------------------
// Switches

int32_t SoundVoice::SetSwitch(int32_t switchId, int32_t value)
{
    if (!IsReady())
        return -208;
    if (!IsComposite())
        return -4;
    CompositeState* c = m_composite;
    if (!c)
        return -303;
    int32_t kind = Kind();
    bool found = false;
    bool changed = false;
    for (int32_t s = 0; s < c->switchCount; ++s) {
        if (c->SlotId(s) != switchId)
            continue;
        found = true;
        changed = c->SlotValue(s) != value;
        c->SlotValue(s) = value;
        break;
    }
    bool childHad = false;
    for (SoundVoice* child : c->children)
        if (child && child->SetSwitch(switchId, value) == 0)
            childHad = true;
    if (found)
        for (SoundVoice* child : c->children)
            if (child)
                child->m_playedMarker = 0;
    if (!found && !childHad)
        return -303;
    // The first child that no longer matches decides whether the sound
    // starts over: only an endless one would otherwise play on for ever.
    bool active = m_state != kVoiceIdle && m_state != kVoiceStopping && m_state != kVoiceFinished;
    bool restart = false;
    if (changed && active && kind != kSoundChain) {
        bool strict = IsStrict(*this);
        for (int32_t i = 0; i < c->childCount; ++i) {
            SoundVoice* child = c->children[size_t(i)];
            if (!child || Matches(*c, i, strict))
                continue;
            restart = child->IsEndless();
            break;
        }
    }
    // A sound that has not started yet only chooses again.
    bool sounding = m_state >= kVoiceStarting && m_state <= kVoicePaused;
    if (restart && sounding)
        Stop((kind == kSoundOneOf || kind == kSoundOneOfNoRepeat) ? 0.0f : m_release, true);
    if (changed && (m_header->m_flags & kSampleLoadAtStart) && kind != kSoundChain)
        ReselectChildren();
    if (kind == kSoundChain && found)
        SwitchChain(*this);
    if (kind == kSoundSequence)
        RebuildSequence(*this);
    if (restart && sounding) {
        AssignChildren(m_channel, false);
        Start(false);
    } else if (restart) {
        int32_t state = m_state;
        AssignChildren(m_channel, false);
        m_state = state;
    }
    return 0;
}

void SoundVoice::ReselectChildren()
{
    CompositeState* c = m_composite;
    if (!c || !IsGroupKind(Kind()))
        return;
    bool strict = IsStrict(*this);
    for (int32_t i = 0; i < c->childCount; ++i) {
        SoundVoice* child = c->children[size_t(i)];
        bool match = Matches(*c, i, strict);
        if (child && !match) {
            c->children[size_t(i)] = nullptr;
            LetGo(*this, child);
        } else if (!child && match) {
            c->children[size_t(i)] = MakeChild(*this, c->ChildId(i));
        }
    }
    if (Kind() == kSoundSequence)
        RebuildSequence(*this);
}

bool SoundVoice::IsEndless() const
{
    if (m_loopCount == 0)
        return true;
    if (m_composite)
        for (const SoundVoice* child : m_composite->children)
            if (child && child->IsEndless())
                return true;
    return false;
}

bool SoundVoice::HasStreamedChild() const
{
    if (m_composite) {
        for (const SoundVoice* child : m_composite->children) {
            if (!child)
                continue;
            int32_t kind = child->Kind();
            if (kind == kSoundStream || kind == kSoundChain || child->HasStreamedChild())
                return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Chains

bool SoundVoice::AdvanceChain()
{
    CompositeState* c = m_composite;
    if (!c || Kind() != kSoundChain)
        return false;
    SoundVoice* current = c->segment;
    int32_t index = c->nextIndex;
    if (!current || index < 0 || index >= c->childCount)
        return false;
    SoundVoice* next = c->children[size_t(index)];
    // One ring serves segments of one format only.
    if (!next || !next->m_stream || !current->m_stream || next->m_stream->halfSize != current->m_stream->halfSize)
        return false;
    next->m_loopsLeft = next->m_loopCount;
    c->segment = next;
    c->nextIndex = c->Second(index);
    if (next != current) {
        TransferStream(*current, *next);
        Manager().RemoveLoadRequests(current);
    }
    // The next segment's data from its start, into the same ring.
    StreamState& s = *next->m_stream;
    s.requestState = kStreamWantsData;
    s.stagingComplete = 0;
    s.fill = 0;
    s.consumed = 0;
    Manager().QueueLoad(kLoadVoice, next);
    return true;
}

// ---------------------------------------------------------------------------
// Preload groups

void SampleHeader::PreloadChildren(bool counted)
{
    int32_t budget = kMaxHeaderVisits;
    PreloadTree(*this, counted, 0, budget);
}

void SampleHeader::ReleaseTree(bool counted)
{
    SoundManager* manager = SoundManager::Instance();
    if (!counted || !manager)
        return;
    // The references go once the walk is over: a header that reaches none
    // is deleted, and the walk may still be reading its table.
    Vector<SampleHeader*> drops;
    int32_t budget = kMaxHeaderVisits;
    CollectPreloads(drops, 0, budget);
    for (SampleHeader* header : drops)
        if (manager->Instances().FindHeader(header->m_soundId) == header)
            header->DropReference();
}

void SampleHeader::CollectPreloads(Vector<SampleHeader*>& drops, int32_t depth, int32_t& budget)
{
    SoundManager* manager = SoundManager::Instance();
    if (!m_sample || !m_data || depth >= kMaxHeaderDepth || !HasChildTable(m_kind) || !ChildTableFits(*this))
        return;
    int32_t switches = m_sample->GetSwitchCount();
    int32_t children = m_sample->GetChildCount();
    int32_t stride = StrideOf(m_kind, switches);
    const uint8_t* entries = m_data + 8 * size_t(switches);
    for (int32_t i = 0; i < children; ++i) {
        if (budget-- <= 0)
            return;
        SampleHeader* child = manager->Instances().FindHeader(LoadI32LE(entries + 4 * size_t(i) * size_t(stride)));
        if (!child)
            continue;
        if (child != this)
            child->CollectPreloads(drops, depth + 1, budget);
        // Only references a preload took: a voice's own never go this way.
        if (child->m_preloadCount > 0) {
            --child->m_preloadCount;
            drops.PushBack(child);
        }
    }
}
