#pragma once
// The full-screen effect of a class name (any letter case), made by that
// class's factory function; the suck hole takes the number. Null for an
// unknown name or when allocation fails. Not registered.
class FullscreenEffect;

FullscreenEffect* CreateFullscreenEffect(const char* className, float number);
