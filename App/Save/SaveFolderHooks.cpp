/*
 * Fills the save folder hook table with the platform's calls, first through the initialiser and
 * again in SetDefaults, which puts back entries that tests have replaced.
 */
#include "App/Save/SaveFolderHooks.h"

#include "Platform/Win32/Folders.h"

namespace {

BOOL MakeSaveFolder(const char* folder)
{
    return CreateDirectoryA(folder, nullptr);
}

BOOL RenameOverSlotFile(const char* from, const char* to)
{
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING);
}

} // namespace

SaveFolderHooks g_saveFolderHooks = {MakeSaveFolder, RenameOverSlotFile, FlushFolderBuffers};

void SaveFolderHooks::SetDefaults()
{
    g_saveFolderHooks = {MakeSaveFolder, RenameOverSlotFile, FlushFolderBuffers};
}
