#pragma once
// The configurator's resources, as its resource script declares them:
// dialog 129 and its control ids.

constexpr int IDD_CONFIGURATION = 129;
constexpr int IDC_ADAPTER_LIST = 1000;
constexpr int IDC_RESOLUTION_LIST = 1001;
constexpr int IDC_FILTER_LIST = 1002;
constexpr int IDC_GAMMA_TRACKBAR = 1005;
constexpr int IDC_LANGUAGE_LIST = 1006;
constexpr int IDC_LANGUAGE_LABEL = 1007;
// The gamma the trackbar stands at, beside the "Gamma:" label.
constexpr int IDC_GAMMA_VALUE = 1008;

// The window class the dialog is made of.
inline constexpr const char* kConfigClassName = "KavanConfig";

// Makes the resources known to the platform layer (once, at start-up).
void RegisterConfigResources();
