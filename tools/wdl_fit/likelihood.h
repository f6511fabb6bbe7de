// The model's likelihood on the games and its maximisation: the win, draw
// and loss shares of a score as two logistic curves, whose offset a and
// slope b are polynomials in a variable of the position, such as its
// material.
#pragma once

#include <vector>

// Positions of one score at one value of the model's variable, counted by
// result (loss, draw, win for the side to move).
struct Cell {
    double x;
    double cp;
    double count[3];
};

// a0..a3, b0..b3, and z0..z3: the a of a score of 0, which is most often the
// search's verdict of a draw (a repetition, the fifty-move rule, an endgame
// the evaluation knows as drawn) and is drawn far more often than a score
// near 0. Its polynomial is of the degree whose fit does best on the
// held-out games (fit prints them); the cubic bends away at full material,
// where scores of 0 are few.
constexpr int Parameters = 12;
constexpr int DrawScoreA = 8;
constexpr int DrawScoreDegree = 2;

// The log likelihood of the cells, and its gradient when asked; minus
// infinity where the parameters leave no room for a draw or no slope.
double log_likelihood(const std::vector<Cell>& cells, const double* theta, double* gradient = nullptr);

// Maximises the log likelihood over the first `degree + 1` coefficients of
// a and of b (the others stay as they are): damped Newton steps
// (Levenberg-Marquardt) on a Hessian taken from the gradient by central
// differences, the damping eased after a gain and raised after a loss.
void maximise(const std::vector<Cell>& cells, double* theta, int degree, int zero_degree);
