// The card list of the usual card, made here once so that every list screen shares it.
#include "ui/lists/Cards.h"
#include "ui/lists/PlaneGenerator.h"

template class DH2::ScrollManager<DH2::DH2StandartPlane>;
template class DH2::PlaneGenerator<DH2::DH2StandartPlane>;
