#pragma once
// A KavanGame on the headless backend over a small data folder: Game.txt
// with one level and the game's history files (some may be left out), the
// installer's language in the registry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/GameSettings.h"
#include "Engine/Core/Data/HistoryFile.h"
#include "Game/Shell/CreateGame.h"
#include "Game/Shell/KavanGame.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Win32/RegistryStore.h"
#include "Support/TempDir.h"
#include "tools/GameDescriptionWriter.h"
#include "tools/GameHistoryWriter.h"

class KavanGameData : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend = &Platform::UseHeadless();
        GameSettings::ResetCaches();
    }
    void TearDown() override
    {
        delete g_game;
        GameSettings::ResetCaches();
    }

    // Game.txt and every game history file but those named.
    void WriteData(const std::vector<std::string>& omit = {})
    {
        Tools::GameDescriptionWriter description;
        description.DataPath(dir.Path());
        description.Level("$/Levels/One.atr");
        dir.Write("Game.txt", description.Str());
        std::vector<Tools::GameHistoryFile> files;
        for (const Tools::GameHistoryFile& file : Tools::GameHistoryWriter::Files()) {
            bool skip = false;
            for (const std::string& name : omit)
                skip = skip || name == file.fileName;
            if (!skip)
                files.push_back(file);
        }
        dir.Write("Data/History/history.txt", Tools::GameHistoryWriter::List(files).Str());
        for (const Tools::GameHistoryFile& file : files)
            dir.Write("Data/History/" + file.fileName, Tools::GameHistoryWriter::Table(file).Str());
    }

    // A game made and started (Game::Init) on the folder; `language` is the
    // installer's registry value (none when null).
    KavanGame& Start(const char* language = nullptr)
    {
        if (language)
            backend->Registry().SetValue(HKEY_LOCAL_MACHINE, Platform::kKavanRegistryKey, "Language", language);
        else
            backend->Registry().RemoveValue(HKEY_LOCAL_MACHINE, Platform::kKavanRegistryKey, "Language");
        KavanGame& game = *static_cast<KavanGame*>(CreateGame(nullptr));
        game.SetInstallFolder(dir.Path().c_str());
        game.Init();
        return game;
    }

    HistoryFile& History(KavanGame& game, const char* fileName)
    {
        HistoryFile* file = game.FindHistoryFile(fileName);
        EXPECT_NE(file, nullptr) << fileName;
        return *file;
    }

    Platform::HeadlessBackend* backend = nullptr;
    TestSupport::TempDir dir;
};
