#pragma once
// What the sync hands the boot and the outside services at start: its manager, the one-time
// migration of the stored sync id, and the device id of the support chat.
namespace DH {

void RegisterSyncBoot();

}  // namespace DH
