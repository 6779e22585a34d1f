/*
 * Reads particle, emitter and effect texts into a library, along with what they refer to. The file
 * methods fetch a text, and the read methods parse and complete it. Parsing recurses: an effect
 * loads its particles and emitters, and an emitter loads the particle or effect it emits, while
 * m_reading lists the emitters and effects still open so that a loop is stopped. Textures, set
 * counts and meshes are cached by name hash and shared between definitions. The loader holds the
 * meshes and texture references, so it must outlive their use.
 */
#include "Shared/Particle/Definitions/ParticleLoader.h"

#include <cmath>
#include <cstring>
#include <new>

#include "Engine/Core/Data/TextPropertyReader.h"
#include "Engine/Core/Data/Token.h"
#include "Engine/Core/Data/Tokenizer.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Files/NormalizePath.h"
#include "Engine/Core/Files/TreeFile.h"
#include "Engine/Core/Identity/NameHash.h"
#include "Engine/Core/Memory/FrameScratch.h"
#include "Engine/Core/Resources/AsyncResourceHandle.h"
#include "Shared/Particle/Definitions/EffectDefinition.h"
#include "Shared/Particle/Definitions/EmitterDefinition.h"
#include "Shared/Particle/Definitions/LocalTransform.h"
#include "Shared/Particle/Definitions/ParticleDefinition.h"
#include "Shared/Particle/Definitions/ParticleKeywords.h"
#include "Shared/Particle/Definitions/ParticleLibrary.h"
#include "Shared/Particle/Definitions/ParticleResources.h"
#include "Shared/Particle/Swoosh/SwooshDefinition.h"
#include "Shared/Particle/Swoosh/SwooshLibrary.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Events/Script/Link.h"

namespace {

constexpr float kNoLimit = INFINITY;

const char* const kParticleFolder = "\\data\\particle\\";
const char* const kTextureFolder = "\\data\\textures\\particle\\";
const char* const kMeshFolder = "\\data\\particle\\meshes\\";

// A path that cannot be resolved becomes an empty string, so callers need no null check.
String Resolved(const char* path)
{
    const char* resolved = ResolveGamePath(path);
    return String(resolved ? resolved : "");
}

// For the particle folder, "spark" and ".parx", the path before resolving is
// "\data\particle\spark.parx".
String BuiltPath(const char* folder, const String& name, const char* extension)
{
    String path(folder);
    path.Append(name);
    path.Append(extension);
    return Resolved(path.CStr());
}

bool FileExists(const char* path)
{
    // Without an installed hook each file counts as absent, so a numbered texture set then fails
    // at its first frame.
    return g_fileHooks.Exists && g_fileHooks.Exists(path) != 0;
}

// Positional values of a record, counted from 1 as the file format numbers
// them; each read moves on by one position.
class RecordReader {
public:
    explicit RecordReader(Tokenizer& tokenizer)
        : m_tokenizer(tokenizer)
    {
    }

    int32_t Position() const { return m_position; }

    bool Bool(int32_t* out)
    {
        char word[16];
        // The position moves before the read, so after a failure Position() names the value that
        // failed.
        ++m_position;
        if (!m_tokenizer.ReadWord(word, sizeof word))
            return false;
        if (std::strcmp(word, "TRUE") == 0)
            *out = 1;
        else if (std::strcmp(word, "FALSE") == 0)
            *out = 0;
        else
            return false;
        return true;
    }

    // Bounds are inclusive, and out is written only when the value is accepted, so a field keeps
    // its default on failure.
    bool Int(int32_t* out, int32_t min = INT32_MIN, int32_t max = INT32_MAX)
    {
        ++m_position;
        int32_t value = 0;
        if (!m_tokenizer.ReadInt(&value) || value < min || value > max)
            return false;
        *out = value;
        return true;
    }

    // Bounds are inclusive; with bounds, not-a-number is out of range.
    bool Float(float* out, float min = -kNoLimit, float max = kNoLimit)
    {
        ++m_position;
        float value = 0.0f;
        if (!m_tokenizer.ReadFloat(&value))
            return false;
        // With both limits at their defaults the range test is skipped altogether.
        const bool bounded = min != -kNoLimit || max != kNoLimit;
        // Written as a negation because comparisons with not-a-number are false, which makes the
        // test reject it.
        if (bounded && !(value >= min && value <= max))
            return false;
        *out = value;
        return true;
    }

    bool Floats(Vec3* out)
    {
        // Read into a temporary, so a vector whose second or third component fails is not half
        // written.
        Vec3 v;
        if (!Float(&v.x) || !Float(&v.y) || !Float(&v.z))
            return false;
        *out = v;
        return true;
    }

    // The record's closing brace is where its values end, not a word.
    bool Word(String* out)
    {
        ++m_position;
        // The text goes to out before it is tested, so after a failure out may hold the brace;
        // callers must go by the result.
        return m_tokenizer.ReadString(*out) && std::strcmp(out->CStr(), "}") != 0;
    }

    // Four colour bytes as red, green, blue, alpha in memory order.
    bool Colour(uint32_t* out)
    {
        // The first value lands in the lowest byte: 255, 128, 0, 255 gives 0xFF0080FF. The four
        // channels take four positions.
        int32_t c[4];
        for (int32_t& channel : c)
            if (!Int(&channel, 0, 255))
                return false;
        *out = uint32_t(c[0]) | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16 | uint32_t(c[3]) << 24;
        return true;
    }

