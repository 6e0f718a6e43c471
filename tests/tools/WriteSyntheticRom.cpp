// Writes the test suites' synthetic game image to a file, for the web page's tests.
#include <iostream>
#include <string_view>

#include "support/SyntheticRom.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || (argc == 3 && std::string_view(argv[2]) != "--no-header")) {
        std::cerr << "usage: write-synthetic-rom FILE [--no-header]\n";
        return 2;
    }
    tessa::saveBin(argv[1], tessa::testing::makeSyntheticRom(argc == 2));
    return 0;
}
