// One run of a developer tool as its tests start it: the exit code, the
// output as lines and as one text, and the standard error.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/engine_process.h"
#include "harness/test_paths.h"

struct ToolRun {
    std::optional<int> exit_code; // none when it did not end in time
    std::vector<std::string> lines;
    std::string output; // the lines again, each with its line feed, for failure messages
    std::string errors; // its standard error
};

// Runs the tool built next to the engine, reading its output until it ends
// or timeout_ms pass.
inline ToolRun run_tool(const std::string& name, const std::vector<std::string>& args, int timeout_ms = 60000) {
    EngineProcess tool(args, tool_path(name));
    ToolRun run;
    run.lines = tool.read_all_lines(timeout_ms);
    for (const auto& line : run.lines)
        run.output += line + "\n";
    run.exit_code = tool.wait_exit(10000);
    run.errors = tool.read_stderr();
    return run;
}
