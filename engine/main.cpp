// ocroscript's main: the run, and its one line on failure.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "command_line.h"

int main(int argc, char** argv) {
    std::string error;
    if (!ocroscript::Run(argc, argv, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
