/*
 * Turns the command line into options and hands them to the runner, whose result becomes the exit
 * code; a parse error exits with 2 before help is considered.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Runner.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "turnstack: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(app::CommandLineHelp("turnstack").c_str(), stdout);
        return 0;
    }
    app::Runner runner(parsed.options);
    return runner.Run();
}
