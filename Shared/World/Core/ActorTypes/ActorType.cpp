/*
 * Reads an actor type's block from a property reader and hands the result to the actors made from
 * it. ReadBlock picks a reading method by key, and the loops depend on each step moving the reader
 * on, because they test its position and not a return value. ReadVariables packs the default
 * properties into one buffer whose first byte tells ApplyDefaults how to replay it. The first
 * replay builds a cache that later actors use and that ReadVariables drops. BuildBoneBindings
 * works on the hot points and collision parts, so it has to follow the reading.
 */
#include "Shared/World/Core/ActorTypes/ActorType.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "Engine/Core/Data/BinaryPropertyReader.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Files/NormalizePath.h"
#include "Engine/Core/Files/PathForMessage.h"
#include "Engine/Core/Identity/Crc32.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Actor/HotPointList.h"
#include "Shared/World/Core/ActorTypes/TypeDefaultReader.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Events/Script/LinkList.h"
#include "Shared/World/Events/Script/PfCoBlock.h"
#include "Shared/World/Simulation/Collision/CollisionPart.h"
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"

namespace {

// With a single row, a match in ReadBlock can only mean the scale. A second row would need
// ReadBlock to tell the rows apart. The row with the null name closes the table.
const PropertyTableRow kTypeTable[] = {
    {"Scale", PropertyReader::kVec3, 0, nullptr},  // the field is the scale itself
    {nullptr, 0, 0, nullptr},
};

// The largest "UserModes" count taken from data.
constexpr int32_t kMaxUserModes = 65535;

// Moves past the current entry and everything nested deeper than it.
void SkipBlock(PropertyReader& reader)
{
    // Taken before moving. The loop stops on the first entry that is no deeper, which may belong
    // to an outer block, and leaves it unread for the caller.
    int32_t depth = reader.GetDepth();
    while (reader.Next() && reader.GetDepth() > depth) {
    }
}

// Positions the reader on the first child of the current entry; false (and
// the reader on the entry after it) when it has none.
bool EnterChildren(PropertyReader& reader, int32_t* depth)
{
    *depth = reader.GetDepth();
    // The reader has moved in both cases, so a caller that gets false must not call Next again, or
    // it would lose an entry.
    return reader.Next() && reader.GetDepth() > *depth;
}

// The loops ask for the position instead of using the result of Next, because a nested reading
// method may already have moved the reader out of the block or to the end.
bool InBlock(PropertyReader& reader, int32_t depth)
{
    return !reader.AtEnd() && reader.GetDepth() > depth;
}

// One piece of the text defaults: where it lies and its entry once read.
struct DefaultPiece {
    // Offset into the type's default text; the length leaves out the terminating zero.
    int32_t start;
    int32_t length;
    bool read;
    TextPropertyReader::KeptEntry entry;
    TypeDefaultReader::Answers answers;
    // Lives with the piece and not with an actor, so what one actor's ReadProperty stores here is
    // offered again to the next actor.
    PropertyReader::KeyLookup lookup;
};

// The caller owns the block, and ActorTypeMode's destructor deletes it. The result can be null
// when memory runs out, which ReadModeProperties allows for.
PfCoBlock* CreateModeBlock()
{
    if (g_game)
        return g_game->CreateModeProperties();
    return new (std::nothrow) PfCoBlock;
}

} // namespace

// A binary type's default records as the setters take them, in the order
// the reader gives them: each one's setter and value (in the type's own
// copy of the records).
struct BinaryDefault {
    // The pointers below lead into the type's buffer of defaults, so an entry is valid only while
    // that buffer stays unchanged. ReadVariables therefore deletes these entries before it refills
    // the buffer.
    uint64_t setter;
    const uint8_t* payload;
    const char* text;  // a text record's, else null
    int32_t type;
    int32_t size;
};
struct BinaryDefaults {
    Vector<BinaryDefault> entries;
    // The entries are every record the walk gives: no walk is needed.
    bool whole = false;
};

// Kept by the type for its text defaults: the pieces and the one reader
// they are read through (busy while an actor reads from it).
struct TypeDefaults {
    Vector<DefaultPiece> pieces;
    TextPropertyReader reader;
    bool busy = false;
};

ActorTypeMode::~ActorTypeMode()
{
    delete properties;
}

// The list may be null after a failed allocation, which is why ReadLinkLists tests it before
// reading a link.
AnimationLinkList::AnimationLinkList() : links(new (std::nothrow) LinkList) {}

AnimationLinkList::~AnimationLinkList()
{
    delete links;
}

ActorType::ActorType() = default;

ActorType::~ActorType()
{
    delete m_textDefaults;
    delete m_binaryDefaults;
    delete m_links;
    delete[] m_userModeTable;
    // The type owns the elements of these vectors, not just the vectors, so they are freed one by
    // one here.
    for (size_t i = m_collisionParts.Count(); i-- > 0;)
        WorldDelete(m_collisionParts[i]);
    for (size_t i = m_transitionSets.Count(); i-- > 0;)
        WorldDelete(m_transitionSets[i]);
    for (size_t i = m_modes.Count(); i-- > 0;)
        WorldDelete(m_modes[i]);
    delete[] m_boneBindings;
    WorldDelete(m_hotPoints);
    if (m_animationLinkLists) {
        for (size_t i = m_animationLinkLists->Count(); i-- > 0;)
            WorldDelete((*m_animationLinkLists)[i]);
        WorldDelete(m_animationLinkLists);
    }
}