    // Moves only the counter, not the tokenizer; it is for values that were read by other means.
    void SkipTo(int32_t position) { m_position = position; }

private:
    Tokenizer& m_tokenizer;
    int32_t m_position = 0;
};

// The header star entry; false when the first entry is not `key`.
bool ReadHeader(Tokenizer& tokenizer, const char* key)
{
    Token token;
    return tokenizer.NextToken(token, false) && token.Is(key);
}

// The links section: "* LINKS[n] = {", n "Link" blocks, "}". Reading goes
// on right after the section, so each block's end is found by its braces
// before the block is read.
bool ReadLinksSection(Tokenizer& tokenizer, LinkList& links)
{
    Token token;
    // Either section name is accepted, and the number in its brackets is the count of blocks to
    // read.
    if (!tokenizer.NextStarEntry(token) || !(token.Is("CAUSES") || token.Is("LINKS")))
        return false;
    const int32_t count = token.index;
    if (count < 0)
        return false;
    // The section's own braces, when it has them.
    const bool braced = tokenizer.GetKind() == Tokenizer::kPunctuation && tokenizer.GetPunctuation() == '{';
    // The depth inside the section's brace; the section is over once the depth falls below this
    // value.
    const int32_t sectionDepth = tokenizer.GetDepth();
    TextPropertyReader reader;
    reader.AttachTokenizer(&tokenizer);
    for (int32_t i = 0; i < count; ++i) {
        if (!reader.Next() || !reader.IsKey("Link"))
            return false;
        const int32_t blockStart = tokenizer.GetPosition();
        const int32_t blockDepth = tokenizer.GetDepth();
        int32_t blockEnd = blockStart;
        // A block deeper than the reader has braces of its own. They are scanned ahead to find the
        // end, and the tokenizer is then put back to the block's start.
        if (blockDepth > reader.GetDepth()) {
            // Past the '}' that closes the block.
            for (;;) {
                // The text ended before the block closed, so the whole section fails.
                if (tokenizer.Scan(false) == Tokenizer::kEnd)
                    return false;
                if (tokenizer.GetDepth() < blockDepth)
                    break;
            }
            blockEnd = tokenizer.GetPosition();
            tokenizer.Skip(blockStart - blockEnd);
            // The scan has already counted the closing brace, so the depth must be put back along
            // with the position.
            tokenizer.SetDepth(blockDepth);
        }
        PtrVector<Link> made;
        ReadLinkBlock(made, reader);
        for (Link* link : made)
            links.Insert(link);
        // Goes to the block's known end however much of the block was consumed, so the next "Link"
        // is looked for in the right place.
        tokenizer.Skip(blockEnd - tokenizer.GetPosition());
        // Past the closing brace the depth is one less than inside the block; a block without
        // braces keeps its depth.
        tokenizer.SetDepth(blockDepth - (blockDepth > reader.GetDepth() ? 1 : 0));
    }
    if (braced) {
        // Consumes the rest of the section up to its closing brace, so the record's next value is
        // what follows.
        while (tokenizer.GetDepth() >= sectionDepth)
            if (tokenizer.Scan(false) == Tokenizer::kEnd)
                return false;
    }
    reader.AttachTokenizer(nullptr);
    return true;
}

} // namespace

ParticleLoader::ParticleLoader(ParticleResources* resources)
    : m_resources(resources)
{
    m_textures.Reserve(kTextureTableRoom);
}

// Deletes the mesh handles and gives the textures back. The resources object must therefore still
// exist, and mesh pointers stored in definitions are dead afterwards.
ParticleLoader::~ParticleLoader()
{
    for (auto it = m_meshes.Begin(); !it.IsEnd(); it.Next())
        delete it.GetValue();
    if (m_resources)
        for (int32_t texture : m_textures)
            m_resources->ReleaseTexture(texture);
    m_meshes.Clear();
    m_textureIndices.Clear();
    m_setCounts.Clear();
}

bool ParticleLoader::LoadParticleFile(ParticleLibrary& library, String& path, const String& name)
{
    // A definition marked unusable is found here too: the load that failed on its resources
    // answers false, later ones answer true. Callers that draw must look at IsUsable.
    if (library.FindParticleDefinition(NameHash::Compute(name.CStr())))
        return true;
    // Changes the caller's string: "spark.par" becomes "spark.parx".
    if (path.Find(".parx") < 0)
        path.Append("x");
    // The text may lie in frame scratch, so the mark is popped only after parsing has finished
    // with it.
    FrameScratch::PushMark();
    const char* text = nullptr;
    const int32_t length = FetchFileText(path, &text);
    const bool result = ReadParticleDefinition(library, text, length, name);
    FrameScratch::PopMark();
    return result;
}

bool ParticleLoader::LoadEmitterFile(ParticleLibrary& library, const String& path, const String& name)
{
    if (library.FindEmitterDefinition(NameHash::Compute(name.CStr())))
        return true;
    // Parsing can load further files inside this mark. Each pushes and pops a mark of its own, so
    // this text stays in place until the matching pop.
    FrameScratch::PushMark();
    const char* text = nullptr;
    const int32_t length = FetchFileText(path, &text);
    const bool result = ReadEmitterDefinition(library, text, length, name);
    FrameScratch::PopMark();
    return result;
}

bool ParticleLoader::LoadEffectFile(ParticleLibrary& library, const String& path, const String& name)
{
    if (library.FindEffectDefinition(NameHash::Compute(name.CStr())))
        return true;
    FrameScratch::PushMark();
    const char* text = nullptr;
    const int32_t length = FetchFileText(path, &text);
    // A failed fetch leaves a null text and length 0, which the parser turns into false, so no
    // separate check is needed.
    const bool result = ReadEffectDefinition(library, text, length, name);
    FrameScratch::PopMark();
    return result;
}

