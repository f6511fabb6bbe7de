/*
 * Holds the storage for both tables, zero until the evaluation fills them.
 */
#include "board/psq_tables.h"

int psq_mg[16][64];
int psq_eg[16][64];