void ActorType::SetName(const char* resolvedName)
{
    m_name = HashedName(resolvedName);
}

// ---- Instances ----

void ActorType::AcquireInstance()
{
    ++m_instanceCount;
    // Stamped on release as well, so once the last instance is gone the value still tells when the
    // type was last in use. Without a game it is 0.
    m_lastUse = g_game ? g_game->GetUpdateCounter() : 0;
}

void ActorType::ReleaseInstance()
{
    --m_instanceCount;
    m_lastUse = g_game ? g_game->GetUpdateCounter() : 0;
}

// The type and ground offset are set before the defaults are replayed, so a default that changes
// them has the last word. The collision shapes come last, and those the actor holds by then are
// deleted. A type without collision parts leaves the actor's radius and shapes alone.
void ActorType::ApplyDefaults(Actor* actor)
{
    actor->SetType(this);
    actor->groundOffset = m_groundOffset;
    actor->MarkTransformDirty();

    if (!m_defaultVariables.IsEmpty()) {
        // ReadVariables puts the byte 1 in front of binary records, whereas text defaults begin
        // with an asterisk.
        if (static_cast<uint8_t>(m_defaultVariables.CStr()[0]) == 0x01)
            ApplyBinaryDefaults(actor);
        else
            ApplyTextDefaults(actor);
    }

    if (m_animationLinkLists && m_animationLinkLists->Count())
        actor->SetTimeline(m_animationLinkLists);

    if (m_collisionParts.Count()) {
        actor->SetBoundingRadius(0.0f, false);
        if (actor->collisionShapes) {
            actor->collisionShapes->DeleteAll();
            for (size_t i = 0; i < m_collisionParts.Count(); ++i) {
                const CollisionPart* part = m_collisionParts[i];
                // Such a part gives the actor no primitive; it stays with the type, where
                // FindFlaggedCollisionPart looks for it.
                if (part->flags & CollisionPart::kFlagStaticGeometry)
                    continue;
                if (CollisionPrimitive* primitive = part->CreatePrimitive())
                    actor->collisionShapes->Add(primitive);
            }
        }
    }
}

// Replays the binary records in two stages: kept values first, then a walk over the rest. Suppose
// there are five records and the setters took the first three for the first actor. Three entries
// are kept; a later actor gets those directly, the walk passes three records, and the fourth and
// fifth are read in the ordinary way.
void ActorType::ApplyBinaryDefaults(Actor* actor)
{
    const char* data = m_defaultVariables.CStr();
    const int32_t size = m_defaultVariables.Length();
    const bool setters = actor->TakesBinaryEntries();
    // The records the setters took for an earlier actor are put back from
    // their kept values, up to the first one a setter leaves; the walk then
    // passes them, as it would have reached the rest (a setter that
    // declines stores nothing).
    size_t kept = 0;
    BinaryDefaults* keeping = nullptr;
    if (setters && m_binaryDefaults) {
        const Vector<BinaryDefault>& entries = m_binaryDefaults->entries;
        for (; kept < entries.Count(); ++kept) {
            const BinaryDefault& e = entries[kept];
            // On a refusal, kept is the index of the refused record, which is also the number of
            // records the walk must pass before it reaches that one.
            if (!actor->TakeBinaryValue(e.setter, e.payload, e.text, e.type, e.size))
                break;
        }
        if (kept == entries.Count() && m_binaryDefaults->whole)
            return;
    } else if (setters) {
        // The first walk keeps what the setters take, up to the first entry
        // they leave.
        keeping = m_binaryDefaults = new BinaryDefaults;
    }
    BinaryPropertyReader reader;
    // The flag is false for the first walk after ReadVariables and true from then on, so only that
    // first walk runs with the reader not set to quiet.
    reader.SetQuiet(m_binaryDefaultsNamed);
    m_binaryDefaultsNamed = true;
    // The records start after the marker byte, and the stored file offset is that of the first
    // record, so both skip the marker. A size of 1 means the marker stands alone.
    if (size > 1 && reader.Attach(data + 1, size - 1, m_binaryDefaultsFile.CStr(), m_binaryDefaultsOffset)) {
        while (reader.Next()) {
            if (kept > 0) {
                --kept;
                continue;
            }
            KeyLookupCache::Entry* keyed = m_binaryDefaultLookups.For(reader.GetKey());
            if (setters && keyed && actor->TakeBinaryEntry(reader, keyed->lookup)) {
                if (keeping) {
                    const int32_t type = reader.GetType();
                    keeping->entries.PushBack(BinaryDefault{keyed->lookup.setter,
                                                            static_cast<const uint8_t*>(reader.GetValueData()),
                                                            type == 11 ? reader.GetRecordText() : nullptr, type,
                                                            reader.GetValueSize()});
                }
                continue;
            }
            // The kept entries must be an unbroken run from the first record, since the walk
            // passes them by count alone. Keeping therefore ends for good at the first record the
            // setters leave, and whole stays false.
            keeping = nullptr;
            // Offered for this one call and withdrawn straight after, so the reader does not hold
            // on to a lookup that belongs to another key.
            reader.OfferKeyLookup(keyed ? &keyed->lookup : nullptr);
            bool taken = actor->ReadProperty(reader);
            reader.OfferKeyLookup(nullptr);
            if (!taken)
                reader.LogRejected("  Type default");
        }
        // Whole when the walk ended cleanly: on a record whose payload
        // reaches the end of the data (a block is walked into, and a record
        // that does not fit is reported by each walk).
        if (keeping) {
            // For example, with a size of 21, a last payload of 4 bytes at offset 17 ends at 21
            // and makes the entries whole. If it ended at 18, bytes would be left over and later
            // actors would still walk. No entries at all also leaves whole false.
            const size_t count = keeping->entries.Count();
            const BinaryDefault* last = count ? &keeping->entries[count - 1] : nullptr;
            keeping->whole = last && last->type != 1 && last->type != 2 &&
                             last->payload + last->size >= reinterpret_cast<const uint8_t*>(data) + size;
        }
    } else if (keeping) {
        // There are no records to walk, or the reader would not attach to them. Zero entries
        // marked whole make later actors return before a reader is set up.
        keeping->whole = true;
    }
}