bool ParticleLoader::ReadParticleDefinition(
    ParticleLibrary& library, const char* text, int32_t length, const String& name)
{
    const uint32_t id = NameHash::Compute(name.CStr());
    if (library.FindParticleDefinition(id))
        return true;
    // The parser puts the definition into the library itself, which is why it is looked up again
    // by id.
    if (!ParsePartDef(library, text, length, name))
        return false;
    ParticleDefinition* definition = library.FindParticleDefinition(id);
    if (!definition)
        return false;
    // On failure the definition stays in the library and Finish is not run on it.
    if (!LoadResources(*definition)) {
        definition->MarkUnusable();
        return false;
    }
    // Comes after the resources because loading textures can fill in the frame count, from which
    // Finish derives the frame rate and colour period.
    definition->Finish();
    return true;
}

bool ParticleLoader::ReadEmitterDefinition(
    ParticleLibrary& library, const char* text, int32_t length, const String& name)
{
    const uint32_t id = NameHash::Compute(name.CStr());
    if (library.FindEmitterDefinition(id))
        return true;
    if (!ParseEmitDef(library, text, length, name))
        return false;
    // Works on the stored copy, since the library holds emitters by value and the parser's own
    // object is gone.
    if (EmitterDefinition* stored = library.FindEmitterDefinition(id))
        stored->FinishLoad(
            g_game ? g_game->GetDefaultFadeFarDistance() : EmitterDefinition::kDefaultFadeFarDistance);
    return true;
}

bool ParticleLoader::ReadEffectDefinition(
    ParticleLibrary& library, const char* text, int32_t length, const String& name)
{
    if (library.FindEffectDefinition(NameHash::Compute(name.CStr())))
        return true;
    // An effect needs no completing step; the parser stores it only once all its entries are read.
    return ParseEffect(library, text, length, name);
}

// Tries the pack first, then the disk. Returns the length, or 0 with a null text. Text from the
// pack is not copied and points into it, so the pack must stay loaded during parsing.
int32_t ParticleLoader::FetchFileText(const String& path, const char** text)
{
    *text = nullptr;
    if (m_pack) {
        char normalized[kNormalizedNameCapacity];
        // A name that cannot be normalized, is not in the pack or has no data there falls through
        // to the disk.
        if (NormalizePath(path.CStr(), normalized, sizeof normalized)) {
            const int32_t index = m_pack->Find(normalized);
            if (index >= 0) {
                if (const void* data = m_pack->MemberData(index)) {
                    *text = static_cast<const char*>(data);
                    return int32_t(m_pack->Entry(index).size);
                }
            }
        }
    }
    Tokenizer tokenizer;
    if (!tokenizer.OpenFile(path.CStr()))
        return 0;
    const int32_t size = tokenizer.GetSize();
    // The local tokenizer ends with this method, so its text is copied to scratch that the
    // caller's mark covers. The extra byte holds a terminating zero that the returned size does
    // not count.
    char* copy = static_cast<char*>(FrameScratch::Alloc(size_t(size) + 1));
    if (!copy)
        return 0;
    std::memcpy(copy, tokenizer.GetData(), size_t(size));
    copy[size] = 0;
    *text = copy;
    return size;
}

