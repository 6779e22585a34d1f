/*
 * Describes the configuration dialog in code and registers it under IDD_CONFIGURATION, so it has
 * to run before a dialog with that id is created. The control ids tie each entry to the code in
 * ConfigApplication that fills and reads it; texts that are never addressed share IDC_STATIC.
 */
#include "Config/ConfigResources.h"

#include "Platform/Dialog/DialogTypes.h"
#include "Platform/Win32/Resources.h"

void RegisterConfigResources()
{
    // Visibility is part of the shared styles, so a control stays hidden simply by leaving
    // WS_VISIBLE out.
    const DWORD label = WS_VISIBLE | SS_LEFT;
    const DWORD list = WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    Platform::DialogResource dialog;
    dialog.className = kConfigClassName;
    dialog.caption = "Kavan Configuration";
    dialog.width = 281;
    dialog.height = 159;
    dialog.style = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    dialog.fontFace = "MS Shell Dlg";
    dialog.fontSize = 8;
    // Only the adapter list has CBS_SORT. FillResolutions selects by order of insertion, so
    // sorting the resolution list would select the wrong entry.
    dialog.controls = {
        {WC_STATICA, "Direct3D Device:", IDC_STATIC, label, 14, 17, 54, 8},
        {WC_COMBOBOXA, "", IDC_ADAPTER_LIST, list | CBS_SORT, 87, 17, 170, 62},
        {WC_STATICA, "Resolution:", IDC_STATIC, label, 14, 44, 37, 8},
        {WC_COMBOBOXA, "", IDC_RESOLUTION_LIST, list, 87, 41, 170, 67},
        {WC_STATICA, "Anisotropic Filtering:", IDC_STATIC, label, 14, 71, 66, 8},
        {WC_COMBOBOXA, "", IDC_FILTER_LIST, list, 87, 68, 170, 55},
        {WC_STATICA, "Gamma:", IDC_STATIC, label, 14, 97, 27, 8},
        {WC_STATICA, "", IDC_GAMMA_VALUE, label, 45, 97, 30, 8},
        {TRACKBAR_CLASSA, "", IDC_GAMMA_TRACKBAR, WS_VISIBLE | TBS_AUTOTICKS | TBS_BOTH | WS_TABSTOP, 87, 86, 170, 22},
        {WC_STATICA, "0.5", IDC_STATIC, label, 90, 108, 12, 8},
        {WC_STATICA, "1.0", IDC_STATIC, label, 168, 108, 12, 8},
        {WC_STATICA, "1.5", IDC_STATIC, label, 243, 108, 12, 8},
        // The language pair is never shown or filled.
        {WC_STATICA, "Language:", IDC_LANGUAGE_LABEL, SS_LEFT, 14, 122, 35, 8},
        {WC_COMBOBOXA, "", IDC_LANGUAGE_LIST, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 87, 120, 170, 67},
        {WC_BUTTONA, "OK", IDOK, WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, 87, 139, 50, 14},
        {WC_BUTTONA, "Cancel", IDCANCEL, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 153, 139, 50, 14},
    };
    // The description is moved, so dialog must not be used after this call.
    Platform::RegisterDialogResource(IDD_CONFIGURATION, std::move(dialog));
}
