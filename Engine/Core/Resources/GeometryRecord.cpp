/*
 * Frees the parts a geometry file had through the installed services, then clears all three
 * pointers so that a repeated call finds nothing to delete.
 */
#include "Engine/Core/Resources/GeometryRecord.h"

#include "Engine/Core/Resources/GeometryServices.h"

void GeometryRecord::Release()
{
    GeometryServices* services = GeometryServices::Installed();
    if (services) {
        if (mesh)
            services->DeleteMesh(mesh);
        if (staticGeometry)
            services->DeleteStaticGeometry(staticGeometry);
        if (splitPlanes)
            services->FreeSplitPlanes(splitPlanes);
    }
    mesh = nullptr;
    staticGeometry = nullptr;
    splitPlanes = nullptr;
}
