#pragma once
// The lock-on display of the pteranodon's flight weapons: the missile count,
// the lock on a target and the rapid-fire time of a pickup. Declared here
// with the fields the player reads and writes; its update does nothing until
// the flight weapons' issue fills it.
#include <cstdint>

class Player;

class FlightLockOnDisplay {
public:
    explicit FlightLockOnDisplay(Player* player);
    ~FlightLockOnDisplay();
    FlightLockOnDisplay(const FlightLockOnDisplay&) = delete;
    FlightLockOnDisplay& operator=(const FlightLockOnDisplay&) = delete;

    void Update(float dt);

    Player* m_player;
    int32_t m_missileCount = 0;
    float m_lockValue = 0.0f; // above 0 while a target is locked
    float m_rapidFireTime = 0.0f; // seconds of rapid fire left
};
