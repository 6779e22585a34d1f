#pragma once
// What the pteranodon flight asks of a level's path: whether it is a flight
// path, its spline (with the cross values that size the corridor), and the
// two node switches that hold at a time along it: "Ptp180" (turning back
// hurts) and "PtSpln" (the bird is carried along the path).
#include <cstdint>

class PathSpline;

class FlightPath {
public:
    virtual ~FlightPath() = default;

    virtual bool IsFlightPath() const = 0;
    virtual const PathSpline& GetFlightSpline() const = 0;
    virtual int32_t GetPtp180At(float time) const = 0;
    virtual int32_t GetPtSplnAt(float time) const = 0;
};
