/*
 * Defines the two globals through which search code shares its state.
 */
#include "search/search_state.h"

SearchState search_state;
SearchParams search_params;
