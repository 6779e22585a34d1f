/*
 * Answers an actor's requests for one default from values worked out beforehand, and passes them
 * to a real text reader once that is open. Work fills the answers while a text reader stands on
 * the entry; Show must then select an entry before anything is asked. The getters look at m_opened
 * first, so after Open the kept answers are out of use until the next Show. Byte and short
 * requests start from the int answer, doubles from the float answer and boolean bytes from the
 * bool answer.
 */
#include "Shared/World/Core/ActorTypes/TypeDefaultReader.h"

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Text/String.h"

void TypeDefaultReader::Work(TextPropertyReader& text, Answers& answers)
{
    // Every kind is asked, and the entry will be read as one: a refusal is
    // kept for the request that makes it.
    text.SetQuiet(true);
    // Each refusal is taken right after its own read, so that the line of one kind is not kept as
    // that of the next.
    answers.intRead = text.GetInt(&answers.intValue);
    answers.intRefusal = text.TakeQuietRefusal();
    answers.floatRead = text.GetFloat(&answers.floatValue);
    answers.floatRefusal = text.TakeQuietRefusal();
    answers.boolRead = text.GetBool(&answers.boolValue);
    answers.boolRefusal = text.TakeQuietRefusal();
    text.SetQuiet(false);
}

int TypeDefaultReader::Refused(const String& refusal) const
{
    // The three kinds share one flag, so a value that is refused as int and later as float logs
    // one line. The 0 returned is the getter's own failure result.
    if (!refusal.IsEmpty() && !m_answers->named) {
        m_answers->named = true;
        LogPrintf("%s", refusal.CStr());
    }
    return 0;
}

// A float taken with a line (a number nearer 0 than a float holds).
void TypeDefaultReader::Taken(const String& note) const
{
    Refused(note);
}

TextPropertyReader& TypeDefaultReader::Open()
{
    // The entry count is taken last, so that opening and restoring do not look like reading on to
    // ReadOnPast.
    m_text.OpenMemory(m_piece, m_length);
    m_text.RestoreEntry(*m_entry);
    m_opened = &m_text;
    m_entriesAtOpen = m_text.EntriesRead();
    return m_text;
}

bool TypeDefaultReader::ReadOnPast() const
{
    return m_opened && (m_opened->EntriesRead() != m_entriesAtOpen ||
                        m_opened->GetTokenizer()->GetDepth() != m_entry->streamDepth);
}

int TypeDefaultReader::Next()
{
    // The lookup belongs to the kept entry only.
    m_keyLookup = nullptr;
    return Text().Next();
}

// The answers are those of a text reader standing on the entry.

int TypeDefaultReader::GetString(String& out)
{
    if (m_opened)
        return m_opened->GetString(out);
    out = m_entry->value;
    return 1;
}

int TypeDefaultReader::GetInt(int32_t* out)
{
    if (m_opened)
        return m_opened->GetInt(out);
    if (!m_answers->intRead)
        return Refused(m_answers->intRefusal);
    *out = m_answers->intValue;
    return 1;
}

int TypeDefaultReader::GetByte(uint8_t* out)
{
    if (m_opened)
        return m_opened->GetByte(out);
    // Signed and unsigned bytes are both taken, so -1 is stored as 255.
    if (!m_answers->intRead)
        return Refused(m_answers->intRefusal);
    // Beyond 8 bits: refused, and named, as the text reader does.
    if (m_answers->intValue < -128 || m_answers->intValue > 255)
        return Text().GetByte(out);
    *out = uint8_t(m_answers->intValue);
    return 1;
}

int TypeDefaultReader::GetShort(int16_t* out)
{
    if (m_opened)
        return m_opened->GetShort(out);
    if (!m_answers->intRead)
        return Refused(m_answers->intRefusal);
    // The range joins signed and unsigned 16 bits: 65535 is taken and stored as -1, which has the
    // same bits.
    if (m_answers->intValue < -32768 || m_answers->intValue > 65535)
        return Text().GetShort(out);
    *out = int16_t(m_answers->intValue);
    return 1;
}

int TypeDefaultReader::GetFloat(float* out)
{
    if (m_opened)
        return m_opened->GetFloat(out);
    if (!m_answers->floatRead)
        return Refused(m_answers->floatRefusal);
    Taken(m_answers->floatRefusal);
    *out = m_answers->floatValue;
    return 1;
}

int TypeDefaultReader::GetDouble(double* out)
{
    if (m_opened)
        return m_opened->GetDouble(out);
    if (!m_answers->floatRead)
        return Refused(m_answers->floatRefusal);
    // The double is widened from the kept float, so a value of 0.1 arrives as about 0.1000000015.
    Taken(m_answers->floatRefusal);
    *out = m_answers->floatValue;
    return 1;
}

int TypeDefaultReader::GetBool(int32_t* out)
{
    if (m_opened)
        return m_opened->GetBool(out);
    if (!m_answers->boolRead)
        return Refused(m_answers->boolRefusal);
    *out = m_answers->boolValue;
    return 1;
}

int TypeDefaultReader::GetBoolByte(uint8_t* out)
{
    if (m_opened)
        return m_opened->GetBoolByte(out);
    if (!m_answers->boolRead)
        return Refused(m_answers->boolRefusal);
    *out = uint8_t(m_answers->boolValue);
    return 1;
}
