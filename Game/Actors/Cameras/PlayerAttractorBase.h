#pragma once
// What every player camera attractor holds: its player, weakly (the
// attractor stands still once the player is gone), taken at set-up as the
// level's player 0, and the start of a frame for the views fed with a weight.
// The steps they feed the camera with are PlayerAttractorFeed's.
//
// Not a class of the game's own: it shares the attractor base's class
// record, so there is no cast to it.
#include "Shared/World/Core/Actor/ActorRef.h"
#include "Shared/World/Simulation/Cameras/CameraAttractorBase.h"

class Player;

class PlayerAttractorBase : public CameraAttractorBase {
public:
    void SetPlayer(Player* player);
    Player* GetPlayer() const;

protected:
    // The attractor base's constructor with the attractor's name.
    explicit PlayerAttractorBase(const char* name);

    // The level's player 0, taken when it is a Player; null (and the player
    // kept) otherwise.
    Player* TakeLevelPlayer();
    // The start of a weighted view's frame: nothing while a cinema runs;
    // else the attractor base's update, then the player when the weight
    // (written to `weight`) is above 0. Null: the frame feeds nothing.
    Player* StartWeightedFrame(float dt, float& weight);

private:
    ActorRef m_player;
};
