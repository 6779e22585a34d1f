#pragma once
// A test that game code hands to a named manager; the registry never calls
// it. The arguments are the game's own.
class ManagerFilter {
public:
    virtual ~ManagerFilter() = default;
    virtual bool Accepts(void* object) = 0;
    virtual bool AcceptsPair(void* object, void* other) = 0;
};
