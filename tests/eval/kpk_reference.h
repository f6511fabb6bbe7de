// The KPK bitbase as the engine first built it: one retrograde pass after
// another over the working code of every position, in index order. Kept as
// the reference that the engine's faster generation must match bit for bit.
#pragma once

#include "eval/kpk.h"

// Fills bitbase (KpkBitbaseBytes bytes) and totals; needs the attack tables.
void reference_kpk_bitbase(uint8_t* bitbase, KpkTotals& totals);
