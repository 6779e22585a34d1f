/*
 * Keeps two process-wide tables, one of accelerator entries and one of dialog templates, by
 * resource number. Registering a number again replaces its contents, and finding an unregistered
 * one gives null.
 */
#include "Platform/Win32/Resources.h"

#include <map>

namespace Platform {

namespace {

std::map<int, std::vector<ACCEL>>& Accelerators()
{
    static std::map<int, std::vector<ACCEL>> tables;
    return tables;
}

std::map<int, DialogResource>& Dialogs()
{
    static std::map<int, DialogResource> dialogs;
    return dialogs;
}

} // namespace

void RegisterAcceleratorResource(int id, std::vector<ACCEL> entries)
{
    Accelerators()[id] = std::move(entries);
}

const std::vector<ACCEL>* FindAcceleratorResource(int id)
{
    auto it = Accelerators().find(id);
    // Map nodes stay put, so later registrations of other ids leave this pointer valid.
    return it == Accelerators().end() ? nullptr : &it->second;
}

void RegisterDialogResource(int id, DialogResource dialog)
{
    Dialogs()[id] = std::move(dialog);
}

const DialogResource* FindDialogResource(int id)
{
    auto it = Dialogs().find(id);
    return it == Dialogs().end() ? nullptr : &it->second;
}

} // namespace Platform
