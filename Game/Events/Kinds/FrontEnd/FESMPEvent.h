#pragma once
// "FE:SMP": a local multiplayer match set up from the menu's history values
// ("Multiplayer.hst", "MultiAdvancedOptions.hst", "MultiArsenal.hst",
// "MultiPlayerJoin.hst") and started: the mode is made and installed as the
// game's rules, every joined pad's profile goes to the local session and the
// mode starts its level from "MultiPlayerLevel.txm". Nothing without a
// target; without that text table the mode stays installed and no level
// changes.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class HistoryFile;
class MultiplayerMode;

class FESMPEvent : public Event {
public:
    static constexpr const char* kLevelTable = "$\\Data\\Text\\MultiPlayerLevel.txm";
    static constexpr const char* kModelTable = "$\\Data\\Text\\MultiPlayerModel.txm";
    static constexpr const char* kActorTable = "$\\Data\\Text\\MultiPlayerActor.txm";
    static constexpr const char* kFallbackPlayer = "$\\Data\\Actors\\Multiplayer\\Players\\QuelorPlayer\\QuelorPlayer.atr";
    // Both masks with the full arsenal.
    static constexpr uint32_t kFullArsenal = 0x1afd;

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;

    // The weapon masks of "MultiArsenal.hst" (items 1-11, and 18-28 over
    // 0x1 for the excluded one); null reads as all items 0.
    static uint32_t ArsenalMask(HistoryFile* arsenal);
    static uint32_t ExcludedArsenalMask(HistoryFile* arsenal);
    // The mode's options, flags and masks from the advanced options and
    // the arsenal (null files read as all items 0).
    static void ApplyOptions(MultiplayerMode* mode, HistoryFile* advanced, HistoryFile* arsenal);
    // Pad n (1 to 4) of "MultiPlayerJoin.hst" to the local session.
    static void AddLocalPlayer(int32_t n, HistoryFile* join, bool flying);
};
