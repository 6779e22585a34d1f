/*
 * Builds a chunked file in memory as a flat entry table plus one shared data buffer. Beginning a
 * form or chunk appends an entry and links it to its parent or previous sibling; data calls then
 * append bytes to the open chunk and grow its length. Forms nest through a stack, but chunks do
 * not, and calls out of order throw std::logic_error. Build turns the buffer-relative offsets into
 * file offsets and hands everything to Encode.
 */
#include "tools/IffWriter.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

#include "Engine/Core/Runtime/ByteOrder.h"

namespace Tools {

namespace {

void PutI32(std::vector<uint8_t>& out, int32_t value)
{
    uint8_t bytes[4];
    StoreU32LE(bytes, uint32_t(value));
    out.insert(out.end(), bytes, bytes + 4);
}

} // namespace

// Hooks a new entry into the tree. For form 0 holding chunks 1 and 2, entry 0 gets firstChild 1
// and entry 1 gets nextSibling 2; a later top-level entry 3 becomes the nextSibling of entry 0.
void IffWriter::Link(int32_t index)
{
    // A reference, so that the assignment at the end updates the right level: the innermost open
    // form, or the top level when none is open.
    int32_t& previous = m_forms.empty() ? m_lastTopLevel : m_forms.back().lastChild;
    if (previous >= 0)
        m_table[size_t(previous)].nextSibling = index;
    else if (!m_forms.empty())
        m_table[size_t(m_forms.back().entry)].firstChild = index;
    previous = index;
}

void IffWriter::BeginForm(const std::string& tag)
{
    if (m_chunk >= 0)
        throw std::logic_error("IffWriter: form inside a chunk");
    int32_t index = int32_t(m_table.size());
    int32_t parent = m_forms.empty() ? -1 : m_forms.back().entry;
    m_table.push_back(IffEntry{int32_t(MakeIffTag(tag.c_str())), parent, -1, -1, int32_t(m_data.size()), -1});
    // Must come before the push, because Link takes the innermost open form as the parent and
    // would otherwise make the new form its own child.
    Link(index);
    m_forms.push_back(OpenForm{index, -1});
}

void IffWriter::EndForm()
{
    if (m_chunk >= 0 || m_forms.empty())
        throw std::logic_error("IffWriter: no form to end");
    m_forms.pop_back();
}

void IffWriter::BeginChunk(const std::string& tag)
{
    if (m_chunk >= 0)
        throw std::logic_error("IffWriter: chunk inside a chunk");
    int32_t index = int32_t(m_table.size());
    int32_t parent = m_forms.empty() ? -1 : m_forms.back().entry;
    // A chunk starts at length 0 and grows with each Bytes call, whereas a form keeps length -1.
    m_table.push_back(IffEntry{int32_t(MakeIffTag(tag.c_str())), parent, -1, -1, int32_t(m_data.size()), 0});
    Link(index);
    m_chunk = index;
}

void IffWriter::EndChunk()
{
    if (m_chunk < 0)
        throw std::logic_error("IffWriter: no chunk to end");
    m_chunk = -1;
}

void IffWriter::Bytes(const void* data, size_t size)
{
    if (m_chunk < 0)
        throw std::logic_error("IffWriter: data outside a chunk");
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    m_data.insert(m_data.end(), bytes, bytes + size);
    m_table[size_t(m_chunk)].length += int32_t(size);
}

void IffWriter::I16(int16_t value)
{
    uint8_t bytes[2] = {uint8_t(value), uint8_t(uint16_t(value) >> 8)};
    Bytes(bytes, 2);
}

void IffWriter::I32(int32_t value)
{
    uint8_t bytes[4];
    StoreU32LE(bytes, uint32_t(value));
    Bytes(bytes, 4);
}

void IffWriter::F32(float value)
{
    uint32_t bits;
    // Copies the bit pattern, so the float's exact bits go out through the integer path in
    // little-endian order.
    std::memcpy(&bits, &value, 4);
    I32(int32_t(bits));
}

void IffWriter::Chunk(const std::string& tag, const std::vector<uint8_t>& bytes)
{
    BeginChunk(tag);
    Bytes(bytes);
    EndChunk();
}

std::vector<uint8_t> IffWriter::Build() const
{
    // Offsets in the file count from its start: with a marker and two 24-byte entries the data
    // begins at 8 + 48 = 56. Only a copy of the table is shifted, so Build can be called again and
    // writing can go on afterwards.
    int32_t base = int32_t(HeaderSize(m_table.size(), m_marker));
    std::vector<IffEntry> table = m_table;
    for (IffEntry& e : table)
        e.dataOffset += base;
    return Encode(table, m_data, m_marker);
}

std::vector<uint8_t> IffWriter::Encode(const std::vector<IffEntry>& table, const std::vector<uint8_t>& data,
                                       bool marker, std::optional<int32_t> count)
{
    std::vector<uint8_t> out;
    if (marker)
        PutI32(out, int32_t(Iff::kMarker));
    // A given count changes this number only; the whole table still follows.
    PutI32(out, count ? *count : int32_t(table.size()));
    for (const IffEntry& e : table) {
        PutI32(out, e.tag);
        PutI32(out, e.parent);
        PutI32(out, e.nextSibling);
        PutI32(out, e.firstChild);
        PutI32(out, e.dataOffset);
        PutI32(out, e.length);
    }
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

bool IffWriter::WriteFile(const std::string& path) const
{
    std::vector<uint8_t> bytes = Build();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace Tools
