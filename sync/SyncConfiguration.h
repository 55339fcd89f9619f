#pragma once
// What the sync hands the configuration's loader at start: the download of the configuration file
// through the web layer and the apply step of the sync switch.
namespace DH {

void RegisterSyncConfiguration();

}  // namespace DH