// Replays the text defaults, which lie in the buffer one after another, each closed by a zero
// byte. The first actor pays for scanning them; later ones are shown the kept entries and answers.
// ApplyTextDefaultsFrom is the plain way without the cache, used when the shared reader is taken
// or has left the expected path.
void ActorType::ApplyTextDefaults(Actor* actor)
{
    const char* data = m_defaultVariables.CStr();
    int32_t size = m_defaultVariables.Length();
    if (!m_textDefaults) {
        // Each piece scanned once as the first actor's reader would.
        m_textDefaults = new TypeDefaults;
        TextPropertyReader& reader = m_textDefaults->reader;
        // Each piece is kept where it is filled in: a piece holds three
        // strings, and copies of them (into the vector and as it grew) took
        // most of the first actor's time for a type of many keys.
        size_t count = 0;
        // Counts the pieces that are not empty. For the seven bytes "ab", zero, zero, "cd", zero,
        // the starts are 0, 3 and 4, and the count is 2. The loop below must skip empty pieces in
        // the same way for the reservation to fit.
        for (int32_t start = 0; start < size; start += int32_t(std::strlen(data + start)) + 1)
            count += data[start] != 0;
        m_textDefaults->pieces.Reserve(count);
        int32_t start = 0;
        while (start < size) {
            int32_t length = int32_t(std::strlen(data + start));
            if (length > 0) {
                ShowDefaultSource(reader, m_textDefaults->pieces.Count());
                // The braces give start, length and a read flag that stays false until the scan
                // succeeds. The reference is used only within this turn of the loop, before
                // another piece is added.
                DefaultPiece& piece = *m_textDefaults->pieces.PushBack(DefaultPiece{start, length, false, {}, {}, {}});
                reader.OpenMemory(data + start, length);
                piece.read = reader.Next() != 0;
                reader.KeepEntry(piece.entry);
                if (piece.read)
                    TypeDefaultReader::Work(reader, piece.answers);
            }
            start += length + 1;
        }
    }
    // ReadProperty can lead back here for another actor of the same type. Sharing the reader then
    // would replace the entry the outer loop is still working on, so the inner call scans the
    // whole text from offset 0 by itself.
    if (m_textDefaults->busy) {
        // An actor made while another reads the defaults gets its own reader.
        TextPropertyReader reader;
        ApplyTextDefaultsFrom(actor, reader, 0, 0);
        return;
    }
    m_textDefaults->busy = true;
    TextPropertyReader& reader = m_textDefaults->reader;
    Vector<DefaultPiece>& pieces = m_textDefaults->pieces;
    TypeDefaultReader entry(reader);
    for (size_t i = 0; i < pieces.Count(); ++i) {
        DefaultPiece& piece = pieces[i];
        if (!piece.read) {
            // Nothing to take: rejected as a reader on the empty piece.
            reader.OpenMemory(data + piece.start, piece.length);
            reader.RestoreEntry(piece.entry);
            reader.LogRejected("  Type default");
            continue;
        }
        // The kept entry and its answers; the text is opened only when the
        // actor reads more than the entry.
        ShowDefaultSource(reader, i);
        entry.Show(piece.entry, piece.answers, data + piece.start, piece.length);
        // The lookup stays in the piece, while the pointer to it is taken back after the call so
        // that it is not used for the next piece's key.
        entry.OfferKeyLookup(&piece.lookup);
        bool taken = actor->ReadProperty(entry);
        entry.OfferKeyLookup(nullptr);
        if (!taken)
            entry.LogRejected("  Type default");
        // A property that read on past its entry leaves the scan elsewhere
        // than the kept entries assume: the rest is scanned as it comes.
        if (entry.ReadOnPast()) {
            // If the second of five pieces read on, the scan resumes at the start of the third
            // with piece index 2, and the loop ends because the remaining three have been dealt
            // with there.
            if (i + 1 < pieces.Count())
                ApplyTextDefaultsFrom(actor, reader, pieces[i + 1].start, i + 1);
            break;
        }
    }
    // Cleared after the fallback scan too, since that uses the shared reader as well. A new early
    // exit from the loop would have to clear it, or later actors would never get the cache.
    m_textDefaults->busy = false;
}

