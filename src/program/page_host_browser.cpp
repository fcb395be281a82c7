// The page's host: the browser view, and the end told to the page's script.

#include <emscripten.h>

#include "program/page_host.h"
#include "views/browser/browser_view.h"

namespace qv {
namespace {

// Tells the page that the program has ended (its status and the report, empty when none) and
// waits until the page asks for it to start again.
EM_ASYNC_JS(void, qv_program_ended, (int status, const char* report),
            { await Module.qv.programEnded(status, UTF8ToString(report)); });

}  // namespace

Console* PageHost::Open(Program&, ProgramOutcome&) {
  view_ = browser::MakeBrowserView();
  shown_ = &console_.emplace(*view_);
  return &*console_;
}

int PageHost::End(const ProgramOutcome& outcome) {
  qv_program_ended(outcome.status, outcome.report.c_str());
  shown_ = nullptr;
  return outcome.status;
}

}  // namespace qv
