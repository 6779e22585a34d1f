#pragma once
// The neighbouring subsystems the world core calls through narrow
// interfaces. Each may be absent (null): the world core then does without
// it (no physics bodies or collision shapes, no sounds, nothing drawn).
class ControllerServices;
class MemoryUnitServices;
class ParticleServices;
class RenderServices;
class SimulationServices;
class SoundServices;
class VideoServices;
class VisualServices;

struct WorldServices {
    SimulationServices* simulation = nullptr;
    SoundServices* sound = nullptr;
    RenderServices* render = nullptr;
    ControllerServices* controllers = nullptr;
    MemoryUnitServices* memoryUnit = nullptr;
    VideoServices* video = nullptr;
    VisualServices* visual = nullptr;
    ParticleServices* particles = nullptr;
};

// The installed set (all null at start).
WorldServices& GetWorldServices();
inline SimulationServices* Simulation() { return GetWorldServices().simulation; }
inline SoundServices* Sounds() { return GetWorldServices().sound; }
inline RenderServices* Rendering() { return GetWorldServices().render; }
inline VisualServices* Visuals() { return GetWorldServices().visual; }
inline ParticleServices* Particles() { return GetWorldServices().particles; }
