// Provisional constants, until the fit replaces them.
#include "search/wdl.h"

const WdlModel wdl_model = {
    {100, 0, 0, 0},
    {80, 0, 0, 0},
    17,
    78,
    58.0,
};
