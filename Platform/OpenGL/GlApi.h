#pragma once
// OpenGL 3.3 core with its extensions, as the GL backend calls it.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
