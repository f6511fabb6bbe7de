/*
 * Checks the line reader and its poll on a pipe that takes the place of standard input. Each test
 * writes raw bytes at one end, then asks whether input is waiting, reads lines and checks for the
 * end of input. The fixture points the reader at the pipe and back at descriptor 0 afterwards,
 * since that choice outlives a single test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "support/input.h"

namespace {

// A pipe standing in for standard input.
struct PipeInput : ::testing::Test {
    void SetUp() override {
        ASSERT_EQ(::pipe(fds), 0);
        set_input_descriptor(fds[0]);
    }
    void TearDown() override {
        // A test may have closed the writing end already; -1 marks that, so the descriptor is not
        // closed twice.
        if (fds[1] >= 0)
            ::close(fds[1]);
        ::close(fds[0]);
        set_input_descriptor(0);
    }
    void write_text(const std::string& text) {
        ASSERT_EQ(::write(fds[1], text.data(), text.size()), ssize_t(text.size()));
    }
    void close_writer() {
        ::close(fds[1]);
        fds[1] = -1;
    }
    int fds[2] = {-1, -1};
};

TEST_F(PipeInput, WaitingOnlyOnceAWholeLineHasArrived) {
    EXPECT_EQ(input_waiting(), 0);
    write_text("sto");
    EXPECT_EQ(input_waiting(), 0) << "half a line must not make the poll block on a read";
    write_text("p\n");
    EXPECT_NE(input_waiting(), 0);
    std::string line;
    ASSERT_TRUE(read_input_line(line));
    EXPECT_EQ(line, "stop");
    EXPECT_EQ(input_waiting(), 0);
}

TEST_F(PipeInput, LinesBufferedTogetherAreAllSeenByThePollAndTheReader) {
    write_text("isready\r\nstop\n");
    std::string line;
    ASSERT_NE(input_waiting(), 0);
    ASSERT_TRUE(read_input_line(line));
    // The carriage return before the line feed is not part of the line.
    EXPECT_EQ(line, "isready");
    // The second line already sits in the buffer: the poll must report it
    // although the descriptor itself holds nothing more.
    EXPECT_NE(input_waiting(), 0);
    ASSERT_TRUE(read_input_line(line));
    EXPECT_EQ(line, "stop");
}

TEST_F(PipeInput, EndOfInputIsReportedAsWaitingAndEndsReading) {
    write_text("go depth 1");
    EXPECT_FALSE(input_ended());
    close_writer();
    EXPECT_NE(input_waiting(), 0);
    EXPECT_FALSE(input_ended()) << "a line is still to be read";
    std::string line;
    ASSERT_TRUE(read_input_line(line));
    EXPECT_EQ(line, "go depth 1") << "a last line without a line feed still counts";
    // At the end of input the poll still reports waiting, so a caller that polls first goes on to
    // read and learns of the end.
    EXPECT_NE(input_waiting(), 0);
    EXPECT_TRUE(input_ended());
    EXPECT_FALSE(read_input_line(line));
}

} // namespace
