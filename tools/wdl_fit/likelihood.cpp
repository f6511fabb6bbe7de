/*
 * Weighs a set of coefficients against counted results and climbs to the set that makes those
 * results most likely. log_likelihood sums over the cells and, when asked, works out the gradient
 * by formula; maximise differences that gradient into a matrix of curvature, has solve turn it
 * into a step, and keeps the step only if log_likelihood rises. They share one layout of theta: a
 * from index 0, b from 4, the a of zero scores from DrawScoreA. Start maximise from coefficients
 * that give a > 0 and b > 1 in every cell, as the gradient is otherwise only partly summed.
 */
#include "wdl_fit/likelihood.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

double poly(const double* c, double x) { return ((c[3] * x + c[2]) * x + c[1]) * x + c[0]; }

// Each branch takes exp of a number no greater than 0, so it cannot overflow: z = -1000 gives 0,
// not infinity over infinity.
double sigmoid(double z) { return z >= 0 ? 1 / (1 + std::exp(-z)) : std::exp(z) / (1 + std::exp(z)); }
// Stays finite where the log of sigmoid would be log(0): z = -1000 gives -1000.
double log_sigmoid(double z) { return z >= 0 ? -std::log1p(std::exp(-z)) : z - std::log1p(std::exp(z)); }

// Solves h x = g by elimination with partial pivoting; false when singular.
bool solve(double h[Parameters][Parameters], double* g, double* x, int n) {
    double m[Parameters][Parameters + 1];
    for (int i = 0; i < n; i++) {
        for (int j = 0; j < n; j++)
            m[i][j] = h[i][j];
        m[i][n] = g[i];
    }
    for (int col = 0; col < n; col++) {
        int pivot = col;
        for (int r = col + 1; r < n; r++)
            if (std::fabs(m[r][col]) > std::fabs(m[pivot][col]))
                pivot = r;
        if (std::fabs(m[pivot][col]) < 1e-300)
            return false;
        std::swap(m[col], m[pivot]);
        // Clearing the column above the pivot as well as below leaves a diagonal matrix, so no
        // back substitution is needed.
        for (int r = 0; r < n; r++) {
            if (r == col)
                continue;
            const double f = m[r][col] / m[col][col];
            for (int j = col; j <= n; j++)
                m[r][j] -= f * m[col][j];
        }
    }
    for (int i = 0; i < n; i++)
        x[i] = m[i][n] / m[i][i];
    return true;
}

} // namespace

double log_likelihood(const std::vector<Cell>& cells, const double* theta, double* gradient) {
    double sum = 0;
    if (gradient)
        std::fill(gradient, gradient + Parameters, 0.0);
    for (const Cell& c : cells) {
        // Only a has a separate set for a score of exactly 0; b is shared by all cells.
        const int a_at = c.cp == 0 ? DrawScoreA : 0;
        const double a = poly(theta + a_at, c.x), b = poly(theta + 4, c.x);
        if (a <= 0 || b <= 1)
            return -INFINITY;
        // With a = 200, b = 50 and cp = 100, zw is -2 and zl is -6: win 0.119, loss 0.002, draw
        // 0.878.
        const double zw = (c.cp - a) / b, zl = (-c.cp - a) / b;
        const double pw = sigmoid(zw), pl = sigmoid(zl);
        // The draw share as a difference of two small numbers, not 1 less two large ones.
        const double u = std::fabs(c.cp);
        // At cp = 2200 with a = 200 and b = 50 this keeps about 4e-18, where 1 - pw - pl would
        // round to 0.
        const double pd = sigmoid((a - u) / b) - sigmoid((-u - a) / b);
        const double n[3] = {c.count[0], c.count[1], c.count[2]};
        sum += (n[2] ? n[2] * log_sigmoid(zw) : 0) + (n[0] ? n[0] * log_sigmoid(zl) : 0) +
               (n[1] ? n[1] * std::log(std::max(pd, 1e-300)) : 0);
        if (!gradient)
            continue;
        // d/da and d/db of each probability, then the chain to the coefficients.
        const double sw = pw * sigmoid(-zw), sl = pl * sigmoid(-zl);
        const double dpw_a = -sw / b, dpl_a = -sl / b;
        const double dpw_b = -sw * zw / b, dpl_b = -sl * zl / b;
        // d log p = dp / p, with dp / p for the win written as (1 - pw) times the slope.
        const double pd_safe = std::max(pd, 1e-300);
        // Draws enter with a minus because pd = 1 - pw - pl, so its slope is minus the sum of the
        // other two.
        const double ga = n[2] * (-sigmoid(-zw) / b) + n[0] * (-sigmoid(-zl) / b) - n[1] * (dpw_a + dpl_a) / pd_safe;
        const double gb =
            n[2] * (-sigmoid(-zw) * zw / b) + n[0] * (-sigmoid(-zl) * zl / b) - n[1] * (dpw_b + dpl_b) / pd_safe;
        double power = 1;
        for (int k = 0; k < 4; k++, power *= c.x) {
            gradient[a_at + k] += ga * power;
            gradient[4 + k] += gb * power;
        }
    }
    return sum;
}

