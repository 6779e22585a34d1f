/*
 * Appends precache entries to one property text in the order of the calls, so Header has to come
 * first. Files, sound items and pack members are each followed at once by their flag, which
 * belongs to the entry before it.
 */
#include "tools/PrecacheListWriter.h"

namespace Tools {

void PrecacheListWriter::Header(const std::string& value)
{
    m_text.Text("PF", value);
}

void PrecacheListWriter::Flag(bool flag)
{
    m_text.Text("ST", flag ? "T" : "F");
}

void PrecacheListWriter::File(const std::string& name, bool flag)
{
    m_text.Text("PR", name);
    Flag(flag);
}

void PrecacheListWriter::Sound(int32_t sample, bool flag)
{
    SoundItem(SoundName(sample), flag);
}

void PrecacheListWriter::SoundItem(const std::string& name, bool flag)
{
    m_text.Text("SITEM", name);
    Flag(flag);
}

void PrecacheListWriter::Pack(const std::string& name, const std::vector<std::string>& members, int32_t count)
{
    // A negative count means the real number of members; 0 is written as 0.
    m_text.Text("PRSL", name, count >= 0 ? count : int32_t(members.size()));
    for (const std::string& member : members) {
        m_text.Text("SI", member);
        Flag(true);
    }
}

void PrecacheListWriter::Entry(const std::string& key, const std::string& value, int32_t index)
{
    m_text.Text(key, value, index);
}

} // namespace Tools
