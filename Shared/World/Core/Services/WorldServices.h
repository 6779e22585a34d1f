#pragma once
// The neighbouring subsystems the world core calls through narrow
// interfaces. Each may be absent (null): the world core then does without
// it (no physics bodies or collision shapes, nothing drawn). Input, sound,
// the save device and the video player are called through their own classes.
class RenderServices;
class SimulationServices;
class ParticleServices;
class VisualServices;

struct WorldServices {
    SimulationServices* simulation = nullptr;
    RenderServices* render = nullptr;
    VisualServices* visual = nullptr;
    ParticleServices* particles = nullptr;
};

// The installed set (all null at start).
WorldServices& GetWorldServices();
inline SimulationServices* Simulation() { return GetWorldServices().simulation; }
inline RenderServices* Rendering() { return GetWorldServices().render; }
inline VisualServices* Visuals() { return GetWorldServices().visual; }
inline ParticleServices* Particles() { return GetWorldServices().particles; }