void maximise(const std::vector<Cell>& cells, double* theta, int degree, int zero_degree) {
    std::vector<int> free;
    for (int k = 0; k <= degree; k++) {
        free.push_back(k);
        free.push_back(4 + k);
        // A zero_degree above degree has no further effect, as the loop ends at degree.
        if (k <= zero_degree)
            free.push_back(DrawScoreA + k);
    }
    const int n = int(free.size());
    double best = log_likelihood(cells, theta);
    double damping = 1e-3;
    for (int iteration = 0; iteration < 500 && damping < 1e12; iteration++) {
        double g[Parameters], h[Parameters][Parameters], gp[Parameters], gm[Parameters];
        log_likelihood(cells, theta, g);
        for (int j = 0; j < n; j++) {
            const double step = 1e-5 * std::max(1.0, std::fabs(theta[free[j]]));
            double t[Parameters];
            std::copy(theta, theta + Parameters, t);
            t[free[j]] = theta[free[j]] + step;
            log_likelihood(cells, t, gp);
            t[free[j]] = theta[free[j]] - step;
            log_likelihood(cells, t, gm);
            // The minus makes h the negated Hessian, positive definite near a maximum, so solving
            // h x = g steps uphill.
            for (int i = 0; i < n; i++)
                h[i][j] = -(gp[free[i]] - gm[free[i]]) / (2 * step);
        }
        for (int i = 0; i < n; i++)
            for (int j = 0; j < i; j++)
                h[i][j] = h[j][i] = (h[i][j] + h[j][i]) / 2;
        double gf[Parameters];
        for (int i = 0; i < n; i++)
            gf[i] = g[free[i]];
        for (;;) {
            double damped[Parameters][Parameters], delta[Parameters];
            // Damping scales with each diagonal entry, so coefficients of very different size are
            // held back alike; the floor still damps a flat direction.
            for (int i = 0; i < n; i++)
                for (int j = 0; j < n; j++)
                    damped[i][j] = h[i][j] + (i == j ? damping * std::max(std::fabs(h[i][i]), 1e-12) : 0);
            double t[Parameters];
            std::copy(theta, theta + Parameters, t);
            const bool solved = solve(damped, gf, delta, n);
            for (int i = 0; solved && i < n; i++)
                t[free[i]] += delta[i];
            // A failed solve counts as minus infinity, like a step out of range, and is rejected
            // below.
            const double v = solved ? log_likelihood(cells, t) : -INFINITY;
            if (v > best) {
                // Relative test: at a best of -50000, a gain under 5e-6 ends the climb.
                const bool converged = v - best < 1e-10 * std::fabs(best);
                best = v;
                std::copy(t, t + Parameters, theta);
                damping = std::max(damping / 3, 1e-9);
                if (converged)
                    return;
                break;
            }
            // The retry reuses the same gradient and Hessian, since theta has not moved; only the
            // step gets shorter.
            damping *= 4;
            if (damping >= 1e12)
                return;
        }
    }
}
