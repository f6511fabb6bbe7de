// The board's stage of start-up: the tables every Board and move needs.
#pragma once

// The fixed seed, the line and attack tables (the line tables first:
// between_set, built with the attack tables, reads them) and the signature
// keys, the first numbers drawn, so that they are the same on every run.
// The engine, the tools and the tests start with this, once.
void start_board();
