#include "app/CommandLine.h"
#include "app/Program.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // A write past the file-size limit fails with an error the store and the import report;
    // the signal it also raises would end the game.
    std::signal(SIGXFSZ, SIG_IGN);
    CommandLine options = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!options.error.empty()) {
        std::fprintf(stderr, "kestrova: %s\n", options.error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(CommandLine::helpText().c_str(), stdout);
        return 0;
    }
#ifdef __EMSCRIPTEN__
    // The browser runs the frames after main has returned: the program stays with the page.
    auto* program = new Program(std::move(options));
    return program->run();
#else
    Program program(std::move(options));
    return program.run();
#endif
}
