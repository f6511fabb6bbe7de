#include "selfplay/info_check.h"

#include <cstdlib>

#include "board/rules.h"
#include "selfplay/game_rules.h"

namespace {

bool is_int(const std::string& w) {
    size_t i = (w.size() > 1 && w[0] == '-') ? 1 : 0;
    if (i == w.size())
        return false;
    for (; i < w.size(); i++)
        if (w[i] < '0' || w[i] > '9')
            return false;
    return true;
}

// The first of the words from `i` on that does not continue a legal line
// from b; empty when they all do.
std::string illegal_in_line(Board b, const std::vector<std::string>& words, size_t i) {
    for (; i < words.size(); i++) {
        const Move m = legal_move(b, words[i]);
        if (m == MoveNone)
            return words[i];
        play(b, m);
    }
    return "";
}

} // namespace

std::string info_line_fault(const Board& searched, const std::vector<std::string>& w) {
    static const char* number_words[] = {"depth",    "seldepth", "time",   "nodes",  "multipv", "currmovenumber",
                                         "hashfull", "nps",      "tbhits", "sbhits", "cpuload"};
    for (size_t i = 1; i < w.size(); i++) {
        const std::string& k = w[i];
        bool number_word = false;
        for (const char* n : number_words)
            number_word |= k == n;
        if (number_word) {
            if (i + 1 >= w.size() || !is_int(w[++i]))
                return "no number after " + k;
        } else if (k == "score") {
            if (i + 2 >= w.size() || (w[i + 1] != "cp" && w[i + 1] != "mate") || !is_int(w[i + 2]))
                return "bad score";
            i += 2;
            if (i + 1 < w.size() && (w[i + 1] == "lowerbound" || w[i + 1] == "upperbound"))
                i++;
        } else if (k == "wdl") {
            // Per mille of wins, draws and losses, which make up the whole.
            int sum = 0;
            for (int j = 1; j <= 3; j++) {
                if (i + j >= w.size() || !is_int(w[i + j]) || w[i + j][0] == '-')
                    return "bad wdl";
                sum += std::atoi(w[i + j].c_str());
            }
            if (sum != 1000)
                return "wdl not summing to 1000";
            i += 3;
        } else if (k == "currmove") {
            if (i + 1 >= w.size() || legal_move(searched, w[++i]) == MoveNone)
                return "currmove not legal";
        } else if (k == "pv" || k == "refutation") {
            // The rest of the line is the move list.
            if (i + 1 >= w.size())
                return "empty " + k;
            const std::string bad = illegal_in_line(searched, w, i + 1);
            return bad.empty() ? "" : k + " move " + bad + " not legal";
        } else if (k == "currline") {
            // An optional thread number, then the moves to the end of the line.
            size_t first = i + 1;
            if (first < w.size() && is_int(w[first]))
                first++;
            const std::string bad = illegal_in_line(searched, w, first);
            return bad.empty() ? "" : "currline move " + bad + " not legal";
        } else if (k == "string")
            return "";
        else
            return "unknown info word " + k;
    }
    return "";
}

std::string pv_draw_fault(const Board& searched, const GameRecord& game, const std::vector<std::string>& w) {
    size_t i = 1;
    while (i < w.size() && w[i] != "pv")
        i++;
    Board b = searched;
    GameRecord line = game;
    // A root that is drawn already (a ponder search on the predicted reply
    // can start there) still needs a move: only what follows it counts.
    const size_t first = i + 1;
    for (i++; i < w.size(); i++) {
        if (i > first && fifty_moves_played(line.fifty_move_clock))
            return "PV continues past a fifty-move draw at " + w[i];
        if (i > first && threefold_repetition(b))
            return "PV continues past a repetition draw at " + w[i];
        const Move m = legal_move(b, w[i]);
        if (m == MoveNone)
            return ""; // info_line_fault reports it
        play(b, m);
        line.add(m, b);
    }
    return "";
}
