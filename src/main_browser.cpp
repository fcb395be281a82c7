// The page's program: the calculator in the page's canvas, started again each time the page is
// asked to once it has ended. The page reads the screen's text through qv_screen_text.

#include <emscripten.h>

#include <exception>
#include <new>
#include <string>

#include "calculators/groups.h"
#include "console/console.h"
#include "console/numbers/extended.h"
#include "console/screen/screen_text.h"
#include "shell/shell.h"
#include "views/browser/browser_view.h"

namespace {

const qv::Console* gConsole = nullptr;
std::string gText;

// Tells the page that the program has ended (its status and the report, empty when none) and
// waits until the page asks for it to start again.
EM_ASYNC_JS(void, qv_program_ended, (int status, const char* report),
            { await Module.qv.programEnded(status, UTF8ToString(report)); });

}  // namespace

// The screen's 30 text rows, as --dump-text prints them; valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qv_screen_text() {
  gText = gConsole != nullptr ? qv::ScreenText(gConsole->screen()) : std::string();
  return gText.c_str();
}

int main() {
  if (!qv::fp::Initialise()) {
    qv_program_ended(255, "run-time error R6002\n- floating point not loaded");
    return 255;
  }
  for (;;) {
    auto device = qv::browser::MakeBrowserView();
    qv::Console console(*device);
    gConsole = &console;
    qv::ProgramOutcome outcome;
    try {
      outcome = qv::RunProgram(console, qv::AllCalculatorGroups());
    } catch (const std::bad_alloc&) {
      outcome = {0, "Out of memory"};
    } catch (const std::exception& e) {
      outcome = {1, std::string("quadrivox: ") + e.what()};
    }
    console.RestoreDisplay();
    qv_program_ended(outcome.status, outcome.report.c_str());
    gConsole = nullptr;
  }
}