void ActorType::ApplyTextDefaultsFrom(Actor* actor, TextPropertyReader& reader, int32_t start, size_t piece)
{
    // One reader opened on each piece in turn.
    const char* data = m_defaultVariables.CStr();
    int32_t size = m_defaultVariables.Length();
    while (start < size) {
        int32_t length = int32_t(std::strlen(data + start));
        // An empty piece is not opened, but its terminator still moves the start on by one, so the
        // loop cannot stall. The piece index advances only for opened pieces, as it serves just to
        // choose the source name.
        if (length > 0 && reader.OpenMemory(data + start, length)) {
            ShowDefaultSource(reader, piece++);
            if (!reader.Next() || !actor->ReadProperty(reader))
                reader.LogRejected("  Type default");
        }
        start += length + 1;
    }
}

void ActorType::ShowDefaultSource(TextPropertyReader& reader, size_t piece)
{
    // ReadVariables fills both lists together, one item for each default read from a named text
    // source. For other defaults there is no place to show, and the name built from the type's own
    // is used.
    if (piece < m_defaultPlaces.Count() && piece < m_defaultWritten.Count()) {
        reader.SetSourceName(m_defaultPlaces[piece].CStr(), m_defaultWritten[piece].CStr());
        return;
    }
    // The reader keeps the name, not a copy: it lives with the type.
    if (m_defaultSource.IsEmpty()) {
        m_defaultSource = GetName().CStr();
        m_defaultSource.Append(", a default");
    }
    reader.SetSourceName(m_defaultSource.CStr());
}

// ---- Hot points and parts ----

const OwnerDataRange* ActorType::GetAnimationSet()
{
    if (m_animationFiles.IsEmpty())
        return nullptr;
    // Worked out again on each call, because adding an animation may move the elements. The end
    // lies one past the last element: with three entries it is three times the size of
    // AnimationFiles beyond the beginning.
    m_animationSet.begin = reinterpret_cast<const uint8_t*>(&m_animationFiles[0]);
    m_animationSet.end = reinterpret_cast<const uint8_t*>(&m_animationFiles[0] + m_animationFiles.Count());
    return &m_animationSet;
}

int32_t ActorType::FindHotPoint(const char* hotPointName) const
{
    return m_hotPoints ? m_hotPoints->Find(hotPointName) : -1;
}

HotPoint* ActorType::GetHotPoint(int32_t index) const
{
    return m_hotPoints ? m_hotPoints->Get(index) : nullptr;
}

int32_t ActorType::GetHotPointCount() const
{
    return m_hotPoints ? m_hotPoints->Count() : 0;
}

// Returns the first match in reading order, or null; further flagged parts are not reported.
CollisionPart* ActorType::FindFlaggedCollisionPart() const
{
    for (size_t i = 0; i < m_collisionParts.Count(); ++i)
        if (m_collisionParts[i]->flags & CollisionPart::kFlagStaticGeometry)
            return m_collisionParts[i];
    return nullptr;
}

// Makes one table of bones and positions with the hot points first and the bound parts after them,
// adding a hot point for each such part. Table and hot point list thus share their indices. With
// two hot points and parts on bones 4, -1 and 7, the total is 4, and the first and third parts get
// resolvedBone 2 and 3. Each call adds the parts' hot points again, so it is meant to run once,
// after reading.
void ActorType::BuildBoneBindings()
{
    int32_t boundParts = 0;
    for (size_t i = 0; i < m_collisionParts.Count(); ++i)
        if (m_collisionParts[i]->bone >= 0)
            ++boundParts;
    int32_t total = boundParts + GetHotPointCount();
    if (total == 0)
        return;
    m_boneBindings = new (std::nothrow) BoneBinding[size_t(total)];
    if (!m_boneBindings)
        return;
    m_boneBindingCount = total;
    // A type may have bound parts and no hot points of its own, yet the parts need a list to be
    // added to.
    if (!m_hotPoints)
        m_hotPoints = WorldNew<HotPointList>();
    if (!m_hotPoints) {
        m_boneBindingCount = 0;
        return;
    }
    int32_t next = 0;
    for (int32_t i = 0; i < m_hotPoints->Count(); ++i, ++next) {
        m_boneBindings[next].bone = m_hotPoints->Get(i)->bone;
        m_boneBindings[next].position = m_hotPoints->Get(i)->position;
    }
    m_hotPoints->Reserve(size_t(total));
    for (size_t i = 0; i < m_collisionParts.Count(); ++i) {
        CollisionPart* part = m_collisionParts[i];
        int16_t bone = part->bone;
        if (bone < 0)
            continue;
        HotPoint* hotPoint = WorldNew<HotPoint>(int32_t(bone), part->position);
        if (!hotPoint)
            continue;
        // Taken before the append, when the count equals the index the new hot point is about to
        // get.
        part->resolvedBone = int16_t(m_hotPoints->Count());
        m_hotPoints->Append(hotPoint);
        m_boneBindings[next].bone = bone;
        m_boneBindings[next].position = hotPoint->position;
        ++next;
    }
    // Lower than the total when a hot point could not be allocated, so that the count covers only
    // the rows filled in.
    m_boneBindingCount = next;
}

