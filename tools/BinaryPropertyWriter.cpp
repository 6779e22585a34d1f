/*
 * Builds a tagged binary property tree in memory. Simple values become records straight away,
 * while a block stays open as a frame on a stack, gathering its children's bytes until it is
 * closed. It has to wait because a record states its payload size ahead of the payload. Closing
 * wraps those bytes in a record and appends it to the frame below, so the bottom frame ends up
 * holding the finished output.
 */
#include "tools/BinaryPropertyWriter.h"

#include <cstring>
#include <fstream>

namespace Tools {

namespace {

void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// A length byte, the characters (at most 255) and a NUL.
void PutShortText(std::vector<uint8_t>& out, const std::string& text)
{
    size_t n = text.size() < 255 ? text.size() : 255;
    out.push_back(uint8_t(n));
    out.insert(out.end(), text.begin(), text.begin() + std::ptrdiff_t(n));
    out.push_back(0);
}

template <typename T>
std::vector<uint8_t> Elements(const std::vector<T>& values)
{
    std::vector<uint8_t> out;
    for (T v : values) {
        // Starting from zero keeps the unused upper bytes clear for narrow types. The copy relies
        // on a little-endian host to place the value in the low bytes, which PutLE then writes: an
        // int16_t of -2 gives FE FF.
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof v);
        PutLE(out, bits, int(sizeof v));
    }
    return out;
}

} // namespace

void BinaryPropertyWriter::Signature(char kind)
{
    Append({0x01, 'a', 't', uint8_t(kind)});
}

std::vector<uint8_t> BinaryPropertyWriter::EncodeRecord(uint8_t type, uint8_t depth, const std::string& key,
                                                        const std::vector<uint8_t>& payload, int index,
                                                        int sizeWidth)
{
    uint32_t size = uint32_t(payload.size());
    // Picks the narrowest size field that fits: 255 bytes take one byte, 256 take two, and an
    // empty payload has no size field at all. A width given by the caller is used even if a
    // narrower one would do.
    if (sizeWidth == kAutoWidth)
        sizeWidth = size == 0 ? 0 : size <= 0xFF ? 1 : size <= 0xFFFF ? 2 : 4;
    int widthCode = sizeWidth == 0 ? 0 : sizeWidth == 1 ? 1 : sizeWidth == 2 ? 2 : 3;
    std::vector<uint8_t> out;
    // The low five bits hold the type, bit 5 says an index follows, and the top two bits hold the
    // width code. Type 5 with index 0 and a 300-byte payload gives 0x05 | 0x20 | 0x80 = 0xA5.
    out.push_back(uint8_t((type & 0x1F) | (index >= 0 ? 0x20 : 0) | (widthCode << 6)));
    out.push_back(depth);
    // Code 3 stands for four bytes; the other codes equal their byte count.
    PutLE(out, size, widthCode == 3 ? 4 : widthCode);
    // A negative index means none, so no index bytes are written. Otherwise the low 16 bits are
    // stored.
    if (index >= 0)
        PutLE(out, uint32_t(index), 2);
    PutShortText(out, key);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

void BinaryPropertyWriter::Record(Type type, const std::string& key, const std::vector<uint8_t>& payload, int index)
{
    Append(EncodeRecord(type, uint8_t(Depth()), key, payload, index, m_sizeWidth));
}

void BinaryPropertyWriter::Int8s(const std::string& key, const std::vector<int8_t>& values, int index)
{
    Record(kInt8, key, Elements(values), index);
}

void BinaryPropertyWriter::Int16s(const std::string& key, const std::vector<int16_t>& values, int index)
{
    Record(kInt16, key, Elements(values), index);
}

void BinaryPropertyWriter::Int32s(const std::string& key, const std::vector<int32_t>& values, int index)
{
    Record(kInt32, key, Elements(values), index);
}

void BinaryPropertyWriter::UInt8s(const std::string& key, const std::vector<uint8_t>& values, int index)
{
    Record(kUInt8, key, values, index);
}

void BinaryPropertyWriter::UInt16s(const std::string& key, const std::vector<uint16_t>& values, int index)
{
    Record(kUInt16, key, Elements(values), index);
}

void BinaryPropertyWriter::Floats(const std::string& key, const std::vector<float>& values, int index)
{
    Record(kFloat, key, Elements(values), index);
}

void BinaryPropertyWriter::Text(const std::string& key, const std::string& text, int index)
{
    std::vector<uint8_t> payload(text.begin(), text.end());
    // The terminator is part of the payload and counts in the record's size, so "ab" takes 3
    // bytes.
    payload.push_back(0);
    Record(kText, key, payload, index);
}

void BinaryPropertyWriter::StringList(const std::string& key, const std::vector<std::string>& items, int index)
{
    std::vector<uint8_t> payload;
    for (const std::string& item : items) {
        // The stored length leaves out the NUL added below, so a reader must step over one byte
        // more than it says. Longer items are cut to what two bytes can count.
        size_t n = item.size() < 0xFFFF ? item.size() : 0xFFFF;
        PutLE(payload, uint32_t(n), 2);
        payload.insert(payload.end(), item.begin(), item.begin() + std::ptrdiff_t(n));
        payload.push_back(0);
    }
    Record(kStringList, key, payload, index);
}

void BinaryPropertyWriter::BeginBlock(const std::string& key, int index)
{
    // Nothing is written yet. The frame keeps the size width in force now, so the block's record
    // uses it whatever the setting is when it closes.
    m_frames.push_back(Frame{kBlock, key, "", index, m_sizeWidth, {}});
}

void BinaryPropertyWriter::BeginNamedBlock(const std::string& key, const std::string& value, int index)
{
    m_frames.push_back(Frame{kNamedBlock, key, value, index, m_sizeWidth, {}});
}

// Needs at least two frames, because the record goes into the one below. EndBlock and Bytes both
// check this before calling.
void BinaryPropertyWriter::Close(std::vector<Frame>& frames)
{
    Frame frame = std::move(frames.back());
    frames.pop_back();
    std::vector<uint8_t> payload;
    // The value leads the payload, ahead of the child records, and so counts in the block's size.
    if (frame.type == kNamedBlock)
        PutShortText(payload, frame.value);
    payload.insert(payload.end(), frame.bytes.begin(), frame.bytes.end());
    std::vector<uint8_t> record =
        EncodeRecord(frame.type, uint8_t(frames.size() - 1), frame.key, payload, frame.index, frame.sizeWidth);
    frames.back().bytes.insert(frames.back().bytes.end(), record.begin(), record.end());
}

void BinaryPropertyWriter::EndBlock()
{
    // An EndBlock with no open block is ignored, which keeps the bottom frame in place.
    if (m_frames.size() > 1)
        Close(m_frames);
}

std::vector<uint8_t> BinaryPropertyWriter::Bytes() const
{
    // Works on a copy, so blocks still open are closed in the result alone and the writer can go
    // on adding to them afterwards.
    std::vector<Frame> frames = m_frames;
    while (frames.size() > 1)
        Close(frames);
    return frames.front().bytes;
}

bool BinaryPropertyWriter::WriteFile(const std::string& path) const
{
    std::vector<uint8_t> bytes = Bytes();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace Tools
