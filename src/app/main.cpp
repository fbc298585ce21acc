/*
 * Parses the command line, answers help and version requests itself and leaves the rest to App,
 * whose result becomes the exit code; unusable arguments end with 2.
 */
#include <iostream>

#include "app/App.h"

int main(int argc, char** argv) {
    std::string error;
    auto commandLine = CommandLine::Parse(argc, argv, error);
    if (!commandLine) {
        std::cerr << "pathwalls: " << error << "\n" << CommandLine::Usage();
        return 2;
    }
    if (commandLine->help) {
        std::cout << CommandLine::Usage();
        return 0;
    }
    if (commandLine->version) {
        std::cout << CommandLine::Version();
        return 0;
    }
    return App(*commandLine).Run();
}
