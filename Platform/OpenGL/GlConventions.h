#pragma once
// Direct3D 9's conventions as the GL device keeps them, in one place; the
// generated shaders are declared from these.
// - Clip control: upper-left origin, zero-to-one depth (set once per context).
// - Matrices: Direct3D's row vectors with the translation in row 4 are GL's
//   column-major layout: uploaded as they are, never transposed.
// - Texture stage n samples texture unit n with sampler object n.
// - A run's matrices are a buffer texture on the unit after the stages'.
namespace Platform {

// Vertex inputs by meaning, the same in every program so that one vertex
// array serves them all.
constexpr unsigned kPositionLocation = 0;
constexpr unsigned kColourLocation = 1;
constexpr unsigned kTexCoordLocation0 = 2;
constexpr int kTexCoordSets = 4;

// Direct3D puts pixel centres on whole coordinates, GL on halves: vertices
// move by half a pixel, less a 256th so that an edge lying on a pixel centre
// falls as Direct3D's top-left rule has it.
constexpr float kHalfPixel = 0.49609375f;

// The unit of a run's matrices: four RGBA32F texels, the rows, per draw.
constexpr unsigned kRunMatrixUnit = 8;

} // namespace Platform
