#pragma once
// The stores as the model's storage (model/Storage.h): the countdown record through
// clsCountdownDb, the window-position record through clsFormDb, the template file through
// ModJoinsSkins::SplitTemplateFile.
namespace orv {

// Installs the stores' implementations of the model's storage interfaces. Programs call it once
// at start, beside installing the platform services; calling it again changes nothing.
void InstallStores();
// Removes them again: the model's record operations then fail with RunTimeError 91.
void UninstallStores();

}  // namespace orv