// ---- Reading ----

void ActorType::ReadBlock(PropertyReader& reader, int32_t depth, int32_t* variableBytes)
{
    while (InBlock(reader, depth)) {
        if (reader.FindTableRow(kTypeTable)) {
            reader.ReadVec3(&m_scale);
            reader.Next();
        } else if (reader.IsKey("Actor_Mesh")) {
            m_meshFile = reader.GetValueText();
            reader.Next();
        } else if (reader.IsKey("SplitRegion")) {
            m_splitRegion = reader.GetValueText();
            reader.Next();
        } else if (reader.IsKey("Actor_Code")) {
            m_codeKey = reader.GetValueText();
            reader.Next();
        } else if (reader.IsKey("Grnd_Y")) {
            reader.GetFloat(&m_groundOffset);
            reader.Next();
        } else if (reader.IsKey("ActorInstances")) {
            m_instanceFiles.PushBackCopy(String(reader.GetValueText()));
            reader.Next();
        } else if (reader.IsKey("PreCacheFile")) {
            m_precacheFiles.PushBackCopy(String(reader.GetValueText()));
            reader.Next();
        } else if (reader.IsKey("Actor_Variables")) {
            ReadVariables(reader, variableBytes);
        } else if (reader.IsKey("Cols")) {
            ReadCollisionParts(reader);
        } else if (reader.IsKey("Modes")) {
            ReadModes(reader);
        } else if (reader.IsKey("UserModes")) {
            ReadUserModes(reader);
        } else if (reader.IsKey("Deft")) {
            ReadDefaultTransition(reader);
        } else if (reader.IsKey("Trns")) {
            ReadTransitions(reader);
        } else if (reader.IsKey("Link_Lists")) {
            ReadLinkLists(reader);
        } else if (reader.IsKey("Links")) {
            // Steps from the block's entry to the one after it, as ReadLinks hands the reader on
            // where it stands.
            reader.Next();
            ReadLinks(reader);
        } else if (reader.IsKey("HotPs")) {
            reader.Next();
            ReadHotPoints(reader);
        } else if (reader.IsKey("Actor_Mesh_Bounds")) {
            ReadMeshBounds(reader);
            reader.Next();
        } else {
            // Moves by one entry instead of skipping the block, so entries nested under an unknown
            // key are compared with the same keys as direct children.
            reader.Next();
        }
    }
}

void ActorType::ReadVariables(PropertyReader& reader, int32_t* variableBytes)
{
    // Both caches refer to places in the old buffer, by offset or by pointer, so they must go
    // before it is refilled. The next actor builds a new one.
    delete m_textDefaults;
    m_textDefaults = nullptr;
    delete m_binaryDefaults;
    m_binaryDefaults = nullptr;
    if (reader.IsBinary()) {
        const uint8_t* payload = static_cast<const uint8_t*>(reader.GetValueData());
        int32_t size = reader.GetValueSize();
        // A named block keeps its value text in front of its records.
        if (static_cast<BinaryPropertyReader&>(reader).GetType() == 2 && payload && size > 0) {
            // One length byte, the text, then one more byte. With a length byte of 5 the skip is
            // 7, so a value of 20 bytes leaves 13 for the records. A skip that reaches or passes
            // the end leaves none.
            int32_t skip = 1 + payload[0] + 1;
            payload += skip < size ? skip : size;
            size = skip < size ? size - skip : 0;
        }
        m_defaultVariables.Clear();
        m_defaultVariables.AppendChar('\x01');
        auto& binary = static_cast<BinaryPropertyReader&>(reader);
        m_binaryDefaultsFile = binary.GetSourceName();
        m_binaryDefaultsOffset = payload ? binary.FileOffsetOf(payload) : 0;
        m_binaryDefaultsNamed = false;
        if (payload && size > 0)
            m_defaultVariables.Append(reinterpret_cast<const char*>(payload), uint32_t(size));
        // The records were copied as raw bytes, so the reader still has to be moved past the
        // entries they form.
        SkipBlock(reader);
    } else {
        // Each entry of the block, nested ones too, as its own text with
        // its terminator: * KEY = "value". The buffer grows as needed.
        m_defaultVariables.Clear();
        m_defaultVariables.Reserve(8192);
        // Emptied along with the buffer, because ShowDefaultSource matches places to pieces purely
        // by index.
        m_defaultPlaces.DeleteAll();
        m_defaultWritten.DeleteAll();
        // A text type file's reader; the key is kept as written there (it is
        // looked up without regard to case).
        auto* text = dynamic_cast<TextPropertyReader*>(&reader);
        // Empty when the reader is not a text reader or has no source name; no places are then
        // recorded.
        const String path = text && text->GetSourceName() ? PathForMessage(text->GetSourceName()) : String();
        int32_t depth;
        if (EnterChildren(reader, &depth)) {
            while (InBlock(reader, depth)) {
                if (text && !path.IsEmpty()) {
                    m_defaultPlaces.PushBackCopy(String(FormatStatic("%s, line %d", path.CStr(), int(text->EntryLine()))));
                    m_defaultWritten.PushBackCopy(text->ValueAsWritten());
                }
                // A key Speed with the value 3 becomes * Speed = "3" followed by a zero byte,
                // which is where ApplyTextDefaults splits the buffer.
                m_defaultVariables.AppendChar('*');
                m_defaultVariables.Append(text ? text->GetEntry().rawKey : reader.GetKey());
                m_defaultVariables.Append(" = \"");
                m_defaultVariables.Append(reader.GetValueText());
                m_defaultVariables.AppendChar('"');
                m_defaultVariables.AppendChar('\0');
                reader.Next();
            }
        }
    }
    // A statistic of the whole run: it stops at its largest value.
    const int32_t length = m_defaultVariables.Length();
    // Compared by subtraction so that the sum cannot overflow: with 10 left to the maximum and a
    // length of 25, the total becomes the maximum. A null pointer means that the caller keeps no
    // total.
    if (variableBytes)
        *variableBytes = *variableBytes > INT32_MAX - length ? INT32_MAX : *variableBytes + length;
}

