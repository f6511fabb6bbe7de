#include "wdl_fit/fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "search/report/wdl.h"
#include "wdl_fit/likelihood.h"

namespace {

// The material the model's polynomials are indexed by is held to this range,
// then divided by the scale. The lower end is the one of MaterialLows whose
// fit is the likeliest on the fitting half of the games (fit prints them).
constexpr int MaterialLow = 6, MaterialHigh = 78;
constexpr int MaterialLows[] = {0, 6, 12, 17};
constexpr double MaterialScale = 58;

// The model's variable for a sample in each of the forms compared.
enum Form { ByMaterial, ByPly, Constant };
const char* form_names[] = {"material", "ply", "constant"};

struct Variable {
    Form form;
    int low, high;
    double scale;
    double score_scale = 0; // of the score transform (wdl_score); 0 for the plain score
    int zero_degree = DrawScoreDegree;
    double of(const Sample& s) const {
        const int v = form == ByMaterial ? s.material : form == ByPly ? s.ply : 0;
        return std::clamp(v, low, high) / scale;
    }
};

std::vector<Cell> cells_of(const GameSet& set, const Variable& var, bool held_out) {
    std::map<std::pair<double, int>, Cell> cells;
    for (const Sample& s : set.samples) {
        if (s.certain || s.held_out != held_out)
            continue;
        const double x = var.of(s);
        Cell& c = cells[{x, s.cp}];
        c.x = x;
        c.cp = var.score_scale > 0 ? wdl_score(s.cp, var.score_scale) : s.cp;
        c.count[s.result]++;
    }
    std::vector<Cell> out;
    for (const auto& [key, c] : cells)
        out.push_back(c);
    return out;
}

double positions_of(const std::vector<Cell>& cells) {
    double n = 0;
    for (const Cell& c : cells)
        n += c.count[0] + c.count[1] + c.count[2];
    return n;
}

struct Fitted {
    double theta[Parameters] = {100, 0, 0, 0, 80, 0, 0, 0, 200, 0, 0, 0};
    double fit_ll = 0, held_out_ll = 0; // per position
};

Fitted fit_form(const GameSet& set, const Variable& var, int degree) {
    const std::vector<Cell> fit_cells = cells_of(set, var, false), check_cells = cells_of(set, var, true);
    Fitted f;
    // Each degree starts from the best of the one below.
    for (int d = 0; d <= degree; d++)
        maximise(fit_cells, f.theta, d, std::min(d, var.zero_degree));
    f.fit_ll = log_likelihood(fit_cells, f.theta) / positions_of(fit_cells);
    f.held_out_ll = check_cells.empty() ? NAN : log_likelihood(check_cells, f.theta) / positions_of(check_cells);
    return f;
}

// The score transform's scale that makes the fitting half likeliest (the
// polynomials fitted anew for each): the best of a grid from 100 to 3200 cp,
// then narrowed down between its neighbours by golden sections.
double fit_score_scale(const GameSet& set, Variable var, int degree) {
    auto likelihood = [&](double log_scale) {
        var.score_scale = std::exp(log_scale);
        return fit_form(set, var, degree).fit_ll;
    };
    const double low = std::log(100.0), step = std::log(2.0) / 2;
    double best_at = low, best = -INFINITY;
    for (int i = 0; i <= 10; i++) {
        const double v = likelihood(low + i * step);
        if (v > best) {
            best = v;
            best_at = low + i * step;
        }
    }
    double a = best_at - step, b = best_at + step;
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    double c = b - ratio * (b - a), d = a + ratio * (b - a);
    double fc = likelihood(c), fd = likelihood(d);
    for (int i = 0; i < 8; i++) {
        if (fc > fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - ratio * (b - a);
            fc = likelihood(c);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + ratio * (b - a);
            fd = likelihood(d);
        }
    }
    return std::round(std::exp((a + b) / 2));
}

// The two log likelihoods of a fit, as fit prints them; "-" for no held-out games.
std::string likelihoods(const Fitted& f) {
    char text[40];
    if (std::isnan(f.held_out_ll))
        std::snprintf(text, sizeof text, "%14.5f %14s", f.fit_ll, "-");
    else
        std::snprintf(text, sizeof text, "%14.5f %14.5f", f.fit_ll, f.held_out_ll);
    return text;
}

} // namespace