// Reads a record of 157 positions, of which the first 130 are required. Once ok is false the
// short-circuits stop further reads, so the position stays at the failing value. The definition
// enters the library before its values are read, so a failure has to take it out again.
bool ParticleLoader::ParsePartDef(
    ParticleLibrary& library, const char* text, int32_t length, const String& name)
{
    Tokenizer tokenizer;
    if (!text || length <= 0 || !tokenizer.OpenMemory(text, length) || !ReadHeader(tokenizer, "PARTDEF"))
        return false;
    const uint32_t id = NameHash::Compute(name.CStr());
    ParticleDefinition* created = new (std::nothrow) ParticleDefinition;
    if (!created)
        return false;
    created->m_id = id;
    // A refused definition still belongs to this method, hence the delete.
    if (!library.AddParticleDefinition(created)) {
        delete created;
        return false;
    }
    ParticleDefinition* d = library.FindParticleDefinition(id);
    if (!d)
        return false;
    LogPrintf("PartDef %8x -- %s\n", id, name.CStr());

    RecordReader r(tokenizer);
    int32_t b = 0;
    String word;
    Vec3 v;
    // Stores the bit only after a good read. The values it reads pass through b, which the
    // draw-distance read further down uses too.
    auto flag = [&](uint32_t bit) {
        if (!r.Bool(&b))
            return false;
        d->SetFlag(bit, b);
        return true;
    };
    auto formula = [&](int32_t slot) {
        if (!r.Word(&word))
            return false;
        d->m_formulaText[slot] = word;
        return true;
    };
    auto vec = [&](Vec3* out) { return r.Floats(out); };
    // Takes values that have a position in the record but no field; they must still be read to
    // keep the later ones in step.
    float unused = 0.0f;

    // The record has no names, only order: each term reads the next value, so moving a term would
    // put values into the wrong fields.
    bool ok = flag(PDF_MESH) && r.Int(&d->m_priority, 0, 4) && r.Colour(&d->m_colours[0])
        && r.Float(&d->m_timeRate, 0.0f);
    // The time rate just read is the upper bound: a rate of 2 accepts variances from 0 to 2.
    ok = ok && r.Float(&d->m_timeRateVariance, 0.0f, d->m_timeRate) && r.Int(&d->m_trailLength, 0)
        && r.Int(&d->m_trailInterval, 0);
    float lifetime = 0.0f;
    ok = ok && r.Float(&lifetime, 0.0f);
    if (ok)
        d->SetLifetime(lifetime);
    float lifetimeVariance = 0.0f;
    // The lifetime must already be stored, because it bounds its own variance; were it still the
    // default 0, a variance above 0 would be refused.
    ok = ok && r.Float(&lifetimeVariance, 0.0f, d->m_lifetime);
    if (ok)
        d->SetLifetimeVariance(lifetimeVariance);
    ok = ok && flag(PDF_RELATIVE_TO_PARENT) && flag(PDF_LIFE_BY_FORMULA_TIME) && flag(PDF_LIMITED_LIFE)
        && flag(PDF_WAIT_FOR_CHILDREN) && flag(PDF_WAIT_FOR_FIRST_EMISSION) && flag(PDF_STORED_0x10)
        && flag(PDF_MANAGER_GRAVITY) && flag(PDF_STORED_0x80) && flag(PDF_STORED_0x100)
        && flag(PDF_STORED_0x200) && flag(PDF_NOT_DRAWN) && flag(PDF_COLOUR_OVER_LIFE);
    ok = ok && r.Float(&d->m_weight) && r.Float(&d->m_weightVariance) && r.Float(&unused, 0.0f)
        && r.Int(&d->m_count, 0);
    ok = ok && r.Word(&word);
    if (ok)
        d->m_alignment = LookupAlignment(word.CStr());
    ok = ok && r.Word(&word);
    if (ok) {
        // "spark.tga" becomes "spark.dds", before the name is used as a key for texture sets. In a
        // mesh definition this word names the mesh instead.
        if (word.Find(".tga") >= 0) {
            word.ChopRight(4);
            word.Append(".dds");
        }
        d->m_textureName = word;
    }
    ok = ok && r.Word(&word);
    if (ok)
        d->m_frameAnimation = LookupFrameAnimation(word.CStr());
    ok = ok && r.Float(&d->m_frameRate) && flag(PDF_NO_FRAME_PHASE) && flag(PDF_SCALED_CLOCK)
        && vec(&d->m_startScale) && vec(&d->m_startScaleVariance) && flag(PDF_STORED_0x10000)
        && flag(PDF_STORED_0x80000) && flag(PDF_STORED_0x100000);
    ok = ok && r.Word(&word);
    if (ok)
        d->m_anchor = LookupAnchor(word.CStr());
    ok = ok && r.Word(&word);
    if (ok)
        d->m_blend = LookupBlend(word.CStr());
    ok = ok && flag(PDF_KINEMATIC) && vec(&d->m_velocity) && vec(&d->m_velocityVariance)
        && r.Float(&d->m_maxSpeed) && vec(&d->m_acceleration) && vec(&d->m_rotation)
        && vec(&d->m_rotationVariance) && vec(&d->m_spin) && vec(&d->m_spinVariance)
        && vec(&d->m_angularAcceleration) && r.Float(&d->m_maxSpin) && flag(PDF_INHERIT_VELOCITY);
    // Slots 0 to 9 come in order, then the fade formula, a flag and slot 10; slots 11 to 13 follow
    // the links section.
    for (int32_t slot = 0; slot < 10 && ok; ++slot)
        ok = formula(slot);
    ok = ok && formula(kFormulaFade) && flag(PDF_STORED_0x200000) && formula(10);
    for (int i = 0; i < 7 && ok; ++i)
        ok = r.Float(&unused);
    ok = ok && flag(PDF_LOCAL_TRANSFORM) && vec(&d->m_localScale) && vec(&d->m_localRotation)
        && vec(&d->m_localTranslation);
    if (ok)
        MakeLocalTransform(d->m_localTransform, d->m_localScale, d->m_localRotation, d->m_localTranslation);
    ok = ok && vec(&v) && r.Float(&d->m_extraValue);
    if (ok)
        d->m_extraVector = v;
    ok = ok && r.Word(&d->m_swooshName) && r.Float(&d->m_fadeOutTime) && r.Float(&d->m_fadeInTime)
        && flag(PDF_PARENT_FADE) && r.Float(&d->m_gravityScale) && r.Float(&d->m_gravityScaleVariance);
    if (ok) {
        // The values before the section take positions 1 to 113, and the section counts as 114
        // however many links it holds. Formula 11 is then value 115 and the third colour ends at
        // 130, so the positions in error messages stay right.
        r.SkipTo(114);
        ok = ReadLinksSection(tokenizer, d->m_links);
    }
    ok = ok && formula(11) && formula(12) && formula(13);
    ok = ok && r.Word(&word);
    if (ok)
        d->m_colourCount = LookupColourCount(word.CStr());
    ok = ok && r.Word(&word);
    if (ok)
        d->m_colourInterpolation = LookupColourInterpolation(word.CStr());
    ok = ok && r.Word(&word);
    if (ok)
        d->m_colourAnimation = LookupColourAnimation(word.CStr());
    ok = ok && r.Float(&d->m_colourPeriod, 0.0f) && r.Float(&d->m_colourMiddle, 0.0f)
        && r.Colour(&d->m_colours[1]) && r.Colour(&d->m_colours[2]);
    if (!ok) {
        LogPrintf("PartDef %8x -- %s: value %d is missing or out of range\n", id, name.CStr(), r.Position());
        // This deletes the object behind d, so d must not be used after it.
        library.RemoveParticleDefinition(id);
        return false;
    }

    // Positions 131-157 are optional: from the first that is missing or out
    // of range on, every one keeps its default; groups are taken whole.
    uint32_t colour = 0;
    bool more = r.Colour(&colour);
    // The one optional value that falls back on another: without a fourth colour the third is
    // repeated.
    d->m_colours[3] = more ? colour : d->m_colours[2];
    more = more && r.Word(&word);
    if (more)
        d->m_drawOrder = LookupDrawOrder(word.CStr());
    float f = 0.0f;
    more = more && r.Float(&d->m_nearScale) && r.Float(&d->m_farScale);
    more = more && r.Float(&f);
    // In the file -1 stands for no limit: it becomes 0 here and 99999 for the maximum.
    if (more)
        d->m_minDrawDistance = f == -1.0f ? 0.0f : f;
    more = more && r.Float(&f);
    if (more)
        d->m_maxDrawDistance = f == -1.0f ? 99999.0f : f;
    more = more && r.Float(&d->m_drag) && r.Float(&d->m_nearDistance) && r.Float(&d->m_farDistance);
    // Read as a pair into a temporary, so that a missing second number leaves both fields at their
    // defaults.
    int32_t extra[2] = { 0, 0 };
    more = more && r.Int(&extra[0]) && r.Int(&extra[1]);
    if (more) {
        d->m_extraInt[0] = extra[0];
        d->m_extraInt[1] = extra[1];
    }
    // Left out, the end scale stays at -1 on each axis, which Finish takes as no end scale.
    more = more && vec(&v);
    if (more)
        d->m_endScale = v;
    more = more && r.Float(&d->m_radius) && flag(PDF_SUB_PARTICLE) && flag(PDF_SECOND_SYSTEM)
        && flag(PDF_STORED_0x4000000) && flag(PDF_STORED_0x8000000) && r.Int(&d->m_frameCount, 0);
    int32_t framesPerTexture = 1;
    // Stricter than SetFrameGrid, which also takes 0: any count but these five ends the optional
    // part, and the values after it keep their defaults.
    more = more && r.Int(&framesPerTexture)
        && (framesPerTexture == 1 || framesPerTexture == 4 || framesPerTexture == 16 || framesPerTexture == 64
            || framesPerTexture == 256);
    if (more)
        d->SetFrameGrid(framesPerTexture);
    more = more && r.Float(&d->m_frameRateVariance);
    more = more && r.Bool(&b);
    // Set when the value is missing, so a short record differs here from one that says FALSE.
    d->SetFlag(PDF_DRAW_DISTANCE, more ? b : 1);
    more = more && r.Int(&d->m_firstFrame, 0);
    return true;
}

