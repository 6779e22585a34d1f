#pragma once
// The fixture of the tests that run the sample world: one class for every
// file, since a test suite has one fixture class.
#include "GameFixture.h"

class SampleWorld : public GameFixture {};
