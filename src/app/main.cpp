#include <iostream>

#include "app/App.h"

int main(int argc, char** argv) {
    std::string error;
    auto commandLine = CommandLine::Parse(argc, argv, error);
    if (!commandLine) {
        std::cerr << error << "\n" << CommandLine::Usage();
        return 2;
    }
    return App(*commandLine).Run();
}