void ActorType::ReadCollisionParts(PropertyReader& reader)
{
    int32_t count = reader.GetIndex();
    // Here the count only reserves room, and parts beyond it are still added. In ReadModes and
    // ReadTransitions it sets the number of slots instead.
    if (count > 0 && count <= kMaxUserModes)
        m_collisionParts.Reserve(size_t(count));
    int32_t depth;
    if (!EnterChildren(reader, &depth))
        return;
    while (InBlock(reader, depth)) {
        if (!reader.IsKey("Coll")) {
            reader.LogRejected("Collision parts");
            reader.Next();
            continue;
        }
        CollisionPart* part = WorldNew<CollisionPart>();
        if (!part) {
            SkipBlock(reader);
            continue;
        }
        // The depth is taken while the reader is still on the "Coll" entry, and is what tells
        // ReadCollisionPart where the part ends.
        ReadCollisionPart(reader, part, reader.GetDepth());
        m_collisionParts.PushBack(part);
    }
}

void ActorType::ReadCollisionPart(PropertyReader& reader, CollisionPart* part, int32_t depth)
{
    reader.Next();
    while (InBlock(reader, depth)) {
        // "PRPS" only groups entries; its own children are read the same way.
        if (!reader.IsKey("PRPS") && !part->ReadProperty(reader))
            reader.LogRejected("Collision part property");
        reader.Next();
    }
}

void ActorType::ReadModes(PropertyReader& reader)
{
    int32_t count = reader.GetIndex();
    // The declared count fixes the number of slots. With two declared and three "MODE" entries,
    // the third is logged and skipped; with three declared and two present, the last slot stays
    // null, so users of the modes must expect null.
    if (count > 0 && count <= kMaxUserModes)
        m_modes.Resize(size_t(count), nullptr);
    size_t slot = 0;
    // Runs on through all modes of the block instead of starting again for each, because it
    // numbers the animations of the type and not those of one mode.
    int32_t animationCounter = 0;
    int32_t depth;
    if (!EnterChildren(reader, &depth))
        return;
    while (InBlock(reader, depth)) {
        if (!reader.IsKey("MODE")) {
            reader.Next();
            continue;
        }
        if (slot >= m_modes.Count()) {
            LogPrintf("Actor type '%s': MODE '%s' beyond the %i modes declared, skipped\n", m_name.Name().CStr(),
                      reader.GetValueText(), int32_t(m_modes.Count()));
            SkipBlock(reader);
            continue;
        }
        // The slot is used up even if the allocation fails, so the modes after it keep their
        // places.
        ActorTypeMode*& mode = m_modes[slot++];
        if (!mode)
            mode = WorldNew<ActorTypeMode>();
        if (!mode) {
            SkipBlock(reader);
            continue;
        }
        mode->name = reader.GetValueText();
        ReadMode(reader, mode, &animationCounter);
    }
}

void ActorType::ReadMode(PropertyReader& reader, ActorTypeMode* mode, int32_t* animationCounter)
{
    int32_t depth;
    if (!EnterChildren(reader, &depth))
        return;
    while (InBlock(reader, depth)) {
        if (reader.IsKey("ANIM"))
            ReadModeAnimation(reader, mode, animationCounter);
        else if (reader.IsKey("PROP"))
            ReadModeProperties(reader, mode);
        else
            reader.Next();
    }
}

