#pragma once
// Writes performance files: binary property files of "Performance" blocks
// (the block's value names the actor) with their settings and their
// recorded stream, the stream's records, and the level's performance lists.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/BinaryPropertyWriter.h"
#include "tools/KeyValueTableWriter.h"

namespace Tools {

// The records of a performance stream.
class PerformanceStreamWriter {
public:
    struct Fields {
        bool x = false, y = false, z = false;
        bool rotationX = false, rotationY = false, rotationZ = false;
        bool mode = false;
    };
    // A 0x40 record: the set fields as floats (rotations in radians).
    PerformanceStreamWriter& Absolute(const Fields& set, float x, float y, float z, float rx, float ry, float rz,
                                      uint8_t mode = 0);
    // A delta record: the set fields as signed bytes.
    PerformanceStreamWriter& Delta(const Fields& set, int8_t x, int8_t y, int8_t z, int8_t rx, int8_t ry, int8_t rz,
                                   uint8_t mode = 0);
    // Any bytes (a record of kind 2 or 3, a record cut short).
    PerformanceStreamWriter& Raw(const std::vector<uint8_t>& bytes);
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    static void Headers(std::vector<uint8_t>& out, const Fields& set, uint8_t kind);
    std::vector<uint8_t> m_bytes;
};

class PerformanceFileWriter {
public:
    struct Setting {
        std::string key;
        enum Kind { kFloat, kInt, kText } kind;
        float f = 0.0f;
        int32_t i = 0;
        std::string text;
    };
    static Setting Float(const std::string& key, float v) { return {key, Setting::kFloat, v, 0, {}}; }
    static Setting Int(const std::string& key, int32_t v) { return {key, Setting::kInt, 0.0f, v, {}}; }
    static Setting Text(const std::string& key, const std::string& v) { return {key, Setting::kText, 0.0f, 0, v}; }

    // One "Performance" block on the actor: its settings, "Size" with the
    // stream's length and the "Stream" bytes.
    PerformanceFileWriter& Add(const std::string& actor, const std::vector<Setting>& settings,
                               const std::vector<uint8_t>& stream);
    // A block of another name (the reader skips it).
    PerformanceFileWriter& Foreign(const std::string& key, const std::string& value);

    std::vector<uint8_t> Bytes() const { return m_writer.Bytes(); }
    bool WriteFile(const std::string& path) const { return m_writer.WriteFile(path); }

private:
    BinaryPropertyWriter m_writer = Started();
    static BinaryPropertyWriter Started();
};

// A level's performance list: "Key" the name, "Value" the file.
class PerformanceListWriter {
public:
    PerformanceListWriter& Add(const std::string& name, const std::string& path);
    const std::string& Str() const { return m_table.Str(); }
    bool WriteFile(const std::string& path) const { return m_table.WriteFile(path); }

private:
    KeyValueTableWriter m_table;
};

} // namespace Tools
