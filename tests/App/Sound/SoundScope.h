#pragma once
// A test world's game with its sound system started, for tests that listen
// to what actors play: static samples written by the tools' writers into an
// archive mounted on the game's file system (as the game mounts its sound
// archives), each one a sound id. An actor's sound list keeps an entry per
// sound it played, which Heard reads back. The sound manager goes with the
// scope, whichever of the two goes first.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "App/Sound/ActorSoundList.h"
#include "App/Sound/SoundManager.h"
#include "App/Sound/SoundRef.h"
#include "App/Sound/SoundSystem.h"
#include "Engine/Core/Files/FileSystem.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Game.h"
#include "Support/TempDir.h"
#include "tools/SampleFileWriter.h"
#include "tools/SoundBankWriter.h"
#include "tools/TreeFileBuilder.h"
#include "tools/WaveFileWriter.h"

namespace SoundTest {

class SoundScope {
public:
    SoundScope() = default;
    ~SoundScope() { SoundManager::Shutdown(); }
    SoundScope(const SoundScope&) = delete;
    SoundScope& operator=(const SoundScope&) = delete;

    // A static sample of a short tone.
    SoundRef Add()
    {
        const int32_t id = m_bank.Add(0);
        char name[32];
        std::snprintf(name, sizeof name, "d:\\%07d.wav", 100 + id);
        const std::vector<int16_t> tone = Tools::WaveFileWriter::Tone(440, 22050, 2205, 8000);
        m_members[name] = Tools::WaveFileWriter(1, 22050, 16).Samples16(tone).Build();
        Tools::SampleFileWriter sample(0);
        sample.WaveNumber(100 + id).DataSize(uint32_t(m_members[name].size()));
        std::snprintf(name, sizeof name, "d:\\%07d.mdf", id);
        m_members[name] = sample.Build();
        SoundRef reference;
        reference.soundId = int16_t(id);
        return reference;
    }

    // Writes the bank and the archive, mounts it and starts the game's system.
    void Start(Game* game)
    {
        FileSystem* on = game->GetFileSystem();
        const std::string bank = m_dir.Write("data/sound/sound.ad6", m_bank.Build());
        Tools::TreeFileBuilder archive;
        for (const auto& [name, bytes] : m_members)
            archive.Add(name, bytes);
        ASSERT_TRUE(on->Mount(m_dir.Write("data/sound/sound0.tre", archive.Build()).c_str(), 0));
        ASSERT_NE(game->GetSoundSystem(), nullptr);
        ASSERT_EQ(game->GetSoundSystem()->Start(bank.c_str()), 0);
    }

    // The sound ids of the actor's list, in the order first played.
    static std::vector<int32_t> Heard(const Actor* actor)
    {
        std::vector<int32_t> ids;
        for (size_t i = 0; actor && actor->sounds && i < actor->sounds->Count(); ++i)
            ids.push_back(actor->sounds->EntryAt(i).reference.soundId);
        return ids;
    }

private:
    TestSupport::TempDir m_dir;
    Tools::SoundBankWriter m_bank;
    std::map<std::string, std::vector<uint8_t>> m_members;
};

} // namespace SoundTest
