#pragma once
#include <stdexcept>

namespace tessa {

// A failure the user can act on (bad input, a file that cannot be read, a value out of range):
// its message is shown exactly as raised. Faults in the program itself are std::logic_error.
class GenerationError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The seed's world could not be laid out or filled: another seed will do. Kept apart so that a
// batch can tell it from every other failure without reading the message.
class BadSeed : public GenerationError {
  public:
    using GenerationError::GenerationError;
};

} // namespace tessa
