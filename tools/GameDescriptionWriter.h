#pragma once
// Writes the game description Game.txt: "GoTo", "DataPath" and "Level"
// entries (and, for tests, keys and blocks the reader refuses).
#include <string>

#include "tools/PropertyTextWriter.h"

namespace Tools {

class GameDescriptionWriter {
public:
    void GoTo(const std::string& folder) { m_writer.Text("GoTo", folder); }
    void DataPath(const std::string& path) { m_writer.Text("DataPath", path); }
    void Level(const std::string& file) { m_writer.Text("Level", file); }
    void Key(const std::string& key, const std::string& value) { m_writer.Text(key, value); }
    void BeginBlock(const std::string& key, const std::string& value) { m_writer.BeginBlock(key, value); }
    void EndBlock() { m_writer.EndBlock(); }

    const std::string& Str() const { return m_writer.Str(); }
    bool WriteFile(const std::string& path) const { return m_writer.WriteFile(path); }

private:
    PropertyTextWriter m_writer;
};

} // namespace Tools
