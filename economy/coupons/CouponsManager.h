#pragma once
// Coupons: kept across scenes once made.
#include "platform/persistent_service.h"

namespace DH {

class CouponsManager : public PersistentService<CouponsManager> {};

}  // namespace DH
