/*
 * Tests a table that loads fonts through a factory and hands out numbers from 1, with 0 for
 * failure. A fake factory and fake fonts write each creation, restore and deletion into a shared
 * log, and the tests compare that log with the names they asked for. The log must outlive the
 * table, because the fonts write to it as they are destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Data/FontTable.h"
#include "Engine/Core/Data/TableFont.h"
#include "Support/TempDir.h"
#include "../TableHostDouble.h"
#include "tools/KeyValueTableWriter.h"

namespace {

struct FontLog {
    std::vector<std::string> made;
    std::vector<std::string> restored;
    std::vector<std::string> deleted;
};

class FakeFont : public TableFont {
public:
    FakeFont(FontLog& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    ~FakeFont() override { m_log.deleted.push_back(m_name); }
    void RestoreDeviceView() override { m_log.restored.push_back(m_name); }

private:
    FontLog& m_log;
    std::string m_name;
};

class FakeFontFactory : public FontFactory {
public:
    explicit FakeFontFactory(FontLog& log) : m_log(log) {}
    TableFont* MakeFont(const char* name) override
    {
        // Stands in for a font that can't be made; such a name is not logged as made.
        if (std::string(name).find("broken") != std::string::npos)
            return nullptr;
        m_log.made.push_back(name);
        return new FakeFont(m_log, name);
    }

private:
    FontLog& m_log;
};

TEST(FontTable, EachNameIsLoadedOnce)
{
    FontLog log;
    FakeFontFactory factory(log);
    {
        FontTable fonts(factory);
        EXPECT_EQ(fonts.Load(nullptr), 0);
        EXPECT_EQ(fonts.Load(""), 0);
        // Slashes and letter case don't make a new font: the three spellings share number 1, and
        // the factory sees only the first, with backslashes.
        EXPECT_EQ(fonts.Load("Data/Fonts/Big.fnt"), 1);
        EXPECT_EQ(fonts.Load("Data\\Fonts\\Big.fnt"), 1);
        EXPECT_EQ(fonts.Load("DATA/fonts/big.FNT"), 1);
        EXPECT_EQ(fonts.Load("Data/Fonts/Small.fnt"), 2);
        EXPECT_EQ(fonts.Load("Data/Fonts/broken.fnt"), 0);
        EXPECT_EQ(fonts.Find("data\\fonts\\small.fnt"), 2);
        EXPECT_EQ(fonts.Find("Data/Fonts/Small.fnt"), 0);  // Find takes the stored form
        // The failed load took no place in the table.
        EXPECT_EQ(fonts.GetCount(), 2);
        EXPECT_EQ(fonts.GetFont(0), nullptr);
        EXPECT_NE(fonts.GetFont(2), nullptr);
        EXPECT_EQ(fonts.GetFont(3), nullptr);
        EXPECT_EQ(log.made, (std::vector<std::string>{"Data\\Fonts\\Big.fnt", "Data\\Fonts\\Small.fnt"}));

        fonts.InvalidateDeviceObjects();
        fonts.RestoreDeviceObjects();
        EXPECT_EQ(log.restored, log.made);
        EXPECT_TRUE(log.deleted.empty());
    }
    // Leaving the scope deletes the fonts, last loaded first.
    EXPECT_EQ(log.deleted, (std::vector<std::string>{"Data\\Fonts\\Small.fnt", "Data\\Fonts\\Big.fnt"}));
}

TEST(FontTable, ReadIndexLoadsEveryListedFont)
{
    TestSupport::TempDir dir;
    TableHostDouble host(dir.Path());
    // The index lists three names, but the last is the first in another spelling, so two fonts are
    // expected.
    Tools::NameListWriter()
        .Note("fonts")
        .Add("Data/Fonts/Big.fnt")
        .AddLine({"Data\\Fonts\\Small.fnt", "data\\fonts\\big.fnt"})
        .WriteFile(dir.Write("Data/Fonts/FontIndex.txt", ""));
    FontLog log;
    FakeFontFactory factory(log);
    FontTable fonts(factory);
    fonts.ReadIndex("$/Data/Fonts/FontIndex.txt");
    EXPECT_EQ(fonts.GetCount(), 2);
    EXPECT_EQ(log.made, (std::vector<std::string>{"Data\\Fonts\\Big.fnt", "Data\\Fonts\\Small.fnt"}));
    // A missing index leaves the loaded fonts in place.
    fonts.ReadIndex("$/Data/Fonts/Missing.txt");
    EXPECT_EQ(fonts.GetCount(), 2);
}

} // namespace
