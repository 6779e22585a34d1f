#pragma once
// The neighbouring subsystems the world core calls through narrow
// interfaces. Each may be absent (null): the world core then does without
// it (no physics bodies or collision shapes, nothing drawn). Input, sound,
// the save device and the video player are called through their own classes.
class RenderServices;
class SimulationServices;

struct WorldServices {
    SimulationServices* simulation = nullptr;
    RenderServices* render = nullptr;
};

// The installed set (all null at start).
WorldServices& GetWorldServices();
inline SimulationServices* Simulation() { return GetWorldServices().simulation; }
inline RenderServices* Rendering() { return GetWorldServices().render; }