// Fills a local emitter and stores it at the end, so a failure leaves no half-read emitter behind.
// Particles and effects loaded on the way stay in the library.
bool ParticleLoader::ParseEmitDef(
    ParticleLibrary& library, const char* text, int32_t length, const String& name)
{
    Tokenizer tokenizer;
    if (!text || length <= 0 || !tokenizer.OpenMemory(text, length) || !ReadHeader(tokenizer, "EMITDEF"))
        return false;
    EmitterDefinition e;
    e.m_id = NameHash::Compute(name.CStr());
    LogPrintf("EmitDef %8x -- %s\n", e.m_id, name.CStr());
    // Entered before anything the emitter names is loaded, so a chain that returns to this emitter
    // is refused instead of recursing without end.
    if (!EnterReading("EmitDef", e.m_id, name))
        return false;
    const ReadingScope leave { this };

    RecordReader r(tokenizer);
    int32_t b = 0;
    String word;
    auto flag = [&](uint32_t bit) {
        if (!r.Bool(&b))
            return false;
        e.SetFlag(bit, b);
        return true;
    };
    bool ok = r.Int(&e.m_totalCount, 0) && r.Word(&word);
    // "UNDEFINED" gives 0, the value of "POINT", and so does any word the table lacks.
    if (ok)
        e.m_shape = std::strcmp(word.CStr(), "UNDEFINED") == 0 ? 0 : LookupShape(word.CStr());
    // The variance is bounded above by the interval read just before it and is open below: an
    // interval of 0.5 accepts 0.5 and refuses 0.6.
    ok = ok && flag(EDF_ALIGN_TO_SHAPE) && flag(EDF_RANDOM_POINT) && r.Float(&e.m_interval, 0.0f)
        && r.Float(&e.m_firstDelay, 0.0f) && r.Float(&e.m_intervalVariance, -kNoLimit, e.m_interval)
        && flag(EDF_VARY_INTERVAL);
    for (float& size : e.m_shapeSize)
        ok = ok && r.Float(&size, 0.0f);
    ok = ok && r.Float(&e.m_spread, 0.0f) && flag(EDF_LOCAL_OFFSET) && r.Floats(&e.m_localScale)
        && r.Floats(&e.m_localRotation) && r.Floats(&e.m_localTranslation);
    if (ok)
        MakeLocalTransform(e.m_localTransform, e.m_localScale, e.m_localRotation, e.m_localTranslation);
    ok = ok && r.Float(&e.m_skipChance, 0.0f, 1.0f) && r.Float(&e.m_emitChance, 0.0f, 1.0f)
        && flag(EDF_EMITS_PARTICLE);
    String emitted;
    ok = ok && r.Word(&emitted);
    if (!ok) {
        LogPrintf(
            "EmitDef %8x -- %s: value %d is missing or out of range\n", e.m_id, name.CStr(), r.Position());
        return false;
    }

    const uint32_t emittedId = NameHash::Compute(emitted.CStr());
    if (e.HasFlag(EDF_EMITS_PARTICLE)) {
        // An effect of the emitted name is taken first. Otherwise the particle is loaded if needed
        // and wrapped in a one-entry effect: "spark" becomes reachable as "spark_simpleadd".
        if (!library.FindEffectDefinition(emittedId)) {
            if (!library.FindParticleDefinition(emittedId)) {
                String path = BuiltPath(kParticleFolder, emitted, ".parx");
                if (!LoadParticleFile(library, path, emitted))
                    return false;
            }
            String simple(emitted);
            simple.Append("_simpleadd");
            // The result is not needed: false means that the wrapper was made earlier and can
            // serve again.
            library.AddSimpleEffect(simple, library.FindParticleDefinition(emittedId), nullptr);
        }
    } else if (!library.FindEffectDefinition(emittedId)) {
        if (!LoadEffectFile(library, BuiltPath(kParticleFolder, emitted, ".eff"), emitted))
            return false;
    }
    // Null when a particle is emitted and no effect bears its plain name. The wrapper is then
    // reached through the second id that SetEmittedName records.
    e.m_emittedEffect = library.FindEffectDefinition(emittedId);
    e.SetEmittedName(emitted);
    LogPrintf("        emits --> %8x\n", e.m_emittedId);

    float f = 0.0f;
    bool more = r.Float(&f, 0.0f);
    if (more)
        e.m_minDistanceSq = f;
    more = more && r.Float(&f, -1.0f);
    // A missing maximum is stored as 0, and FinishLoad replaces values of 0 or less with a
    // distance based on the fade-far distance.
    e.m_maxDistanceSq = more ? f : 0.0f;
    int32_t n = 0;
    more = more && r.Int(&n, 0);
    if (more)
        e.m_liveLimit = n;
    more = more && r.Int(&n, 0);
    if (more)
        e.m_pointCount = n;
    more = more && r.Bool(&b);
    if (more)
        e.SetFlag(EDF_NO_VISIBILITY_TEST, b);
    // The library takes a copy, so changes to e after this line would be lost.
    library.AddEmitterDefinition(e);
    return true;
}

