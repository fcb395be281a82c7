// The page's program: the calculator in the page's canvas, started again each time the page is
// asked to once it has ended (program/page_host.h). The page reads the screen's text through
// qv_screen_text and qv_plain_text.

#include <emscripten.h>

#include <string>

#include "console/screen/reading.h"
#include "console/screen/screen_text.h"
#include "program/page_host.h"
#include "program/program.h"

namespace {

const qv::PageHost* gHost = nullptr;
std::string gText;

// The screen's text as `read` gives it (empty while no program runs), kept until the next call.
const char* Kept(std::string (*read)(const qv::Screen&)) {
  const qv::Console* console = gHost != nullptr ? gHost->console() : nullptr;
  gText = console != nullptr ? read(console->screen()) : std::string();
  return gText.c_str();
}

}  // namespace

// The screen's 30 text rows, as --dump-text prints them; valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qv_screen_text() {
  return Kept(qv::ScreenText);
}

// The screen's text as a person pastes it (what Copy text copies); valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qv_plain_text() {
  return Kept(qv::PlainText);
}

int main() {
  for (;;) {
    qv::PageHost host;
    gHost = &host;
    const int status = qv::Program(host).Run();
    gHost = nullptr;
    // Without floating point there is nothing to start again.
    if (status == qv::kFloatingPointNotLoaded) return status;
  }
}
