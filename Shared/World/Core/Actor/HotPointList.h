#pragma once
// The hot points of an actor type, owned, in file order.
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Shared/World/Core/Actor/HotPoint.h"

class PropertyReader;

class HotPointList {
public:
    HotPointList() = default;
    HotPointList(const HotPointList&) = delete;
    HotPointList& operator=(const HotPointList&) = delete;
    ~HotPointList() { DeleteAll(); }

    // Reads consecutive "HotP" blocks from the current entry; the count read.
    int32_t Read(PropertyReader& reader);
    // The first hot point of that name ignoring case, or -1.
    int32_t Find(const char* name) const;
    void Reserve(size_t n) { m_points.Reserve(n); }
    void Append(HotPoint* hotPoint) { m_points.PushBack(hotPoint); }
    void DeleteAll();
    int32_t Count() const { return int32_t(m_points.Count()); }
    HotPoint* Get(int32_t index) const
    {
        return index >= 0 && index < Count() ? m_points[size_t(index)] : nullptr;
    }

private:
    PtrVector<HotPoint> m_points;
};
