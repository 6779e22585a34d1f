#pragma once
// The neighbouring subsystems the world core calls through narrow
// interfaces. Each may be absent (null): the world core then does without
// it (no physics bodies or collision shapes, no sound lists, nothing drawn).
// Input, the sound system, the save device and the video player are called
// through their own classes.
class RenderServices;
class SimulationServices;
class SoundServices;

struct WorldServices {
    SimulationServices* simulation = nullptr;
    SoundServices* sound = nullptr;
    RenderServices* render = nullptr;
};

// The installed set (all null at start).
WorldServices& GetWorldServices();
inline SimulationServices* Simulation() { return GetWorldServices().simulation; }
inline SoundServices* Sounds() { return GetWorldServices().sound; }
inline RenderServices* Rendering() { return GetWorldServices().render; }