// Adds one item to the type's files and one animation to the mode, even when the entry has no
// children, so that the numbering and the file list advance together.
void ActorType::ReadModeAnimation(PropertyReader& reader, ActorTypeMode* mode, int32_t* animationCounter)
{
    m_animationFiles.PushBack(AnimationFiles());
    // Valid only until the next item is added to the list, so nothing may be added while the
    // children are read.
    AnimationFiles& files = m_animationFiles.Back();
    ModeAnimation animation;
    animation.animationIndex = (*animationCounter)++;
    int32_t depth;
    if (EnterChildren(reader, &depth)) {
        while (InBlock(reader, depth)) {
            if (reader.IsKey("ANIM_FILE"))
                files.animationFile = reader.GetValueText();
            else if (reader.IsKey("MORPH_FILE"))
                files.morphFile = reader.GetValueText();
            else if (reader.IsKey("FREQ"))
                reader.GetFloat(&animation.weight);
            else if (reader.IsKey("PLAY"))
                reader.GetInt(&animation.playMode);
            else if (reader.IsKey("SCAL"))
                reader.GetFloat(&animation.speedScale);
            reader.Next();
        }
    }
    mode->animations.PushBack(animation);
}

void ActorType::ReadModeProperties(PropertyReader& reader, ActorTypeMode* mode)
{
    if (!mode->properties)
        mode->properties = CreateModeBlock();
    int32_t depth;
    if (!EnterChildren(reader, &depth))
        return;
    while (InBlock(reader, depth)) {
        // Without a block the entries are logged as rejected but still stepped over, which keeps
        // the reader in place for the next mode.
        if (!mode->properties || !mode->properties->ReadProperty(reader))
            reader.LogRejected("Mode property");
        reader.Next();
    }
}

void ActorType::ReadUserModes(PropertyReader& reader)
{
    int32_t count = reader.GetIndex();
    if (count < 0)
        count = 0;
    if (count > kMaxUserModes) {
        LogPrintf("Actor type '%s': %i user modes asked, %i read\n", m_name.Name().CStr(), count, kMaxUserModes);
        count = kMaxUserModes;
    }
    // The rows point to text held by the name list, so table and names are discarded together.
    delete[] m_userModeTable;
    m_userModeNames.Clear();
    // The extra row and the zeroing brackets give the table its end. Three names fill rows 0 to 2
    // with ids 1 to 3, and row 3 stays zero. A count of 0 still gives a table with just the end
    // row.
    m_userModeTable = new (std::nothrow) ModeTableRow[size_t(count) + 1]();
    if (!m_userModeTable) {
        reader.Next();
        return;
    }
    // Rows are named in order; a name that cannot be read ends the table
    // there (its row keeps id 0).
    int32_t named = 0;
    String text;
    for (int32_t i = 1; i <= count; ++i) {
        if (!reader.ReadString(text))
            break;
        m_userModeNames.Set(text.CStr(), 0);
        m_userModeTable[i - 1].id = i;
        ++named;
    }
    m_userModeNames.Compact(100, 30);
    // The name pointers are fetched in a second pass, after the last name is added and the list
    // compacted, so that no row keeps a pointer from before. The number passed is the row's id,
    // counted from 1.
    for (int32_t i = 1; i <= named; ++i)
        m_userModeTable[i - 1].name = m_userModeNames.Get(uint32_t(i));
    reader.Next();
}

void ActorType::ReadDefaultTransition(PropertyReader& reader)
{
    int32_t depth;
    if (EnterChildren(reader, &depth)) {
        while (InBlock(reader, depth)) {
            if (reader.IsKey("BLND"))
                reader.GetInt(&m_defaultBlend);
            else if (reader.IsKey("TIME"))
                reader.GetFloat(&m_defaultTime);
            else if (reader.IsKey("FNSH"))
                reader.GetInt(&m_defaultFinish);
            reader.Next();
        }
    }
    // Set even for an empty block. ReadTransition copies the defaults as it goes, so only
    // transitions read after this point start from them.
    m_hasDefaultTransition = 1;
}

void ActorType::ReadTransitions(PropertyReader& reader)
{
    int32_t count = reader.GetIndex();
    if (count > 0 && count <= kMaxUserModes)
        m_transitionSets.Resize(size_t(count), nullptr);
    size_t slot = 0;
    int32_t depth;
    if (!EnterChildren(reader, &depth))
        return;
    while (InBlock(reader, depth)) {
        if (!reader.IsKey("TRAN")) {
            reader.Next();
            continue;
        }
        if (slot >= m_transitionSets.Count()) {
            LogPrintf("Actor type '%s': TRAN '%s' beyond the %i transition sets declared, skipped\n",
                      m_name.Name().CStr(), reader.GetValueText(), int32_t(m_transitionSets.Count()));
            SkipBlock(reader);
            continue;
        }
        // Slots are filled in the order of the "TRAN" entries and not by name; those left over
        // stay null.
        ModeTransitionSet*& set = m_transitionSets[slot++];
        if (!set)
            set = WorldNew<ModeTransitionSet>();
        if (!set) {
            SkipBlock(reader);
            continue;
        }
        set->fromName = reader.GetValueText();
        // Must be read before ReadTransition moves the reader off this entry. It sets how many
        // "To" entries are accepted.
        int32_t targets = reader.GetIndex();
        if (targets > 0 && targets <= kMaxUserModes)
            set->targets.Resize(size_t(targets));
        ReadTransition(reader, set);
    }
}

