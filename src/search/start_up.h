// The search's stage of start-up, after the evaluation's.
#pragma once

// The move selector's stage table, the transposition table at hash_mb (so
// that one exists before the first search resizes it from the option) and
// thread 0's evaluation caches, whose failure ends the process. False when
// the table cannot be had: without it nothing can search.
bool start_search(int hash_mb);
