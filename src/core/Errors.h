#pragma once
// The conversion failures that core reports to its callers as exceptions.
#include <stdexcept>
#include <string>

namespace tolvane {

// A number or date outside the range of the type it is converted to. what() is "Overflow".
class OverflowError : public std::runtime_error {
  public:
    OverflowError() : std::runtime_error("Overflow") {}
};

// A text that cannot be read as the value asked for (e.g. a date). what() is "Type mismatch".
class ConversionError : public std::runtime_error {
  public:
    ConversionError() : std::runtime_error("Type mismatch") {}
    explicit ConversionError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace tolvane
