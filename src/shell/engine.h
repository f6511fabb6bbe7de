// Process start-up and shutdown in their fixed order.
#pragma once

// Builds every global table, in the order the later steps rely on.
void initialise_engine();
// Draws a clock-dependent number of random values so that every later draw
// differs from run to run; runs last in start-up.
void discard_start_randomness();
// "quit" and end of input: closes the book, stops the workers, frees caches.
[[noreturn]] void shutdown_engine(int exit_code);
