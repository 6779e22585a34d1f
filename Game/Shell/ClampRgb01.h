#pragma once
// A colour of three floats (red, green, blue) held each to [0, 1]: the base
// lights' colours of the flag modes, the fog colour setters, the white preset.
void ClampRgb01(float* rgb);
