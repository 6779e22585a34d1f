#pragma once
// The naming rules by which a texture name becomes the file the texture pool
// and the file layer see: names with "bmp" or "tga" load the ".dds" of the
// same name (everything from the last "." replaced, ".dds" appended when
// there is no "."); other names without "dds" get "x" appended. The letters
// are matched without regard to case.
#include "Engine/Core/Text/String.h"

String MapTextureFileName(const char* name);
// Names longer than 4 characters ending in "atl" or "ttf" are animated
// texture files.
bool IsAnimatedTextureName(const char* name);
