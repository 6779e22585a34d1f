#include "Platform/Dialog/DialogWindow.h"

namespace Platform {

DialogControl* DialogWindow::Find(int id) const
{
    for (const auto& control : controls)
        if (control->id == id)
            return control.get();
    return nullptr;
}

} // namespace Platform
