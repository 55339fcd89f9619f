#pragma once
// Coupons: kept across scenes once made.
#include "core/boot/PersistentService.h"

namespace DH {

class CouponsManager : public PersistentService<CouponsManager> {};

}  // namespace DH