void ActorType::ReadTransition(PropertyReader& reader, ModeTransitionSet* set)
{
    int32_t depth;
    if (!EnterChildren(reader, &depth))
        return;
    while (InBlock(reader, depth)) {
        if (!reader.IsKey("To")) {
            reader.Next();
            continue;
        }
        if (size_t(set->used) >= set->targets.Count()) {
            LogPrintf("Actor type '%s': To '%s' beyond the %i transitions of '%s', skipped\n", m_name.Name().CStr(),
                      reader.GetValueText(), int32_t(set->targets.Count()), set->fromName.CStr());
            SkipBlock(reader);
            continue;
        }
        ModeTransition& transition = set->targets[size_t(set->used++)];
        // Starts from the type's defaults, which the steps below may replace one by one. With a
        // default time of 0.5, a step that gives only "BLND" leaves the time at 0.5.
        transition.blend = m_hasDefaultTransition ? m_defaultBlend : 0;
        transition.time = m_hasDefaultTransition ? m_defaultTime : 0.0f;
        transition.finish = m_hasDefaultTransition ? m_defaultFinish : 0;
        transition.animationFile = "";
        transition.targetName = reader.GetValueText();
        int32_t toDepth;
        // A target without children keeps these starting values, and the reader is already on the
        // entry after it.
        if (!EnterChildren(reader, &toDepth))
            continue;
        while (InBlock(reader, toDepth)) {
            if (!reader.IsKey("Step")) {
                reader.Next();
                continue;
            }
            int32_t stepDepth;
            if (!EnterChildren(reader, &stepDepth))
                continue;
            // All steps of a target write to the same transition, so a later value replaces an
            // earlier one.
            while (InBlock(reader, stepDepth)) {
                if (reader.IsKey("BLND"))
                    reader.GetInt(&transition.blend);
                else if (reader.IsKey("TIME"))
                    reader.GetFloat(&transition.time);
                else if (reader.IsKey("ANIM"))
                    transition.animationFile = reader.GetValueText();
                else if (reader.IsKey("FNSH"))
                    reader.GetInt(&transition.finish);
                reader.Next();
            }
        }
    }
}

void ActorType::ReadLinkLists(PropertyReader& reader)
{
    int32_t expected = reader.GetIndex();
    // The block makes the table, also when it holds no lists.
    if (!m_animationLinkLists)
        m_animationLinkLists = WorldNew<PtrVector<AnimationLinkList>>();
    int32_t depth;
    if (!EnterChildren(reader, &depth))
        return;
    if (m_animationLinkLists && expected > 0 && expected <= kMaxUserModes)
        m_animationLinkLists->Reserve(size_t(expected));
    // The list that times and links are added to, being the latest one made. Entries that come
    // before the first list are passed over.
    AnimationLinkList* last = nullptr;
    while (InBlock(reader, depth)) {
        if (reader.IsKey("LINKS") && m_animationLinkLists) {
            AnimationLinkList* list = WorldNew<AnimationLinkList>();
            if (list) {
                // The resolved text is shared: normalised from a copy.
                String resolved(ResolveGamePath(reader.GetValueText()));
                char normal[kNormalizedNameCapacity];
                NormalizePath(resolved.CStr(), normal, sizeof normal);
                // The key is taken from the normalised path, so spellings that normalise to the
                // same text give the same key.
                list->animationKey = Crc32(normal, std::strlen(normal));
                m_animationLinkLists->PushBack(list);
                last = list;
            }
            reader.Next();
        } else if (reader.IsKey("ANIM_TIME") && last) {
            reader.GetFloat(&last->time);
            reader.Next();
        } else if (reader.IsKey("LINK") && last && last->links) {
            // No Next follows, as the link list's own reading is relied on to move the reader on.
            last->links->Read(reader, 1);
        } else {
            reader.Next();
        }
    }
}

void ActorType::ReadLinks(PropertyReader& reader)
{
    if (!m_links)
        m_links = new (std::nothrow) LinkList;
    if (m_links)
        m_links->Read(reader, 1);
}

void ActorType::ReadHotPoints(PropertyReader& reader)
{
    // A second block is read into the same list; BuildBoneBindings may later add to it as well.
    if (!m_hotPoints)
        m_hotPoints = WorldNew<HotPointList>();
    if (m_hotPoints)
        m_hotPoints->Read(reader);
}

void ActorType::ReadMeshBounds(PropertyReader& reader)
{
    // Takes up to nine numbers from the one entry. If one cannot be read, it and those after it
    // keep the values they had.
    for (int i = 0; i < 9; ++i)
        if (!reader.ReadFloat(&m_meshBounds[i]))
            break;
}
