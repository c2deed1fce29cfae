#include "app/CommandLine.h"
#include "app/Program.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    CommandLine options = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!options.error.empty()) {
        std::fprintf(stderr, "kestrova: %s\n", options.error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(CommandLine::helpText().c_str(), stdout);
        return 0;
    }
    Program program(std::move(options));
    return program.run();
}
