/*
 * Holds what a mesh resource reads about its materials: ReadMaterials loads them with their
 * controllers and enters each in the texture table, which FindEntry searches by name. The
 * destructor deletes the controllers and gives the textures back through the material manager if
 * it still exists.
 */
#include "Shared/System/Meshes/MeshRsrc.h"

#include <cstring>

#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Shared/System/AnimationController.h"
#include "Shared/System/MaterialManager.h"

MeshRsrc::MeshRsrc(MemoryManager* manager)
    : wait(&materials)
    , m_manager(manager)
{
}

MeshRsrc::~MeshRsrc()
{
    for (AnimationController* c : controllers)
        delete c;
    controllers.Resize(0);
    if (MaterialManager* materialManager = MaterialManager::Get())
        textures.ReleaseAll(materialManager);
    else
        textures.Clear();
}

int32_t MeshRsrc::FindEntry(const char* wanted) const
{
    if (!wanted)
        return -1;
    for (size_t i = 0; i < textures.Count(); ++i) {
        // With duplicate names the lowest index wins.
        if (std::strcmp(textures.GetName(i).CStr(), wanted) == 0)
            return int32_t(i);
    }
    return -1;
}

void MeshRsrc::ReadMaterials(Iff& file, int32_t textureMode)
{
    if (!file.seekForm("MTRL", 0))
        return;
    if (MaterialManager* manager = MaterialManager::Get()) {
        // Only materials appended by this call are entered: with 2 present and 3 read, indices 2
        // to 4.
        const size_t first = materials.Count();
        Vector<AnimationController*> read;
        manager->LoadMeshMaterials(file, &materials, nullptr, &wait, textureMode, &read);
        for (AnimationController* c : read)
            controllers.PushBack(c);
        textures.Reserve(materials.Count());
        for (size_t i = first; i < materials.Count(); ++i)
            textures.Add(materials[i].name.CStr(), materials[i].material);
    }
    // Leaves the form even when there was no manager to read it, so the caller's position stays
    // balanced.
    file.exitForm();
}

bool MeshRsrc::Refuse(const char* what) const
{
    LogPrintf("Mesh '%s': %s: no mesh.\n", name.CStr(), what);
    return false;
}

int32_t MeshRsrc::CountForms(Iff& file, const char* tag)
{
    int32_t n = 0;
    if (file.seekFirstForm(tag, 0)) {
        do {
            ++n;
            // Each successful seek enters a form, so it must be left before its next sibling can
            // be sought.
            file.exitForm();
        } while (file.seekNextForm(tag, 0));
    }
    return n;
}
