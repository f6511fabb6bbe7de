#include "search/report/wdl.h"

#include <algorithm>
#include <cmath>

#include "board/rules.h"
#include "search/search_types.h"

namespace {

double polynomial(const double (&c)[4], double m) { return ((c[3] * m + c[2]) * m + c[1]) * m + c[0]; }

// One curve for both results: the win rate at cp is the loss rate at -cp,
// computed by the same expression, so a score and its negation get mirrored
// triples.
int per_mille(double x, double a, double b) { return int(std::lround(1000.0 / (1.0 + std::exp(-(x - a) / b)))); }

} // namespace

int wdl_material(const Board& b) {
    int m = 0;
    for (Color c : {White, Black})
        m += b.piece_count[c][Pawn] + 3 * (b.piece_count[c][Knight] + b.piece_count[c][Bishop]) +
             5 * b.piece_count[c][Rook] + 9 * b.piece_count[c][Queen];
    return m;
}

double wdl_score(double cp, double score_scale) { return score_scale * std::asinh(cp / score_scale); }

WinDrawLoss model_wdl(double cp, int material) {
    const WdlModel& model = wdl_model;
    const double m = std::clamp(material, model.material_low, model.material_high) / model.material_scale;
    const double a = polynomial(cp == 0 ? model.a_zero : model.a, m);
    const double b = polynomial(model.b, m);
    // asinh is odd, so the score and its negation stay mirrored.
    const double s = wdl_score(cp, model.score_scale);
    int win = per_mille(s, a, b);
    int loss = per_mille(-s, a, b);
    // Each is rounded on its own; should the two pass 1000, the larger gives way.
    if (win + loss > 1000) {
        if (win > loss)
            win = 1000 - loss;
        else
            loss = 1000 - win;
    }
    return {win, 1000 - win - loss, loss};
}

// Results known rather than estimated: a mate the search found or a win or
// loss the tablebases prove, or a board on which neither side can mate (by
// the search's own draw test).
bool certain_wdl(Value v, const Board& b, WinDrawLoss& w) {
    if (is_decisive_score(v))
        w = v > 0 ? WinDrawLoss{1000, 0, 0} : WinDrawLoss{0, 0, 1000};
    else if (lacks_mating_material(b))
        w = {0, 1000, 0};
    else
        return false;
    return true;
}

WinDrawLoss score_wdl(Value v, const Board& b) {
    WinDrawLoss w;
    if (certain_wdl(v, b, w))
        return w;
    return model_wdl(centipawns(v), wdl_material(b));
}

std::string wdl_text(const WinDrawLoss& w) {
    return "wdl " + std::to_string(w.win) + " " + std::to_string(w.draw) + " " + std::to_string(w.loss);
}
