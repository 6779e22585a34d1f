/*
 * Holds the one process-wide services pointer; a later Install replaces it without deleting the
 * old.
 */
#include "Engine/Core/Resources/GeometryServices.h"

namespace {
GeometryServices* g_installed = nullptr;
}

void GeometryServices::Install(GeometryServices* services)
{
    g_installed = services;
}

GeometryServices* GeometryServices::Installed()
{
    return g_installed;
}
