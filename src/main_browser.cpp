// The page's program: the calculator in the page's canvas, started again each time the page is
// asked to once it has ended. The page reads the screen's text through qv_screen_text.

#include <emscripten.h>

#include <memory>
#include <optional>
#include <string>

#include "console/screen/reading.h"
#include "console/screen/screen_text.h"
#include "program/program.h"
#include "views/browser/browser_view.h"

namespace {

const qv::Console* gConsole = nullptr;
std::string gText;

// Tells the page that the program has ended (its status and the report, empty when none) and
// waits until the page asks for it to start again.
EM_ASYNC_JS(void, qv_program_ended, (int status, const char* report),
            { await Module.qv.programEnded(status, UTF8ToString(report)); });

// The page: nothing to check, the browser view, and the end told to the page.
class PageHost final : public qv::Program::Host {
 public:
  bool Check(qv::ProgramOutcome&) override { return true; }
  qv::Console* Open(qv::Program&, qv::ProgramOutcome&) override {
    view_ = qv::browser::MakeBrowserView();
    qv::Console* console = &console_.emplace(*view_);
    gConsole = console;
    return console;
  }
  int Leave(const qv::Console&, const qv::ProgramOutcome& outcome) override { return End(outcome); }
  int End(const qv::ProgramOutcome& outcome) override {
    qv_program_ended(outcome.status, outcome.report.c_str());
    gConsole = nullptr;
    return outcome.status;
  }

 private:
  std::unique_ptr<qv::View> view_;
  std::optional<qv::Console> console_;
};

}  // namespace

// The screen's 30 text rows, as --dump-text prints them; valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qv_screen_text() {
  gText = gConsole != nullptr ? qv::ScreenText(gConsole->screen()) : std::string();
  return gText.c_str();
}

// The screen's text as a person pastes it (what Copy text copies); valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qv_plain_text() {
  gText = gConsole != nullptr ? qv::PlainText(gConsole->screen()) : std::string();
  return gText.c_str();
}

int main() {
  for (;;) {
    PageHost host;
    qv::Program program(host);
    // Without floating point there is nothing to start again.
    if (program.Run() == qv::kFloatingPointNotLoaded) return qv::kFloatingPointNotLoaded;
  }
}
