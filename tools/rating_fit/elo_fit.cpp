/*
 * Finds the Elo ratings that best explain a set of game results and puts an error on each fitted
 * one. fit_ratings numbers the players who are not held, then repeats Newton steps:
 * expected_points gives the expected share of a game, a lambda sums the derivatives over the
 * games, and invert turns the Hessian into a step. The derivatives are taken once more at the
 * final ratings, because the errors must belong to those. At least one held player is needed to
 * fix the scale: shifting the ratings together predicts the same results, which leaves the Hessian
 * singular.
 */
#include "rating_fit/elo_fit.h"

#include <algorithm>
#include <cmath>

namespace {

// d E / d diff = Slope * E * (1 - E).
const double Slope = std::log(10.0) / 400;
// A rating this far from the held ones is taken as having no maximum: the
// player won (or lost) every game against the rest.
constexpr double Unbounded = 4000;

using Matrix = std::vector<std::vector<double>>;

// The inverse of a symmetric positive definite matrix by Gauss-Jordan
// elimination; false when it is singular.
bool invert(Matrix a, Matrix& inverse) {
    const size_t n = a.size();
    inverse.assign(n, std::vector<double>(n, 0));
    for (size_t i = 0; i < n; i++)
        inverse[i][i] = 1;
    for (size_t col = 0; col < n; col++) {
        // Taking the largest entry of the column as pivot keeps the division below from magnifying
        // rounding errors.
        size_t pivot = col;
        for (size_t r = col + 1; r < n; r++)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
                pivot = r;
        // One game between equal players puts about 8e-6 on the diagonal, far above this limit. On
        // false the inverse is left half reduced and is not to be used.
        if (std::fabs(a[pivot][col]) < 1e-12)
            return false;
        std::swap(a[col], a[pivot]);
        std::swap(inverse[col], inverse[pivot]);
        // Copied first, because a[col][col] itself becomes 1 within the loop; f below is copied
        // for the same reason.
        const double d = a[col][col];
        for (size_t c = 0; c < n; c++) {
            a[col][c] /= d;
            inverse[col][c] /= d;
        }
        for (size_t r = 0; r < n; r++) {
            if (r == col || a[r][col] == 0)
                continue;
            const double f = a[r][col];
            for (size_t c = 0; c < n; c++) {
                a[r][c] -= f * a[col][c];
                inverse[r][c] -= f * inverse[col][c];
            }
        }
    }
    return true;
}

} // namespace

double expected_points(double diff) { return 1 / (1 + std::pow(10.0, -diff / 400)); }

RatingFit fit_ratings(const ResultSet& set, const std::map<std::string, double>& held) {
    const size_t n = set.names.size();
    RatingFit fit;
    fit.players.resize(n);
    double held_sum = 0;
    int held_count = 0;
    for (const auto& [name, rating] : held) {
        held_sum += rating;
        held_count++;
    }
    // Held ratings of 3000 and 3200 start the fitted players at 3100; the distance from here later
    // decides whether a rating ran away.
    const double start = held_count ? held_sum / held_count : 0;
    // free[i]: the index of player i among the fitted ones, or -1.
    std::vector<int> free(n, -1);
    int free_count = 0;
    for (size_t i = 0; i < n; i++) {
        PlayerRating& p = fit.players[i];
        const auto it = held.find(set.names[i]);
        p.held = it != held.end();
        p.rating = p.held ? it->second : start;
        if (!p.held)
            free[i] = free_count++;
    }
    for (const GameResult& g : set.games) {
        fit.players[size_t(g.white)].games++;
        fit.players[size_t(g.black)].games++;
        fit.players[size_t(g.white)].points += g.white_points;
        fit.players[size_t(g.black)].points += 1 - g.white_points;
    }
    const size_t m = size_t(free_count);
    if (m == 0)
        return fit;

    // The gradient and Hessian of the log likelihood over the fitted ratings;
    // with gradient_products, also J.
    auto derivatives = [&](std::vector<double>& gradient, Matrix& hessian, Matrix* gradient_products) {
        gradient.assign(m, 0);
        hessian.assign(m, std::vector<double>(m, 0));
        if (gradient_products)
            gradient_products->assign(m, std::vector<double>(m, 0));
        for (const GameResult& g : set.games) {
            const int a = free[size_t(g.white)], b = free[size_t(g.black)];
            const double e = expected_points(fit.players[size_t(g.white)].rating - fit.players[size_t(g.black)].rating);
            // d is the slope of the log likelihood in the rating difference, h its curvature with
            // the sign turned, which gives the matrix the positive sign invert needs. A win
            // between equals gives d = 0.00576 * 0.5 = 0.0029.
            const double d = Slope * (g.white_points - e), h = Slope * Slope * e * (1 - e);
            const int index[2] = {a, b};
            const double sign[2] = {1, -1};
            for (int i = 0; i < 2; i++) {
                if (index[i] < 0)
                    continue;
                gradient[size_t(index[i])] += sign[i] * d;
                for (int j = 0; j < 2; j++) {
                    if (index[j] < 0)
                        continue;
                    hessian[size_t(index[i])][size_t(index[j])] += sign[i] * sign[j] * h;
                    if (gradient_products)
                        (*gradient_products)[size_t(index[i])][size_t(index[j])] += sign[i] * sign[j] * d * d;
                }
            }
        }
    };

    std::vector<double> gradient;
    Matrix hessian, inverse;
    for (int iteration = 0; iteration < 500; iteration++) {
        derivatives(gradient, hessian, nullptr);
        // Singular when, for instance, a fitted player has no games or no chain of games leads to
        // a held one.
        if (!invert(hessian, inverse)) {
            fit.finite = false;
            break;
        }
        // Newton's step, at most 200 points a rating so that a player far
        // from the start does not overshoot where the curve is flat.
        double largest = 0;
        std::vector<double> step(m, 0);
        for (size_t i = 0; i < m; i++) {
            for (size_t j = 0; j < m; j++)
                step[i] += inverse[i][j] * gradient[j];
            largest = std::max(largest, std::fabs(step[i]));
        }
        // One factor for the whole step keeps its direction: with a largest change of 800, scale
        // is 0.25 and a change of 100 becomes 25.
        const double scale = largest > 200 ? 200 / largest : 1;
        for (size_t i = 0; i < n; i++)
            if (free[i] >= 0)
                fit.players[i].rating += scale * step[size_t(free[i])];
        if (largest < 1e-7)
            break;
    }
    Matrix products;
    // The loop took its last derivatives before its last step, so they are renewed here.
    derivatives(gradient, hessian, &products);
    double farthest = 0;
    for (size_t i = 0; i < n; i++)
        if (free[i] >= 0 && std::fabs(fit.players[i].rating - start) > farthest) {
            farthest = std::fabs(fit.players[i].rating - start);
            fit.unbounded = set.names[i];
        }
    if (!fit.finite || farthest > Unbounded || !invert(hessian, inverse)) {
        fit.finite = false;
        return fit;
    }
    // The name was a mere candidate up to here; a finite fit leaves it empty.
    fit.unbounded.clear();
    for (size_t i = 0; i < n; i++) {
        if (free[i] < 0)
            continue;
        const size_t k = size_t(free[i]);
        double variance = 0;
        for (size_t a = 0; a < m; a++)
            for (size_t b = 0; b < m; b++)
                variance += inverse[k][a] * products[a][b] * inverse[b][k];
        // Rounding can push a variance near zero below it, which sqrt would turn into NaN.
        fit.players[i].error = 1.959964 * std::sqrt(std::max(variance, 0.0));
    }
    return fit;
}
