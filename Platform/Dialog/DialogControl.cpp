/*
 * Works out a control's traits from its kind and style.
 */
#include "Platform/Dialog/DialogControl.h"

#include "Platform/Dialog/DialogTypes.h"

namespace Platform {

bool DialogControl::IsDefaultButton() const
{
    // The low four bits are one number, the button type, so they are compared whole, not tested as
    // flags.
    return kind == ControlKind::Button && (style & 0xF) == BS_DEFPUSHBUTTON;
}

bool DialogControl::IsSorted() const
{
    return kind == ControlKind::DropDownList && (style & CBS_SORT) != 0;
}

std::string DialogControl::WindowText() const
{
    if (kind != ControlKind::DropDownList)
        return text;
    return selection >= 0 && size_t(selection) < items.size() ? items[size_t(selection)] : std::string();
}

} // namespace Platform
