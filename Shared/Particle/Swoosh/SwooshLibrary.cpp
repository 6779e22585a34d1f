/*
 * Turns swoosh text into heap-allocated definitions that the library owns. A SWOOSH token opens a
 * definition, and the tokens after it set fields on that one, through two key tables for plain
 * numbers and separate branches for names and lists. Colour channels and the drawable flag depend
 * on several keys, so they are derived once the whole text has been read. Lookups hand out the
 * owned pointers, which stay valid until Clear or the library's end.
 */
#include "Shared/Particle/Swoosh/SwooshLibrary.h"

#include <cstring>
#include <new>

#include "Engine/Core/Data/Token.h"
#include "Engine/Core/Data/Tokenizer.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Shared/Particle/Swoosh/SwooshDefinition.h"

namespace {

// The field is a pointer to member, so another integer key needs only a row in the table.
struct IntKey {
    const char* key;
    int32_t SwooshDefinition::*field;
};

struct FloatKey {
    const char* key;
    float SwooshDefinition::*field;
};

const IntKey kIntKeys[] = {
    { "VERTS", &SwooshDefinition::verts },
    { "FADE_ALL", &SwooshDefinition::fadeAll },
    { "USE_ROTATE", &SwooshDefinition::useRotate },
    { "USE_SCALE", &SwooshDefinition::useScale },
    { "USE_COLOR", &SwooshDefinition::useColour },
    { "USE_VERT_ALPHA", &SwooshDefinition::useVertexAlpha },
    { "SHAPE", &SwooshDefinition::shape },
    { "PLAY_TYPE", &SwooshDefinition::playType },
    { "TYPE", &SwooshDefinition::type },
    { "TEXTYPE", &SwooshDefinition::textureType },
    { "TEXBLENDTYPE", &SwooshDefinition::textureBlendType },
    { "USE_SPLINES", &SwooshDefinition::useSplines },
    { "ALIGN_SCREEN", &SwooshDefinition::alignScreen },
    { "SWIPE_TYPE", &SwooshDefinition::swipeType },
};

const FloatKey kFloatKeys[] = {
    { "SIZE_START", &SwooshDefinition::sizeStart },
    { "SIZE_END", &SwooshDefinition::sizeEnd },
    { "START_ALPHA_ALL", &SwooshDefinition::startAlphaAll },
    { "TIME_FADE_ALL", &SwooshDefinition::timeFadeAll },
    { "TIME_END_ALL", &SwooshDefinition::timeEndAll },
    { "TIME_END_SEG", &SwooshDefinition::timeEndSegment },
    { "TIME_FADE_SEG", &SwooshDefinition::timeFadeSegment },
    { "TEX_WIDTH", &SwooshDefinition::textureWidth },
    { "TILES", &SwooshDefinition::tiles },
    { "TEX_FPS", &SwooshDefinition::textureFps },
    { "SAMPLE_FPS", &SwooshDefinition::sampleFps },
};

// A number token carries an integer only when written without a point, a
// float only with one; the other kind reads 0.
int32_t IntValue(const Token& token)
{
    return token.kind == Tokenizer::kNumber && token.numberKind != 1 ? token.intValue : 0;
}

float FloatValue(const Token& token)
{
    // SIZE_START written as 2.0 stores 2.0, but written as 2 it stores 0.0, replacing the default.
    return token.kind == Tokenizer::kNumber && token.numberKind == 1 ? token.floatValue : 0.0f;
}

// Reads the entry's `count` integers and keeps the first `capacity`. They
// follow the entry's value, normally an opening brace; a number in its place
// is the first of them.
void ReadWords(const Token& token, Tokenizer& tokenizer, uint32_t* words, int capacity)
{
    // A count of 0 leaves the array with its defaults.
    const int32_t count = token.index;
    int32_t i = 0;
    if (count > 0 && token.kind == Tokenizer::kNumber) {
        words[0] = uint32_t(token.numberKind == 1 ? 0 : token.intValue);
        i = 1;
    }
    for (; i < count; ++i) {
        int32_t value = 0;
        // A failed read ends the list early: entries already stored stay, and later ones keep
        // their defaults.
        if (!tokenizer.ReadInt(&value))
            return;
        // Surplus values are still read, so that Parse does not meet them as tokens of their own.
        // With capacity 2 and count 4, the last two are consumed and dropped.
        if (i < capacity)
            words[i] = uint32_t(value);
    }
}

void SetField(SwooshDefinition& definition, const Token& token, Tokenizer& tokenizer)
{
    for (const IntKey& key : kIntKeys)
        if (token.Is(key.key)) {
            definition.*key.field = IntValue(token);
            return;
        }
    for (const FloatKey& key : kFloatKeys)
        if (token.Is(key.key)) {
            definition.*key.field = FloatValue(token);
            return;
        }
    // A key that matches nothing here or in the tables changes nothing.
    if (token.Is("TEXTURE_NAME"))
        definition.textureName = token.value;
    else if (token.Is("HOTPOINT_NAME"))
        definition.hotPointName = token.value;
    else if (token.Is("SIDE_COLOR_START"))
        ReadWords(token, tokenizer, definition.sideColourStart, SwooshDefinition::kColours);
    else if (token.Is("SIDE_COLOR_END"))
        ReadWords(token, tokenizer, definition.sideColourEnd, SwooshDefinition::kColours);
    else if (token.Is("TEXTURE_BITSET"))
        ReadWords(token, tokenizer, definition.textureBitset, SwooshDefinition::kBitsetWords);
}

} // namespace

