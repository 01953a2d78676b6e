// MyException: the program's own error, carrying one message text.
//
// what() is exactly the message. Thrown where a job reports a failure to its
// top-level handler (for example a skeleton import without a required field);
// never thrown across a thread, a Qt slot or the engine boundary.
#pragma once

#include <stdexcept>
#include <string>

#include "formats/result.h"

namespace tarvix {

class MyException : public std::runtime_error {
public:
    explicit MyException(const std::string& message) : std::runtime_error(message) {}
    // The error's message alone, as the user sees it.
    explicit MyException(const Error& error) : std::runtime_error(error.message) {}

    std::string message() const { return what(); }
};

}  // namespace tarvix
