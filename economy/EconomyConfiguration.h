#pragma once
// What the economy hands the configuration's loader at start: the loaders of its content tables
// and the apply steps of its configuration sections.
namespace DH {

void RegisterEconomyConfiguration();

}  // namespace DH
