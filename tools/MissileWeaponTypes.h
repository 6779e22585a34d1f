#pragma once
// The type files of the rocket launcher and of the steering missiles: the
// launcher's weapon keys with its sounds and lock sprite, one mode per
// state it plays, and the hot points its shots leave from; the swarm
// rocket, the bore and the smart bullet with "Speed" (a distance per frame)
// and "MaxTurn".
#include <string>

#include "tools/ActorTypeWriter.h"
#include "tools/WeaponTypeWriter.h"

namespace Tools {

struct MissileKeys {
    std::string code;
    float speed = 1.0f;
    float maxTurn = 0.5f;
    std::string explosionName;  // the swarm rocket's, written when not empty
    std::string boreActorName;
};

class MissileWeaponTypes {
public:
    // The launcher's weapon type (type 8) in the file: "CrosshairName",
    // "DryClick", "LockOnSound", the twenty states as modes and the hot
    // points "ParticleSpawnPoint" (bone 8), "NukeSpawnPoint" (bone 19) and
    // "ShootPoint".
    static ActorTypeDescription RocketLauncher(const std::string& file);
    // A missile of the code with its keys.
    static ActorTypeDescription Missile(const std::string& file, const MissileKeys& keys);
    // The three missile classes with sample keys.
    static MissileKeys SwarmRocket();
    static MissileKeys Bore();
    static MissileKeys SmartBullet();
};

} // namespace Tools
