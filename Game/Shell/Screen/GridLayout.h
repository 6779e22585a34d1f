#pragma once
// A widget that arranges rows x columns of cell widgets inside itself, with
// optional column widths and row heights as fractions of the grid (0: an
// equal share). Each cell is a plain widget the grid makes; a widget placed
// into a cell becomes the cell's child and is laid out inside it. The
// multiplayer scoreboards are grids.
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Containers/Vector.h"
#include "Game/Shell/Screen/Widget.h"

class GridLayout : public Widget {
public:
    struct GridSize {
        float size = 0.0f;  // a fraction of the grid; 0: an equal share
    };
    using Row = PtrVector<Widget>;

    GridLayout(int32_t rows, int32_t columns);
    ~GridLayout() override;

    void Update(float dt) override;

    // Rows that stay keep their cells, the cells of rows that go leave the
    // level with what is inside them; new rows are empty until Relayout
    // makes them.
    void SetRowCount(int32_t count);
    // Cells of the columns that go are taken from the level and destroyed
    // with what is inside them.
    void SetColumnCount(int32_t count);
    // A new row; the widgets go into its cells in order, at most one a column.
    void AddRow(const PtrVector<Widget>& widgets);
    // The cell's text empties, its first child leaves the level and the
    // widget goes under the cell. Outside the grid nothing happens.
    void SetCell(int32_t row, int32_t column, Widget* widget);
    // Makes missing cells and places every cell.
    void Relayout();

    int32_t GetRowCount() const { return int32_t(rows.Count()); }
    int32_t GetColumnCount() const { return int32_t(columnSizes.Count()); }
    Widget* GetCell(int32_t row, int32_t column) const;

    // Cells by row; the column and row records callers size before setting dirty.
    PtrVector<Row> rows;
    Vector<GridSize> columnSizes;
    Vector<GridSize> rowSizes;
    int32_t dirty = 0;
};
