/*
 * Holds one global pointer to the installed image services, null until Install and not owned here.
 */
#include "Engine/Core/Resources/TextureImageServices.h"

namespace {
TextureImageServices* g_installed = nullptr;
}

void TextureImageServices::Install(TextureImageServices* services)
{
    g_installed = services;
}

TextureImageServices* TextureImageServices::Installed()
{
    return g_installed;
}
