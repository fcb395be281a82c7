#pragma once
// One run of the calculator, from start to exit status, the same for the native program and the
// page: what is checked before anything runs, the numbers started, the view opened, the screens
// run on a console over it, the display given back however they end, and what the run leaves.
// Where the run happens (its Host) says how the view is opened and where what it leaves goes.

#include <exception>
#include <string>

#include "console/console.h"
#include "console/view.h"
#include "shell/shell.h"

namespace qv {

// The status of a refusal (before anything runs) and of an output that could not be written.
inline constexpr int kRefusedStatus = 2;
// The status of a run whose floating point does not compute as it must.
inline constexpr int kFloatingPointNotLoaded = 255;

// A refusal as every entry point words it: "quadrivox: " and the reason.
ProgramOutcome Refusal(const std::string& why);

// The outcome of an exception that ends the run: "Out of memory", or the exception's message.
ProgramOutcome Failure(const std::exception& e);

class Program {
 public:
  // What differs between the places a run happens.
  class Host {
   public:
    // What is checked before anything runs: false, with the refusal in `refused`, when the run
    // cannot start.
    virtual bool Check(ProgramOutcome& refused) = 0;
    // Opens the view and makes the console over it, both the host's until it is destroyed;
    // null, with the refusal in `refused`, when there is no view. A view whose display can go
    // away under it ends the run through `program` (EndOnDisplayLoss).
    virtual Console* Open(Program& program, ProgramOutcome& refused) = 0;
    // The screens have ended and the display is given back: writes what the run leaves (the
    // outcome's report among it). The status to exit with.
    virtual int Leave(const Console& console, const ProgramOutcome& outcome) = 0;
    // The run ends short of the screens' end (a refusal, no floating point, an exception, a
    // display gone): the report goes out. The status to exit with.
    virtual int End(const ProgramOutcome& outcome) = 0;

   protected:
    // Never destroyed through the interface: the entry point owns its host.
    ~Host() = default;
  };

  explicit Program(Host& host) : host_(host) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The whole run; the status to exit with. An exception out of the screens (out of memory)
  // ends it too, once the display is given back.
  int Run();

  // The display went away under the view, and the code that found out cannot be returned into:
  // the run ends here, with the line that says so and what the run would leave had the view
  // been closed, status 2.
  [[noreturn]] void EndOnDisplayLoss(const std::string& what);

 private:
  Host& host_;
  const Console* console_ = nullptr;  // while the screens run
};

}  // namespace qv
