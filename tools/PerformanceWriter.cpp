/*
 * Builds recorded streams byte by byte and wraps them in property blocks. A stream record starts
 * with one or two header bytes that tell which fields follow, then holds just those fields in a
 * fixed order. The finished bytes go to PerformanceFileWriter::Add, which stores them with the
 * settings of one actor. The adding methods return the writer itself, so calls can be chained.
 */
#include "tools/PerformanceWriter.h"

#include <cstring>

namespace Tools {

namespace {

void Float(std::vector<uint8_t>& out, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(bits >> (8 * i)));
}

} // namespace

// The second byte is built first because the lowest bit of the first byte says whether it follows.
// With x and mode set and kind 0x40, b is 0x40 and a is 0x21, so 0x61 0x40 is written. The kind
// must keep to the top two bits, which the field bits leave free.
void PerformanceStreamWriter::Headers(std::vector<uint8_t>& out, const Fields& set, uint8_t kind)
{
    uint8_t b = uint8_t((set.rotationZ ? 0x80 : 0) | (set.mode ? 0x40 : 0));
    uint8_t a = uint8_t((set.x ? 0x20 : 0) | (set.y ? 0x10 : 0) | (set.z ? 0x08 : 0) | (set.rotationX ? 0x04 : 0) |
                        (set.rotationY ? 0x02 : 0) | (b ? 0x01 : 0));
    out.push_back(uint8_t(kind | a));
    if (b)
        out.push_back(b);
}

PerformanceStreamWriter& PerformanceStreamWriter::Absolute(const Fields& set, float x, float y, float z, float rx,
                                                           float ry, float rz, uint8_t mode)
{
    Headers(m_bytes, set, 0x40);
    // The order matches the header bits from high to low, with rotationZ last. Arguments of unset
    // fields are ignored.
    const std::pair<bool, float> values[] = {{set.x, x}, {set.y, y}, {set.z, z}, {set.rotationX, rx}, {set.rotationY, ry}, {set.rotationZ, rz}};
    for (const auto& v : values)
        if (v.first)
            Float(m_bytes, v.second);
    if (set.mode)
        m_bytes.push_back(mode);
    return *this;
}

PerformanceStreamWriter& PerformanceStreamWriter::Delta(const Fields& set, int8_t x, int8_t y, int8_t z, int8_t rx,
                                                        int8_t ry, int8_t rz, uint8_t mode)
{
    Headers(m_bytes, set, 0x00);
    const std::pair<bool, int8_t> values[] = {{set.x, x}, {set.y, y}, {set.z, z}, {set.rotationX, rx}, {set.rotationY, ry}, {set.rotationZ, rz}};
    // A negative step keeps its two's complement bits, so -1 is stored as 0xFF.
    for (const auto& v : values)
        if (v.first)
            m_bytes.push_back(uint8_t(v.second));
    if (set.mode)
        m_bytes.push_back(mode);
    return *this;
}

PerformanceStreamWriter& PerformanceStreamWriter::Raw(const std::vector<uint8_t>& bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

// Runs as the initializer of m_writer, so the signature is in place before the first block can be
// added.
BinaryPropertyWriter PerformanceFileWriter::Started()
{
    BinaryPropertyWriter w;
    w.Signature('i');
    return w;
}

PerformanceFileWriter& PerformanceFileWriter::Add(const std::string& actor, const std::vector<Setting>& settings,
                                                  const std::vector<uint8_t>& stream)
{
    m_writer.BeginNamedBlock("Performance", actor);
    for (const Setting& s : settings) {
        // The kind decides which one of f, i and text is read.
        switch (s.kind) {
        case Setting::kFloat:
            m_writer.Floats(s.key, {s.f});
            break;
        case Setting::kInt:
            m_writer.Int32s(s.key, {s.i});
            break;
        case Setting::kText:
            m_writer.Text(s.key, s.text);
            break;
        }
    }
    // The length is in bytes, not records, and is written ahead of the stream it measures.
    m_writer.Int32s("Size", {int32_t(stream.size())});
    m_writer.Record(BinaryPropertyWriter::kRawBytes, "Stream", stream);
    m_writer.EndBlock();
    return *this;
}

PerformanceFileWriter& PerformanceFileWriter::Foreign(const std::string& key, const std::string& value)
{
    m_writer.BeginNamedBlock(key, value);
    m_writer.Int32s("Start", {1});
    m_writer.EndBlock();
    return *this;
}

PerformanceListWriter& PerformanceListWriter::Add(const std::string& name, const std::string& path)
{
    m_table.Entry("Key", name).Entry("Value", path);
    return *this;
}

} // namespace Tools
