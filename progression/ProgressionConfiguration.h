#pragma once
// What progression hands the configuration's loader at start: the loaders of the trophy tables and
// the apply steps of its configuration values.
namespace DH {

void RegisterProgressionConfiguration();

}  // namespace DH