int fit_model(const std::vector<std::string>& files, const std::string& command, const Halves& halves) {
    GameSet set;
    if (!read_games(files, halves, set))
        return 1;
    std::fprintf(stderr, "%d games (%d held out, %d skipped), %zu scored positions\n", set.games, set.held_out_games,
                 set.skipped, set.samples.size());
    int positions = 0, held_out_positions = 0;
    for (const Sample& s : set.samples) {
        positions += !s.held_out && !s.certain;
        held_out_positions += s.held_out && !s.certain;
    }
    if (positions == 0 || (held_out_positions == 0 && !halves.all)) {
        std::fprintf(stderr, "the games of both halves need scored positions\n");
        return 1;
    }
    // The candidates: the curves' parameters as polynomials in the material
    // or in the plies played, or constant, all on the transformed score of
    // the material form's best scale; then that form on the plain score and
    // with other ends of the material range.
    Variable material{ByMaterial, MaterialLow, MaterialHigh, MaterialScale};
    material.score_scale = fit_score_scale(set, material, 3);
    std::fprintf(stderr, "score transform: %.0f asinh(cp / %.0f)\n", material.score_scale, material.score_scale);
    const Variable forms[] = {
        material, {ByPly, 0, 240, 64, material.score_scale}, {Constant, 0, 0, 1, material.score_scale}};
    std::fprintf(stderr, "%-9s %6s %14s %14s   (log likelihood per position)\n", "form", "degree", "fitted games",
                 "held-out games");
    for (const Variable& v : forms)
        for (int degree : {1, 2, 3}) {
            if (v.form == Constant && degree > 1)
                continue;
            const Fitted f = fit_form(set, v, v.form == Constant ? 0 : degree);
            std::fprintf(stderr, "%-9s %6d %s\n", form_names[v.form], v.form == Constant ? 0 : degree,
                         likelihoods(f).c_str());
        }
    const Fitted plain = fit_form(set, {ByMaterial, MaterialLow, MaterialHigh, MaterialScale}, 3);
    std::fprintf(stderr, "material, degree 3, plain score: %s\n", likelihoods(plain).c_str());
    for (int zero_degree = 0; zero_degree <= 3; zero_degree++) {
        Variable v = material;
        v.zero_degree = zero_degree;
        const Fitted f = fit_form(set, v, 3);
        std::fprintf(stderr, "material, a of a score of 0 of degree %d: %s\n", zero_degree, likelihoods(f).c_str());
    }
    for (int low : MaterialLows) {
        const Fitted f = fit_form(set, {ByMaterial, low, MaterialHigh, MaterialScale, material.score_scale}, 3);
        std::fprintf(stderr, "material held to %d..%d: %s\n", low, MaterialHigh, likelihoods(f).c_str());
    }
    const Fitted f = fit_form(set, material, 3);
    if (!std::isfinite(f.fit_ll)) {
        std::fprintf(stderr, "the fit found no parameters that leave room for every result\n");
        return 1;
    }
    std::printf("// The win/draw/loss model's constants (see wdl.h), written by tools/wdl_fit:\n//\n");
    std::printf("//     %s > src/search/report/wdl_model.cpp\n//\n", command.c_str());
    std::printf("// fitted by maximum likelihood to the %d scored positions (certain results aside) of\n", positions);
    std::printf("// %d games of the engine against itself at %s", set.games - set.held_out_games,
                time_controls_text(set).c_str());
    if (halves.all)
        std::printf(", all of them.\n");
    else
        std::printf(
            ", those of every other\n// opening; \"wdl_fit calibrate\" checks it on the %d games of the others.\n",
            set.held_out_games);
    std::printf("// The README (wdl_fit) says how the openings and games are made.\n");
    std::printf("#include \"search/wdl.h\"\n\n");
    std::printf("const WdlModel wdl_model = {\n");
    std::printf("    {%.6f, %.6f, %.6f, %.6f},\n", f.theta[0], f.theta[1], f.theta[2], f.theta[3]);
    std::printf("    {%.6f, %.6f, %.6f, %.6f},\n", f.theta[4], f.theta[5], f.theta[6], f.theta[7]);
    std::printf("    {%.6f, %.6f, %.6f, %.6f},\n", f.theta[8], f.theta[9], f.theta[10], f.theta[11]);
    std::printf("    %d,\n    %d,\n    %.1f,\n    %.1f,\n};\n", material.low, material.high, material.scale,
                material.score_scale);
    return 0;
}