// Reads a count and then 12 values per entry: particle name, emitter name, transform flag and nine
// floats. The first entry starts at position 2 and the second at 14. If one entry fails, the whole
// effect is dropped.
bool ParticleLoader::ParseEffect(
    ParticleLibrary& library, const char* text, int32_t length, const String& name)
{
    Tokenizer tokenizer;
    if (!text || length <= 0 || !tokenizer.OpenMemory(text, length) || !ReadHeader(tokenizer, "EFFECT"))
        return false;
    EffectDefinition effect;
    effect.m_id = NameHash::Compute(name.CStr());
    LogPrintf("Effect %8x -- %s\n", effect.m_id, name.CStr());
    if (!EnterReading("Effect", effect.m_id, name))
        return false;
    const ReadingScope leave { this };

    RecordReader r(tokenizer);
    int32_t count = 0;
    bool ok = r.Int(&count, 1);
    for (int32_t i = 0; i < count && ok; ++i) {
        String particleName;
        // An entry must name a particle; only the emitter name may be empty.
        ok = r.Word(&particleName) && !particleName.IsEmpty();
        if (!ok)
            break;
        const uint32_t particleId = NameHash::Compute(particleName.CStr());
        LogPrintf("       particle: %8x", particleId);
        if (!library.FindParticleDefinition(particleId)) {
            String path = BuiltPath(kParticleFolder, particleName, ".parx");
            if (!LoadParticleFile(library, path, particleName)) {
                LogPrintf("\n");
                return false;
            }
        }
        String emitterName;
        ok = r.Word(&emitterName);
        if (!ok) {
            LogPrintf("\n");
            break;
        }
        EmitterDefinition* emitter = nullptr;
        // An empty name means an entry without an emitter, and the pointer stays null.
        if (!emitterName.IsEmpty()) {
            const uint32_t emitterId = NameHash::Compute(emitterName.CStr());
            LogPrintf(" emitter: %8x", emitterId);
            if (!library.FindEmitterDefinition(emitterId)
                && !LoadEmitterFile(library, BuiltPath(kParticleFolder, emitterName, ".emi"), emitterName)) {
                LogPrintf("\n");
                return false;
            }
            emitter = library.FindEmitterDefinition(emitterId);
        }
        LogPrintf("\n");
        int32_t hasTransform = 0;
        Vec3 scale, rotation, translation;
        // The nine floats must be present even when the flag is FALSE, since the record is read by
        // position.
        ok = r.Bool(&hasTransform) && r.Floats(&scale) && r.Floats(&rotation) && r.Floats(&translation);
        if (!ok)
            break;
        Matrix transform;
        MakeLocalTransform(transform, scale, rotation, translation);
        effect.AddEntry(EffectEntry(library.FindParticleDefinition(particleId), emitter, hasTransform,
            transform, scale.x, scale.y, scale.z, rotation.x, rotation.y, rotation.z, translation.x,
            translation.y, translation.z));
    }
    if (!ok) {
        LogPrintf("Effect %8x -- %s: value %d is missing or out of range\n", effect.m_id, name.CStr(),
            r.Position());
        return false;
    }
    library.AddEffectDefinition(effect);
    return true;
}

