#pragma once
// An error raised by window code or a control, with the number and source that the error
// message shows. Any other exception that escapes a handler is reported by its what().
#include <stdexcept>
#include <string>

namespace tolvane::ui {

class RuntimeError : public std::runtime_error {
  public:
    RuntimeError(int number, const std::string& description, std::string source = {})
        : std::runtime_error(description), number_(number), source_(std::move(source)) {}
    int number() const { return number_; }
    const std::string& source() const { return source_; }

  private:
    int number_;
    std::string source_;
};

}  // namespace tolvane::ui
