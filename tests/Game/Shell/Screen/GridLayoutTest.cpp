// The grid layout widget: its cells' places and sizes, rows and columns that
// come and go, and widgets placed into cells.
#include <gtest/gtest.h>

#include "Engine/Core/Containers/PtrVector.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Screen/GridLayout.h"
#include "ScreenTestSupport.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

class GridLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { level = rig.PushLevel(); }
    ScreenTest::Rig rig;
    Level* level = nullptr;
};

struct Cell {
    float x, y, width, height;
};

void ExpectCell(const GridLayout& grid, int32_t row, int32_t column, Cell expected)
{
    const Widget* cell = grid.GetCell(row, column);
    ASSERT_NE(cell, nullptr) << row << "," << column;
    EXPECT_FLOAT_EQ(cell->positionX, expected.x) << row << "," << column;
    EXPECT_FLOAT_EQ(cell->positionY, expected.y) << row << "," << column;
    EXPECT_FLOAT_EQ(cell->relativeWidth, expected.width) << row << "," << column;
    EXPECT_FLOAT_EQ(cell->relativeHeight, expected.height) << row << "," << column;
    EXPECT_EQ(cell->anchorX, 0.0f);
    EXPECT_EQ(cell->anchorY, 0.0f);
}

} // namespace

TEST_F(GridLayoutTest, CellsShareTheGridOrTakeTheirSizes)
{
    auto* grid = new GridLayout(2, 2);
    Level::AddAndInitialiseActor(level, grid, nullptr);
    ExpectCell(*grid, 0, 0, {0.0f, 0.0f, 0.5f, 0.5f});
    ExpectCell(*grid, 0, 1, {0.5f, 0.0f, 0.5f, 0.5f});
    ExpectCell(*grid, 1, 0, {0.0f, 0.5f, 0.5f, 0.5f});
    ExpectCell(*grid, 1, 1, {0.5f, 0.5f, 0.5f, 0.5f});
    EXPECT_EQ(grid->GetCell(0, 0)->GetParentWidget(), grid);
    EXPECT_EQ(grid->GetCell(0, 0)->GetLevel(), level);

    // Column widths: the first cell of a row at c / C, later ones at the running sum.
    grid->SetColumnCount(4);
    const float widths[4] = {0.1f, 0.4f, 0.25f, 0.25f};
    for (int c = 0; c < 4; ++c)
        grid->columnSizes[size_t(c)].size = widths[c];
    grid->rowSizes[0].size = 0.2f;
    grid->dirty = 1;
    grid->Update(0.0f);
    EXPECT_EQ(grid->dirty, 0);
    ExpectCell(*grid, 0, 0, {0.0f, 0.0f, 0.1f, 0.2f});
    ExpectCell(*grid, 0, 1, {0.1f, 0.0f, 0.4f, 0.2f});
    ExpectCell(*grid, 0, 2, {0.5f, 0.0f, 0.25f, 0.2f});
    ExpectCell(*grid, 0, 3, {0.75f, 0.0f, 0.25f, 0.2f});
    ExpectCell(*grid, 1, 0, {0.0f, 0.2f, 0.1f, 0.5f});
}

TEST_F(GridLayoutTest, CellsHoldTheirWidgetsAndGoWithTheirColumns)
{
    auto* grid = new GridLayout(1, 4);
    Level::AddAndInitialiseActor(level, grid, nullptr);
    Widget* placed[4];
    for (int c = 0; c < 4; ++c) {
        placed[c] = new Widget(0u, "x");
        grid->SetCell(0, c, placed[c]);
    }
    EXPECT_EQ(placed[3]->GetParentWidget(), grid->GetCell(0, 3));
    EXPECT_EQ(placed[3]->GetLevel(), level);
    // Outside the grid nothing happens.
    Widget outside(0u, "");
    grid->SetCell(1, 0, &outside);
    grid->SetCell(0, 4, &outside);
    grid->SetCell(-1, 0, &outside);
    EXPECT_EQ(outside.parent, nullptr);
    // A widget into a full cell replaces the one there.
    Widget* replacing = new Widget(0u, "y");
    grid->GetCell(0, 0)->SetText("cell");
    grid->SetCell(0, 0, replacing);
    EXPECT_EQ(grid->GetCell(0, 0)->firstChild, replacing);
    EXPECT_EQ(grid->GetCell(0, 0)->childCount, 1u);
    EXPECT_TRUE(grid->GetCell(0, 0)->text.IsEmpty());

    // From 4 to 2 columns: the cells of columns 3 and 4 go with their widgets.
    auto count = [&] {
        int32_t n = 0;
        level->ForEachActor([&](Actor*) { ++n; });
        return n;
    };
    const int32_t before = count();
    grid->SetColumnCount(2);
    EXPECT_EQ(grid->GetColumnCount(), 2);
    EXPECT_EQ(grid->GetCell(0, 2), nullptr);
    EXPECT_EQ(count(), before - 4);
    EXPECT_EQ(level->FindActorByName("x"), nullptr);

    // A row of more widgets than columns takes as many as there are columns.
    PtrVector<Widget> row;
    Widget* three[3] = {new Widget(0u, "a"), new Widget(0u, "b"), new Widget(0u, "c")};
    for (Widget* w : three)
        row.PushBack(w);
    grid->AddRow(row);
    EXPECT_EQ(grid->GetRowCount(), 2);
    EXPECT_EQ(three[1]->GetParentWidget(), grid->GetCell(1, 1));
    EXPECT_EQ(three[2]->parent, nullptr) << "left to its maker";
    delete three[2];
    grid->SetRowCount(1);
    EXPECT_EQ(grid->GetRowCount(), 1);
}

// Unsized rows and columns take an equal share at r / R (c / C) while the
// running sum is still 0; once a size was given they start at the sum, which
// only sized ones grow.
TEST_F(GridLayoutTest, UnsizedCellsAfterSizedOnesStartAtTheRunningSum)
{
    auto* grid = new GridLayout(3, 3);
    Level::AddAndInitialiseActor(level, grid, nullptr);
    const float columns[3] = {0.0f, 0.2f, 0.0f};
    const float rows[3] = {0.0f, 0.3f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        grid->columnSizes[size_t(i)].size = columns[i];
        grid->rowSizes[size_t(i)].size = rows[i];
    }
    grid->Relayout();
    const float third = 1.0f / 3.0f;
    const float x[3] = {0.0f, third, 0.2f}, w[3] = {third, 0.2f, third};
    const float y[3] = {0.0f, third, 0.3f}, h[3] = {third, 0.3f, third};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            ExpectCell(*grid, r, c, {x[c], y[r], w[c], h[r]});
}
