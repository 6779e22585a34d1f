#pragma once
// The bounce record that surface types may carry, made and read through
// the installed host until the bounce component's class is linked in.
// Without a host bounce keys are unknown.
class BounceComponent;
class PropertyReader;

class SimulationHost {
public:
    // An empty bounce record, or null.
    virtual BounceComponent* CreateBounceRecord() = 0;
    // Stores the reader's current key into the record when it is a bounce
    // key; false for any other key.
    virtual bool ReadBounceProperty(BounceComponent* record, PropertyReader& reader) = 0;
    virtual void DeleteBounceRecord(BounceComponent* record) = 0;

protected:
    ~SimulationHost() = default;
};

void SetSimulationHost(SimulationHost* host);
SimulationHost* GetSimulationHost();

namespace Simulation {

BounceComponent* CreateBounceRecord();
bool ReadBounceProperty(BounceComponent* record, PropertyReader& reader);
void DeleteBounceRecord(BounceComponent* record);

} // namespace Simulation
