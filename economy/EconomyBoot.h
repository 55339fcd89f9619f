#pragma once
// What the economy hands the boot at start: the coupons manager.
namespace DH {

void RegisterEconomyBoot();

}  // namespace DH
