// The refusal of one part of an object built by the package (a pathway, its
// $resolved list) that is not as the package builds it. Its what() is the
// message of an entry that reads the part alone; part() says what is wrong in
// words the check of the whole pathway puts in its own message.
#ifndef VOREL_DAMAGED_PART_H
#define VOREL_DAMAGED_PART_H

#include <string>
#include <utility>

#include "input_error.h"

namespace vorel {

class damaged_part : public vorel_input_error {
 public:
  damaged_part(std::string part, std::string message)
      : vorel_input_error(std::move(message)), part_(std::move(part)) {}
  const std::string& part() const noexcept { return part_; }

 private:
  std::string part_;
};

}  // namespace vorel

#endif
