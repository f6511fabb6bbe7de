// The weaker player: which of the searched moves a level plays, and how long
// it takes over it. The search itself is the engine's own, held to the
// level's node budget; a level then chooses among its best candidates by
// their scores blurred with noise, drawn from a generator of its own that a
// seed makes repeatable.
#pragma once

#include <cstdint>

#include "search/root_list.h"
#include "search/strength/level.h"

// What the options ask for: "UCI_LimitStrength", "UCI_Elo" and "Strength Seed".
struct StrengthSettings {
    bool limited = false; // "UCI_LimitStrength"
    int elo = 0;          // "UCI_Elo"
    uint32_t seed = 0;    // "Strength Seed": 0 draws a seed from the clock
};

// The level the settings ask for; inactive when the strength is not limited.
StrengthLevel level_for_settings(const StrengthSettings& settings);

// Restarts the level's generator from seed; 0 draws one from the clock.
void seed_level_choice(uint32_t seed);
// At the start of a search at a level: a seed other than the last one
// applied restarts the generator from it (seed 0: from the clock, once), so
// that a game goes on drawing where the last move left off.
void prepare_level_choice(uint32_t seed);

// The index in list of the move the level plays: among the first
// level.candidates moves with a score, the one whose score plus noise is the
// highest. Draws level.candidates numbers whatever the list holds, so that
// the sequence of draws depends only on the searches asked for.
int choose_candidate(const RootList& list, const StrengthLevel& level);

// How long a timed move takes at a level, in ms from the search's start: a
// share, drawn at random, of time_target, a quarter of it for an obvious
// move (one number drawn either way).
int level_think_time(int time_target, bool obvious);
