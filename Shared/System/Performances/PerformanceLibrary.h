#pragma once
// A level's performance files: the names and paths of its performance list
// (a Key/Value list: Key the name, Value the file), each file's set loaded
// on its first start, the sets started and stopped by resolved path and the
// running ones updated every frame.
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Text/StringArray.h"

class Level;
class PerformanceSet;

class PerformanceLibrary {
public:
    PerformanceLibrary() = default;
    ~PerformanceLibrary();
    PerformanceLibrary(const PerformanceLibrary&) = delete;
    PerformanceLibrary& operator=(const PerformanceLibrary&) = delete;

    // Clears the library and reads the list; returns the number of files.
    // No name (or an unreadable list) gives 0.
    int32_t LoadList(const char* listFile);
    void Clear();
    // The first file whose resolved path equals `path` ignoring case; -1.
    int32_t FindByName(const char* path) const;
    // 0 when the index is active already, its set cannot be loaded, is
    // running or does not start; else 1 and the index becomes active.
    int32_t Start(int32_t index, Level* level);
    void Stop(int32_t index);
    // Updates the active sets; a set that neither runs nor holds its second
    // flag leaves the active list (the order of the rest is kept).
    void Update(float dt);

    int32_t Count() const { return int32_t(m_paths.Count()); }
    const char* GetPath(int32_t index) const { return m_paths[size_t(index)].CStr(); }
    const char* GetName(int32_t index) const { return m_names[size_t(index)].CStr(); }
    PerformanceSet* GetSet(int32_t index) const { return m_sets[size_t(index)]; }
    int32_t ActiveCount() const { return int32_t(m_active.Count()); }
    bool IsActive(int32_t index) const;

private:
    PtrVector<PerformanceSet> m_sets;
    StringArray m_names;
    StringArray m_paths;
    Vector<int32_t> m_active;
};
