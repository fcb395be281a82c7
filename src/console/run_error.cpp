#include "console/run_error.h"

namespace qv {

namespace {
struct Message {
  std::uint16_t number;
  std::string_view text;
};
// Only the errors this program can raise; every other number is "Unprintable error".
constexpr Message kMessageTable[] = {
    {kIllegalFunctionCall, "Illegal function call"},
    {kOverflowError, "Overflow"},
    {kDivisionByZero, "Division by zero"},
    {kUnprintableError, "Unprintable error"},
};
}  // namespace

std::string_view MessageText(std::uint16_t number) {
  for (const Message& m : kMessageTable) {
    if (m.number == number) return m.text;
  }
  return "Unprintable error";
}

const char* RunError::what() const noexcept {
  return isBreak_ ? kBreakText.data() : MessageText(number_).data();
}

void RaiseRunError(std::uint16_t number) {
  throw RunError(number);
}

}  // namespace qv
