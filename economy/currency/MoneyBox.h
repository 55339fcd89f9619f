#pragma once
// The money part of the not-enough-money box: how much of a currency a purchase lacks, the
// crystals that would cover missing coins, and the coin shop when they cannot. The box is the
// framework's (MessageBox); the economy registers this part with it at start.
#include "ui/dialogs/MessageBox.h"

namespace DH {

const MessageBox::MoneyPart& MoneyBoxPart();

}  // namespace DH
