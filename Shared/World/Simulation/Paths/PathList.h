#pragma once
// A level's paths, in file order, owned.
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"

class Path;

class PathList {
public:
    PathList() = default;
    ~PathList() { Clear(); }
    PathList(const PathList&) = delete;
    PathList& operator=(const PathList&) = delete;

    // Takes ownership.
    void Add(Path* path);
    void Clear();
    // The level's name for it: every path deleted.
    void DeleteAll() { Clear(); }
    size_t Count() const { return m_paths.Count(); }
    Path* operator[](size_t i) const { return m_paths[i]; }

    // The first path with the id, or whose name equals the text ignoring
    // case; null when none.
    Path* FindById(int32_t id) const;
    Path* FindByName(const char* name) const;

private:
    PtrVector<Path> m_paths;
};
