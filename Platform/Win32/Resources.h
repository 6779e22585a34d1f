#pragma once
// The program's resources (what a Windows program keeps in its .rc file):
// accelerator tables and dialog templates by number. The program registers
// them at start-up; LoadAcceleratorsA and CreateDialogParamA find them here.
#include <string>
#include <vector>

#include "Platform/Dialog/DialogTemplate.h"
#include "Platform/Win32/Win32Types.h"

namespace Platform {

struct DialogResource {
    std::string className; // the window class the dialog is made of
    std::string caption;
    int width = 0; // dialog units, as every size of the template
    int height = 0;
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    std::string fontFace = "MS Shell Dlg";
    int fontSize = 8;
    std::vector<DialogControlTemplate> controls{};
};

void RegisterAcceleratorResource(int id, std::vector<ACCEL> entries);
const std::vector<ACCEL>* FindAcceleratorResource(int id);

void RegisterDialogResource(int id, DialogResource dialog);
const DialogResource* FindDialogResource(int id);

} // namespace Platform
