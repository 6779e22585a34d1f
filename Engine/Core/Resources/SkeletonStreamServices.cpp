/*
 * Keeps one global pointer to the installed stream services; it is null until Install and not
 * deleted here.
 */
#include "Engine/Core/Resources/SkeletonStreamServices.h"

namespace {
SkeletonStreamServices* g_installed = nullptr;
}

void SkeletonStreamServices::Install(SkeletonStreamServices* services)
{
    g_installed = services;
}

SkeletonStreamServices* SkeletonStreamServices::Installed()
{
    return g_installed;
}
