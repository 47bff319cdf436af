// The compiled layer's refusal of input it cannot read soundly: a hand-built
// or edited object, a matrix whose dim does not fit its values. An entry
// raises it as a condition of class c("vorel_input_error", "error",
// "condition"), the class the R side gives its own input errors, with what()
// as its message (boundary.h).
#ifndef VOREL_INPUT_ERROR_H
#define VOREL_INPUT_ERROR_H

#include <exception>
#include <string>
#include <utility>

namespace vorel {

// Named as its R class.
class vorel_input_error : public std::exception {
 public:
  explicit vorel_input_error(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

}  // namespace vorel

#endif
