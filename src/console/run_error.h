#pragma once
// Run-time errors and the break: thrown where they happen, caught once at the top of the
// program, which writes the report, runs the exit pause and restores the display.

#include <cstdint>
#include <exception>
#include <string_view>

namespace qv {

enum ErrorNumber : std::uint16_t {
  kIllegalFunctionCall = 5,
  kOverflowError = 6,
  kDivisionByZero = 11,
  kUnprintableError = 255,
};

// The message of an error number; numbers without a text give "Unprintable error".
std::string_view MessageText(std::uint16_t number);

// Fixed pieces of the report and the exit pause.
inline constexpr std::string_view kModuleName = "ZORVANT ";  // exactly 8 characters
inline constexpr std::string_view kHitAnyKey = "Hit any key to return to system";
inline constexpr std::string_view kBreakText = "*Break*";

class RunError : public std::exception {
 public:
  explicit RunError(std::uint16_t number) : number_(number) {}
  static RunError Break() {
    RunError e(0);
    e.isBreak_ = true;
    return e;
  }
  std::uint16_t Number() const { return number_; }
  bool IsBreak() const { return isBreak_; }
  const char* what() const noexcept override;

 private:
  std::uint16_t number_;
  bool isBreak_ = false;
};

[[noreturn]] void RaiseRunError(std::uint16_t number);

// The program is over before its own end: the headless script ran out while the program waited
// for a key (status 3), or the user closed the window (status 0). Not a report: nothing is written.
struct ProgramEnd {
  int status;
};

}  // namespace qv
