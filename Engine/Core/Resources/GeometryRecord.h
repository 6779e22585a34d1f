#pragma once
// What the geometry pool keeps for one geometry file: its mesh, static
// geometry and splitting planes, each null when the file lacks that part.
class MeshObject;
class StaticGeometry;
class SplitPlanes;

struct GeometryRecord {
    MeshObject* mesh;
    StaticGeometry* staticGeometry;
    SplitPlanes* splitPlanes;

    // Deletes the three through the installed geometry services.
    void Release();
};