SwooshLibrary::~SwooshLibrary()
{
    Clear();
}

int32_t SwooshLibrary::Load(const char* path)
{
    Tokenizer tokenizer;
    if (!tokenizer.OpenFile(path))
        return 0;
    // Parse opens a second tokenizer over this one's buffer, so this one must outlive the call.
    Parse(tokenizer.GetData(), tokenizer.GetSize());
    return 1;
}

void SwooshLibrary::Parse(const void* text, int32_t size)
{
    // Definitions are appended, so a further Parse finishes only its own: with 5 already present,
    // the last loop starts at index 5.
    const size_t first = m_definitions.Count();
    Tokenizer tokenizer;
    if (!tokenizer.OpenMemory(text, size))
        return;
    SwooshDefinition* current = nullptr;
    Token token;
    while (tokenizer.NextToken(token, false)) {
        if (token.Is("SWOOSH")) {
            current = AddDefinition();
            if (!current)
                return;
            current->name = token.value;
            continue;
        }
        if (current)
            SetField(*current, token, tokenizer);
    }
    for (size_t i = first; i < m_definitions.Count(); ++i) {
        SwooshDefinition* definition = m_definitions[i];
        definition->SplitColours();
        definition->drawable = definition->HasDrawableShape();
        if (!definition->drawable)
            LogPrintf("Swoosh [%s]: SHAPE %d with VERTS %d cannot be drawn; its trails draw nothing\n",
                definition->name.CStr(), definition->shape, definition->verts);
    }
}

SwooshDefinition* SwooshLibrary::Find(const char* name) const
{
    if (!name)
        return nullptr;
    // The search runs in file order, so among duplicate names the first one wins.
    for (SwooshDefinition* definition : m_definitions)
        if (std::strcmp(definition->name.CStr(), name) == 0)
            return definition;
    return nullptr;
}

SwooshDefinition* SwooshLibrary::AddDefinition()
{
    SwooshDefinition* definition = new (std::nothrow) SwooshDefinition;
    // A failed allocation is not stored, so Find and Clear can follow each entry without a null
    // check.
    if (definition)
        m_definitions.PushBack(definition);
    return definition;
}

void SwooshLibrary::Clear()
{
    for (SwooshDefinition* definition : m_definitions)
        delete definition;
    // Emptying the list keeps the destructor from deleting the same definitions again after an
    // explicit Clear. Trails hold plain pointers to their definitions, so none may be updated or
    // drawn afterwards.
    m_definitions.Erase(0, m_definitions.Count());
}