bool ParticleLoader::EnterReading(const char* kind, uint32_t id, const String& name)
{
    // The kind is compared as well because ids come from names alone: an effect "fire" may use an
    // emitter "fire" without that being a loop.
    for (const Reading& reading : m_reading)
        if (reading.id == id && std::strcmp(reading.kind, kind) == 0) {
            LogPrintf("%s %8x -- %s: leads back to itself\n", kind, id, name.CStr());
            return false;
        }
    m_reading.PushBack({ kind, id });
    return true;
}

// Needs an EnterReading that answered true. Nested reads finish before the outer one, so the last
// entry is the one to drop.
void ParticleLoader::LeaveReading()
{
    m_reading.Erase(m_reading.Count() - 1, 1);
}

// Loads the mesh or texture set first and then the swoosh. A definition that is not drawn skips
// the first part but still needs its swoosh. False leaves it to the caller to mark the definition.
bool ParticleLoader::LoadResources(ParticleDefinition& d)
{
    if (!d.HasFlag(PDF_NOT_DRAWN)) {
        if (d.HasFlag(PDF_MESH)) {
            AsyncResourceHandle* mesh = nullptr;
            if (!LoadMesh(d.m_textureName, &mesh)) {
                LogPrintf("cant load mesh [%s] for partdef [%d]", d.m_textureName.CStr(), int32_t(d.m_id));
                return false;
            }
            d.m_mesh = mesh;
        } else {
            int32_t count = 0;
            if (!LoadTextureSet(d.m_textureName, &count, d)) {
                LogPrintf("cant load texset [%s] for partdef [%d]", d.m_textureName.CStr(), int32_t(d.m_id));
                return false;
            }
            // A count of 0 means all frames from the first one on: side 4 with 2 textures and
            // first frame 3 gives 16 * 2 - 3 = 29. The result is computed in 64 bits and held
            // between 0 and INT32_MAX.
            if (d.m_frameCount == 0) {
                const int64_t frames = int64_t(d.m_gridSide) * d.m_gridSide * count - d.m_firstFrame;
                d.m_frameCount = frames < 0 ? 0 : frames > INT32_MAX ? INT32_MAX : int32_t(frames);
            }
            const int32_t needed = d.TexturesNeeded();
            // Too few textures are only reported; the definition still loads.
            if (count < needed)
                LogPrintf(
                    "PARTICLE/TEXTURE ERROR : Particle %d did not get the required number of textures. %d "
                    "were loaded and it needs %d to be loaded.\n",
                    int32_t(d.m_id), count, needed);
        }
    }
    if (!d.m_swooshName.IsEmpty()) {
        SwooshDefinition* swoosh = m_swooshLibrary ? m_swooshLibrary->Find(d.m_swooshName.CStr()) : nullptr;
        if (!swoosh) {
            LogPrintf("cant load swooshdef [%s] for partdef [%d], did u compile swooshes?",
                d.m_swooshName.CStr(), int32_t(d.m_id));
            return false;
        }
        // A swoosh of this texture type has no texture set to load.
        if (swoosh->textureType == 2) {
            swoosh->textureCount = 0;
        } else {
            int32_t count = 0;
            // The swoosh belongs to its library and may serve several particles. Each load sets
            // its first texture and count anew, and a set already known costs only lookups.
            if (!LoadSwooshTextureSet(swoosh->textureName, &count, *swoosh)) {
                swoosh->textureCount = 0;
                LogPrintf("cant load texset [%s] for swoosh [%s] for particle [%d]",
                    swoosh->textureName.CStr(), swoosh->name.CStr(), int32_t(d.m_id));
                return false;
            }
            swoosh->textureCount = count;
        }
    }
    return true;
}

int32_t ParticleLoader::GetSetCount(const char* setName) const
{
    auto it = m_setCounts.Find(NameHash::Compute(setName));
    return it.IsEnd() ? 0 : it.GetValue();
}

// Takes the numbered name without its folder, such as "spark001.dds"; -1 means that it was not
// loaded.
int32_t ParticleLoader::GetTextureIndex(const char* textureName) const
{
    auto it = m_textureIndices.Find(NameHash::Compute(textureName));
    return it.IsEnd() ? -1 : it.GetValue();
}

namespace {

// The name split at its last '.': the base and the extension with its dot.
void SplitExtension(const String& name, String* base, String* extension)
{
    const char* text = name.CStr();
    // The last dot decides: "a.b.dds" splits into "a.b" and ".dds".
    const char* dot = std::strrchr(text, '.');
    if (!dot) {
        *base = name;
        *extension = "";
        return;
    }
    base->Assign(text, uint32_t(dot - text));
    *extension = dot;
}

String Numbered(const String& base, uint32_t number, const String& extension)
{
    String name;
    // "spark", 7 and ".dds" give "spark007.dds".
    name.Format("%s%03u%s", base.CStr(), number, extension.CStr());
    return name;
}

} // namespace

// The index is the position in m_textures, which is only appended to. Textures added one after
// another get consecutive indices, so a set can be described by its first index and its count.
bool ParticleLoader::AddTexture(const char* file, const String& mapName, int32_t* index)
{
    if (!m_resources)
        return false;
    const int32_t effect = m_resources->FindEffectIndex(kTextureEffectKey, 0, 1);
    const int32_t material = m_resources->LoadTextureByName(file, effect);
    *index = int32_t(m_textures.Count());
    m_textures.PushBack(material);
    m_textureIndices.InsertUnique(NameHash::Compute(mapName.CStr()), *index);
    return true;
}

