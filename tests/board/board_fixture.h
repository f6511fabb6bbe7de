// The fixture of the board tests; the shared set-up is in harness/board_setup.h.
#pragma once

#include "harness/board_setup.h"

class BoardTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_board_tables(); }
};
