#pragma once
// The player's own property keys, read from its actor type and instance data:
// movement, climbing, riding, falling, swimming and drowning values, the
// pteranodon flight model, weapons and cameras, the ammunition limits and the
// auto-aim radius (99 table keys, stored as read: no scale, no degree
// conversion), and 33 sound keys whose values are sound references. Keys the
// player does not know go on to the game actor's reader.
#include <cstdint>

#include "App/Sound/SoundRef.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Text/String.h"

// The fields of the table, in its order. The type files set the movement
// values; until then they are 0.
struct PlayerProperties {
    int32_t playerType = 0; // 0 on foot, 1 raptor rider, 3 pteranodon flight
    float eyeHeight = 0.0f;
    float crouchEyeHeight = 0.0f;
    float maxRunSpeed = 0.0f;
    float maxStrafeSpeed = 0.0f;
    float maxCrouchRunSpeed = 0.0f;
    float maxCrouchStrafeSpeed = 0.0f;
    float jumpVelocity = 0.0f; // replaced by 11.8 at level start
    float turnSpeed = 0.0f;
    float ledgeShimmySpeed = 0.0f;
    float climbSpeed = 0.0f;
    float climbAccel = 0.0f;
    float climbDecel = 0.0f;
    float climbHorizViewAngle = 0.0f;
    float raptorEyeHeight = 0.0f;
    float raptorMaxRunSpeed = 0.0f;
    float raptorMaxStrafeSpeed = 0.0f;
    float raptorJumpVelocity = 0.0f;
    float raptorEyeZOffset = 0.0f;
    float raptorTurnLag = 0.0f;
    float fallDamageMinSpeed = 0.0f;
    float fallDamageMaxSpeed = 0.0f;
    float swimSpeed = 0.0f;
    float drownInitialTime = 0.0f;
    float drownInterval = 0.0f;
    float drownDamage = 0.0f;
    // Read and kept; the steracosaur riding states have no handlers.
    float steracosaur[8] = {};
    // The pteranodon flight: each field is named after its key (PT_...).
    float ptFrsdacc = 0.0f; // acceleration of the flight speed
    float ptFrsdmax = 0.0f; // top flight speed
    float ptFrsdmin = 0.0f; // lowest flight speed
    float ptFrsdstart = 0.0f; // flight speed at the start
    float ptFrhacc = 0.0f;
    float ptFrdacc = 0.0f; // kept, unused
    float ptFruacc = 0.0f;
    float ptFrhdmp = 0.0f;
    float ptFrvdmp = 0.0f;
    float ptFredhacc = 0.0f;
    float ptFredvacc = 0.0f;
    float ptFrgr = 0.0f; // kept, unused
    float ptFredgr = 0.0f; // kept, unused
    float ptLpwav = 0.0f;
    float ptFrfgupspd = 0.0f;
    float ptFrfgdnspd = 0.0f;
    float ptFrfgupamnt = 0.0f;
    float ptFrfgdnamnt = 0.0f;
    float ptFrfgupbln = 0.0f;
    float ptFrfgdnbln = 0.0f;
    float ptWeamgd = 0.0f; // gun delay, seconds
    float ptWeamsd = 0.0f; // missile delay, seconds
    // Flight cameras: cockpit, orbit, chase.
    float ptCam1ypb = 0.0f;
    float ptCam1zpb = 0.0f;
    float ptCam1fov = 0.0f; // kept, unused
    float ptCam3etb = 0.0f;
    float ptCam3el = 0.0f;
    float ptCam3lal = 0.0f;
    float ptCam3eac = 0.0f;
    float ptCam3lac = 0.0f;
    float ptCam3fov = 0.0f; // kept, unused
    float ptCam3croll = 0.0f; // kept, unused
    float ptCamlfov = 0.0f; // kept, unused
    float ptCamletb = 0.0f;
    float ptCamlcla = 0.0f;
    float ptCamlel = 0.0f;
    float ptCamllal = 0.0f;
    float ptCamlylaoff = 0.0f;
    float ptCamlyeyoff = 0.0f;
    float ptCamlylasw = 0.0f;
    float ptCamlyeysw = 0.0f;
    float ptCamlcroll = 0.0f;
    float ptCamlproll = 0.0f;
    int32_t ptCamlchlag = 0; // kept, unused
    // Collisions in flight: damage and stun times.
    float ptWodam = 0.0f;
    float ptAcdam = 0.0f;
    float ptWostn = 0.0f;
    float ptAcstn = 0.0f;
    float ptWeamsspd = 0.0f; // missile speed, read by the flight missiles
    float ptWeamgdmg = 0.0f; // kept, unused
    float ptWeamsdmg = 0.0f; // kept, unused
    String riderName; // PT_RiderName
    String riderPoint; // PT_RiderPoint
    // Ammunition limits: bow, tech bow, pistol, shotgun, minigun, launcher,
    // flamethrower, grenade, guided device, tech weapon, dark matter cube.
    int32_t maxAmmo[11] = {20, 20, 5, 3, 5, 4, 5, 10, 1, 4, 1};
    float easyAimRadius = 0.0f;

    // The 99 rows {key, type, field, extra}, ended by an empty row.
    static const PropertyTableRow kTable[];
    static constexpr int kTableRows = 99;
};

// The player's sound keys, in the order the reader tests them.
enum PlayerSound : int {
    kFootSnd,
    kJmpSnd,
    kJmpLndSnd,
    kFltLeftSnd,
    kFltRightSnd,
    kFltSpeedSnd,
    kTurnSnd,
    kSurfaceSwimSnd,
    kUnderwaterSwimSnd,
    kEnterWaterSnd,
    kExitWaterSnd,
    kWaterSurfaceGoodSnd,
    kWaterSurfaceBadSnd,
    kDrownSnd,
    kDrownDeathSnd,
    kFallingSnd,
    kClimbSnd,
    kWadeSnd,
    kPainLightSnd,
    kPainMediumSnd,
    kPainHeavySnd,
    kPainPoisonChokeSnd,
    kPainPoisonGroanSnd,
    kDeathShortSnd,
    kDeathLongSnd,
    kDeathSwarmBoredSnd,
    kJumpLandHeavySnd,
    kFallingSplatSnd,
    kFltLockOnSnd,
    kFltHitWorldSnd,
    kFltWaterSkimSnd,
    kFltNoMissileSnd,
    kFltMissileFireSnd,
    kPlayerSoundCount,
};

// The key of each sound, "FootSnd" to "FltMissileFireSnd".
extern const char* const kPlayerSoundKeys[kPlayerSoundCount];

// The player's part of the property chain: 1 when the current key is a table
// key (stored by its row) or a sound key whose value parses (into its
// reference); 0 for a sound value that does not parse; -1 for a key of
// neither, which the caller passes on.
int32_t ReadPlayerProperty(
    PropertyReader& reader, PlayerProperties& properties, SoundRef (&sounds)[kPlayerSoundCount]);