// True means that the set is recorded, not that it is usable: if its first frame has no index,
// first is -1 and count 0, and the callers treat that as a failure.
bool ParticleLoader::FindKnownSet(const String& name, const String& base, const String& extension,
                                  int32_t* count, int32_t* first)
{
    auto known = m_setCounts.Find(NameHash::Compute(name.CStr()));
    if (known.IsEnd())
        return false;
    *first = GetTextureIndex(Numbered(base, 1, extension).CStr());
    *count = *first < 0 ? 0 : known.GetValue();
    return true;
}

// Loads frames from 001 up to the first gap: with spark001 to spark003 on disk and no spark004,
// "spark.dds" gives a count of 3. A set loaded before is answered from the cache.
bool ParticleLoader::LoadTextureSet(const String& name, int32_t* count, ParticleDefinition& d)
{
    String base, extension;
    SplitExtension(name, &base, &extension);
    const uint32_t setId = NameHash::Compute(name.CStr());
    if (int32_t first = -1; FindKnownSet(name, base, extension, count, &first)) {
        if (first < 0)
            return false;
        d.m_firstTexture = first;
        return true;
    }
    String folder(kTextureFolder);
    folder.Append(base);
    const String resolved = Resolved(folder.CStr());
    for (uint32_t i = 1;; ++i) {
        // Frame names have three digits; a disk that answers yes past them
        // (a mount that says every name exists) must not count on forever.
        if (i > kMaxSetFrames) {
            LogPrintf("Texture set [%s]: frames go on past %u; the first %u are used.\n", name.CStr(), kMaxSetFrames,
                      kMaxSetFrames);
            *count = int32_t(kMaxSetFrames);
            m_setCounts.InsertUnique(setId, *count);
            return true;
        }
        const String file = Numbered(resolved, i, extension);
        // Only the first frame is tested here; each later one was found to exist at the end of the
        // pass before. The failure is not recorded, so a later request looks on the disk again.
        if (i == 1 && !FileExists(file.CStr())) {
            *count = 0;
            return false;
        }
        int32_t index = 0;
        if (!AddTexture(file.CStr(), Numbered(base, i, extension), &index)) {
            *count = 0;
            return false;
        }
        if (i == 1)
            d.m_firstTexture = index;
        if (!FileExists(Numbered(resolved, i + 1, extension).CStr())) {
            *count = int32_t(i);
            m_setCounts.InsertUnique(setId, *count);
            return true;
        }
    }
}

// Unlike particle sets, these may have gaps among files 1 to 64. The files used are renumbered
// without gaps for the index map: files 001 and 003 are recorded as 001 and 002, with a count of
// 2.
bool ParticleLoader::LoadSwooshTextureSet(const String& name, int32_t* count, SwooshDefinition& swoosh)
{
    String base, extension;
    SplitExtension(name, &base, &extension);
    const uint32_t setId = NameHash::Compute(name.CStr());
    if (int32_t first = -1; FindKnownSet(name, base, extension, count, &first)) {
        if (first < 0)
            return false;
        swoosh.firstTexture = first;
        return true;
    }
    String folder(kTextureFolder);
    folder.Append(base);
    const String resolved = Resolved(folder.CStr());
    // Joins the two words so that bit 0 stands for file 1 and bit 63 for file 64.
    const uint64_t bits = uint64_t(swoosh.textureBitset[0]) | uint64_t(swoosh.textureBitset[1]) << 32;
    int32_t loaded = 0;
    for (uint32_t f = 1; f <= 64; ++f) {
        bool used;
        if (bits != 0) {
            used = (bits >> (f - 1)) & 1;
        } else {
            // With no bits set, the disk decides: file 3 of "trail.dds" is used if "trail003.ddsx"
            // exists, though the name loaded is "trail003.dds".
            String marker = Numbered(resolved, f, extension);
            marker.Append("x");
            used = FileExists(marker.CStr());
        }
        if (!used)
            continue;
        int32_t index = 0;
        // A failure here ends the loop but keeps the textures loaded so far; the set fails only if
        // there are none.
        if (!AddTexture(Numbered(resolved, f, extension).CStr(),
                Numbered(base, uint32_t(loaded + 1), extension), &index))
            break;
        if (loaded == 0)
            swoosh.firstTexture = index;
        ++loaded;
    }
    *count = loaded;
    if (loaded == 0)
        return false;
    // The same cache serves particle sets, so a set of this name loaded for either is reused by
    // both.
    m_setCounts.InsertUnique(setId, loaded);
    return true;
}

AsyncResourceHandle* ParticleLoader::FindMesh(uint32_t nameHash) const
{
    auto it = m_meshes.Find(nameHash);
    return it.IsEnd() ? nullptr : it.GetValue();
}

// Definitions that name the same mesh share one handle, which the map keeps and the destructor
// deletes. A failed load is not recorded, so the next request tries again.
bool ParticleLoader::LoadMesh(const String& name, AsyncResourceHandle** mesh)
{
    const uint32_t id = NameHash::Compute(name.CStr());
    auto known = m_meshes.Find(id);
    if (!known.IsEnd()) {
        *mesh = known.GetValue();
        return true;
    }
    String path(kMeshFolder);
    path.Append(name);
    // Without a resources object there is no handle, and this fails like a missing mesh. The path
    // is passed on unresolved; it is resolved only for the message.
    AsyncResourceHandle* handle = m_resources ? m_resources->CreateMesh(path.CStr()) : nullptr;
    if (!handle) {
        LogPrintf("cannot load particle mesh - %s", Resolved(path.CStr()).CStr());
        return false;
    }
    m_meshes.InsertUnique(id, handle);
    *mesh = handle;
    return true;
}
