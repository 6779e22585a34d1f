/*
 * Keeps a table of cell pointers beside the column and row sizes and turns those sizes into cell
 * places as fractions of the grid. Changing a count adds null slots or deletes cells, then calls
 * Relayout, which makes a widget for each null slot and places the cells. Update does the same for
 * callers that edit the sizes and set dirty. There must be a size record for each row, because
 * Relayout reads both by the same index.
 */
#include "Game/Shell/Screen/GridLayout.h"

#include <new>

#include "Shared/World/Core/Game/Level.h"

// The rows come first and are still empty, as there are no columns yet; SetColumnCount then widens
// each one, and its Relayout makes the cells.
GridLayout::GridLayout(int32_t rowCount, int32_t columnCount) : Widget(0u, "")
{
    SetRowCount(rowCount);
    SetColumnCount(columnCount);
    dirty = 1;
    Relayout();
}

GridLayout::~GridLayout()
{
    // Frees only the arrays of pointers; the cells are children of the grid and are not deleted
    // here.
    for (size_t r = 0; r < rows.Count(); ++r)
        delete rows[r];
    rows.Erase(0, rows.Count());
}

Widget* GridLayout::GetCell(int32_t row, int32_t column) const
{
    // Null means outside the grid or a slot whose cell has not been made, so callers must test the
    // result.
    if (row < 0 || size_t(row) >= rows.Count() || column < 0 || size_t(column) >= rows[size_t(row)]->Count())
        return nullptr;
    return (*rows[size_t(row)])[size_t(column)];
}

void GridLayout::SetRowCount(int32_t count)
{
    if (count < 0)
        count = 0;
    if (size_t(count) == rows.Count())
        return;
    while (rows.Count() > size_t(count)) {
        // The cells of a row that goes leave the level with what is inside them.
        Row* row = rows[rows.Count() - 1];
        for (size_t c = 0; c < row->Count(); ++c)
            if (Widget* cell = (*row)[c]) {
                // Detached while still alive, so the grid's child list is not left with a deleted
                // cell.
                RemoveChild(cell);
                delete cell;
            }
        delete row;
        rows.Erase(rows.Count() - 1, 1);
    }
    while (rows.Count() < size_t(count)) {
        Row* row = new (std::nothrow) Row;
        if (!row)
            break;
        for (size_t c = 0; c < columnSizes.Count(); ++c)
            row->PushBack(nullptr);
        rows.PushBack(row);
    }
    // Sized by the rows that exist, not by count, since the loop above stops early when memory
    // runs out.
    rowSizes.Resize(rows.Count(), GridSize{});
    Relayout();
}

void GridLayout::SetColumnCount(int32_t count)
{
    if (count < 0)
        count = 0;
    if (size_t(count) == columnSizes.Count())
        return;
    for (size_t r = 0; r < rows.Count(); ++r) {
        Row& row = *rows[r];
        // Going from 4 columns to 2 deletes cells 2 and 3 of each row here; their slots are erased
        // afterwards, so that Relayout never meets a deleted cell.
        for (size_t c = size_t(count); c < row.Count(); ++c)
            if (Widget* cell = row[c]) {
                // Out of the level and the grid; its contents go with it.
                RemoveChild(cell);
                delete cell;
            }
        if (row.Count() > size_t(count))
            row.Erase(size_t(count), row.Count() - size_t(count));
        while (row.Count() < size_t(count))
            row.PushBack(nullptr);
    }
    columnSizes.Resize(size_t(count), GridSize{});
    Relayout();
}

void GridLayout::AddRow(const PtrVector<Widget>& widgets)
{
    Row* row = new (std::nothrow) Row;
    if (!row)
        return;
    for (size_t c = 0; c < columnSizes.Count(); ++c)
        row->PushBack(nullptr);
    rows.PushBack(row);
    rowSizes.PushBack(GridSize{});
    // Must come before SetCell, which ignores a slot without a cell; the new row holds only nulls
    // until now.
    Relayout();
    const int32_t at = int32_t(rows.Count()) - 1;
    // Widgets beyond the last column are not taken, and stay with the caller.
    for (size_t i = 0; i < widgets.Count() && i < columnSizes.Count(); ++i)
        SetCell(at, int32_t(i), widgets[i]);
}

void GridLayout::SetCell(int32_t row, int32_t column, Widget* widget)
{
    Widget* cell = GetCell(row, column);
    if (!cell)
        return;
    cell->SetText("");
    // The old content is deleted, not just detached, so no one may hold on to it. A null widget
    // simply leaves the cell empty.
    if (Actor* first = cell->firstChild) {
        cell->RemoveChild(first);
        delete first;
    }
    if (widget)
        cell->AddChild(widget);
}

// Sizes 0.5, 0.25, 0.25 put the columns at 0, 0.5 and 0.75; four columns of size 0 sit at 0, 0.25,
// 0.5 and 0.75, each 0.25 wide. Rows work the same way.
void GridLayout::Relayout()
{
    const size_t columns = columnSizes.Count(), rowCount = rows.Count();
    float yAccumulator = 0.0f;
    for (size_t r = 0; r < rowCount; ++r) {
        const float h = rowSizes[r].size;
        float xAccumulator = 0.0f;
        Row& row = *rows[r];
        for (size_t c = 0; c < row.Count(); ++c) {
            Widget* cell = row[c];
            if (!cell) {
                cell = new (std::nothrow) Widget(0u, "");
                // The slot stays null, so a later Relayout tries again.
                if (!cell)
                    continue;
                row[c] = cell;
                AddChild(cell);
            }
            cell->positionX = xAccumulator > 0.0f ? xAccumulator : float(c) / float(columns);
            cell->anchorX = 0.0f;
            cell->positionY = yAccumulator > 0.0f ? yAccumulator : float(r) / float(rowCount);
            cell->anchorY = 0.0f;
            const float w = c < columns ? columnSizes[c].size : 0.0f;
            if (w > 0.0f) {
                cell->relativeWidth = w;
                xAccumulator += w;
            } else {
                cell->relativeWidth = 1.0f / float(columns);
            }
            cell->relativeHeight = h > 0.0f ? h : 1.0f / float(rowCount);
        }
        yAccumulator += h;
    }
    dirty = 0;
}

void GridLayout::Update(float dt)
{
    // Done first, so the base update already works on the new layout.
    if (dirty)
        Relayout();
    Widget::Update(dt);
}
