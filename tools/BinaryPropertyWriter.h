#pragma once
// Writes binary property streams: the four-byte signature, then records of
// {header byte, depth, size, optional index, key, payload}.
#include <cstdint>
#include <string>
#include <vector>

namespace Tools {

class BinaryPropertyWriter {
public:
    enum Type : uint8_t {
        kBlock = 1,
        kNamedBlock = 2,
        kOpaque = 3,
        kRawBytes = 4,
        kInt8 = 5,
        kInt16 = 6,
        kInt32 = 7,
        kUInt8 = 8,
        kUInt16 = 9,
        kFloat = 10,
        kText = 11,
        kStringList = 12,
    };
    static constexpr int kNoIndex = -1;
    static constexpr int kAutoWidth = -1;

    // 0x01 'a' 't' and the kind letter ('i' instance files, 'r' type files).
    void Signature(char kind);

    // Size-field width of the records that follow: 0, 1, 2 or 4 bytes, or
    // the smallest that holds the size.
    void SetSizeWidth(int width) { m_sizeWidth = width; }

    void Record(Type type, const std::string& key, const std::vector<uint8_t>& payload, int index = kNoIndex);
    void Int8s(const std::string& key, const std::vector<int8_t>& values, int index = kNoIndex);
    void Int16s(const std::string& key, const std::vector<int16_t>& values, int index = kNoIndex);
    void Int32s(const std::string& key, const std::vector<int32_t>& values, int index = kNoIndex);
    void UInt8s(const std::string& key, const std::vector<uint8_t>& values, int index = kNoIndex);
    void UInt16s(const std::string& key, const std::vector<uint16_t>& values, int index = kNoIndex);
    void Floats(const std::string& key, const std::vector<float>& values, int index = kNoIndex);
    void Text(const std::string& key, const std::string& text, int index = kNoIndex);
    void StringList(const std::string& key, const std::vector<std::string>& items, int index = kNoIndex);

    // Children written until EndBlock are the block's payload.
    void BeginBlock(const std::string& key, int index = kNoIndex);
    void BeginNamedBlock(const std::string& key, const std::string& value, int index = kNoIndex);
    void EndBlock();

    // The stream so far (open blocks are closed in a copy).
    std::vector<uint8_t> Bytes() const;
    bool WriteFile(const std::string& path) const;

    // One record's bytes, for hand-made malformed streams.
    static std::vector<uint8_t> EncodeRecord(uint8_t type, uint8_t depth, const std::string& key,
                                             const std::vector<uint8_t>& payload, int index, int sizeWidth);

private:
    struct Frame {
        Type type;
        std::string key;
        std::string value;
        int index;
        int sizeWidth;
        std::vector<uint8_t> bytes;
    };
    int Depth() const { return int(m_frames.size()) - 1; }
    void Append(const std::vector<uint8_t>& bytes) { m_frames.back().bytes.insert(m_frames.back().bytes.end(), bytes.begin(), bytes.end()); }
    static void Close(std::vector<Frame>& frames);

    std::vector<Frame> m_frames{Frame{kBlock, "", "", kNoIndex, kAutoWidth, {}}};
    int m_sizeWidth = kAutoWidth;
};

} // namespace Tools
