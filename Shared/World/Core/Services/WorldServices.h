#pragma once
// The neighbouring subsystems the world core calls through narrow
// interfaces. Each may be absent (null): the world core then does without
// it (no physics bodies or collision shapes, nothing drawn). Input, sound,
// the save device and the video player are called through their own classes.
// The game shell's widgets are reached through the screen services.
class RenderServices;
class ScreenServices;
class SimulationServices;
class ParticleServices;
class VisualServices;

struct WorldServices {
    SimulationServices* simulation = nullptr;
    RenderServices* render = nullptr;
    VisualServices* visual = nullptr;
    ParticleServices* particles = nullptr;
    ScreenServices* screen = nullptr;
};

// The installed set (all null at start).
WorldServices& GetWorldServices();
inline SimulationServices* Simulation() { return GetWorldServices().simulation; }
inline RenderServices* Rendering() { return GetWorldServices().render; }
inline VisualServices* Visuals() { return GetWorldServices().visual; }
inline ParticleServices* Particles() { return GetWorldServices().particles; }
inline ScreenServices* Screen() { return GetWorldServices().screen; }
