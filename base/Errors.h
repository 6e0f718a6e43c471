#pragma once
#include <stdexcept>

namespace tessa {

// A failure the user can act on (bad input, a file that cannot be read, a value out of range):
// its message is shown exactly as raised. Faults in the program itself are std::logic_error.
class GenerationError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A seed whose world cannot be completed is engine/BadSeed.h, a GenerationError carrying what failed.

} // namespace tessa
