#pragma once
// Writes chunked files: an optional 'P' 'A' 'W' 'S' marker, the entry
// count, the table of 24-byte entries in the order forms and chunks were
// begun, then the chunk data in the order it was written.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Data/Iff.h"

namespace Tools {

class IffWriter {
public:
    void SetMarker(bool marker) { m_marker = marker; }

    void BeginForm(const std::string& tag);
    void EndForm();
    void BeginChunk(const std::string& tag);
    void EndChunk();

    // Data of the open chunk, little-endian.
    void Bytes(const void* data, size_t size);
    void Bytes(const std::vector<uint8_t>& bytes) { Bytes(bytes.data(), bytes.size()); }
    void U8(uint8_t value) { Bytes(&value, 1); }
    void I16(int16_t value);
    void I32(int32_t value);
    void U32(uint32_t value) { I32(int32_t(value)); }
    void F32(float value);
    // The text and its terminating NUL.
    void Text(const std::string& text) { Bytes(text.c_str(), text.size() + 1); }

    // A whole chunk at once.
    void Chunk(const std::string& tag, const std::vector<uint8_t>& bytes);

    // The file as written so far.
    std::vector<uint8_t> Build() const;
    bool WriteFile(const std::string& path) const;

    // A file from a hand-made table (offsets as given), for malformed ones;
    // `count` replaces the entry count when given.
    static std::vector<uint8_t> Encode(const std::vector<IffEntry>& table, const std::vector<uint8_t>& data,
                                       bool marker, std::optional<int32_t> count = std::nullopt);
    // Bytes of the count (and marker) and the table for `entries` entries.
    static size_t HeaderSize(size_t entries, bool marker) { return (marker ? 8 : 4) + entries * Iff::kEntrySize; }

private:
    void Link(int32_t index);

    struct OpenForm {
        int32_t entry;
        int32_t lastChild;
    };
    std::vector<IffEntry> m_table;  // data offsets relative to the data area
    std::vector<uint8_t> m_data;
    std::vector<OpenForm> m_forms;
    int32_t m_lastTopLevel = -1;
    int32_t m_chunk = -1;
    bool m_marker = false;
};

} // namespace Tools
