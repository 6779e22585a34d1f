#pragma once
// The save device's folder steps, apart from the file hooks: making the save
// folder, renaming a written temporary file over its slot file and writing
// the folder's entries through to the disk. Each gives FALSE with errno
// saying why; tests put failing entries in their place.
#include "Platform/Win32/Win32Types.h"

using SaveMakeFolderHook = BOOL (*)(const char* folder);
using SaveRenameHook = BOOL (*)(const char* from, const char* to);
using SaveSyncFolderHook = BOOL (*)(const char* folder);

struct SaveFolderHooks {
    // FALSE with EEXIST when the folder is there already.
    SaveMakeFolderHook MakeFolder;
    // Replaces a file of the name `to`, written as given.
    SaveRenameHook Rename;
    SaveSyncFolderHook SyncFolder;

    static void SetDefaults();
};

// The installed entries; the device reads it at every step.
extern SaveFolderHooks g_saveFolderHooks;
