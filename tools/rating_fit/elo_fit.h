// Ratings by maximum likelihood: every game scores the expected share of
// the logistic Elo curve, with some players held at given ratings.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "rating_fit/results.h"

struct PlayerRating {
    double rating = 0;
    double error = 0;  // half the 95 % interval; 0 for a held player
    bool held = false; // given, not fitted
    int games = 0;
    double points = 0;
};

struct RatingFit {
    std::vector<PlayerRating> players; // in the order of ResultSet::names
    bool finite = true;                // false when some rating has no finite maximum
    std::string unbounded;             // then the fitted player farthest from the held ones
};

// The expected points of a player rated diff above the opponent.
double expected_points(double diff);

// Fits every player not in held, the others staying at their given rating.
// Damped Newton steps on the log likelihood sum(s ln E + (1 - s) ln(1 - E)),
// s the points of a game and E its expected points. The errors come from
// the sandwich covariance H^-1 J H^-1 (H the Hessian, J the sum of the
// games' gradient products), which takes the draws as they were played
// rather than as the binomial model would have them.
RatingFit fit_ratings(const ResultSet& set, const std::map<std::string, double>& held);
