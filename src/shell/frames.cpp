/*
 * Draws the frames and banner that the shell's screens stand in. Each frame is a constant table of
 * fills and lines in pixel coordinates; DrawFrame picks the table for a kind and plays it in order
 * on the console. StartScreen puts the pieces together on a cleared screen, and nothing is
 * remembered between calls.
 */
#include <span>

#include "shell/shell.h"

namespace qv {

namespace {

struct FrameOp {
  enum Kind { Fill, Line } op;
  int x1, y1, x2, y2;
  std::uint8_t colour;
};

constexpr std::uint8_t kBar = 3;    // cyan
constexpr std::uint8_t kEdge = 15;  // white

// Each bar is filled before the white line along its edge is drawn, or the fill could paint over
// the line. The top bar, y 50 to 60, gets its line at y 50 from the fifth entry.
constexpr FrameOp kTitleFrame[] = {
    {FrameOp::Fill, 50, 50, 590, 60, kBar},    {FrameOp::Fill, 50, 50, 60, 250, kBar},
    {FrameOp::Fill, 50, 240, 590, 250, kBar},  {FrameOp::Fill, 580, 50, 590, 250, kBar},
    {FrameOp::Line, 50, 50, 590, 50, kEdge},   {FrameOp::Line, 50, 50, 50, 250, kEdge},
    {FrameOp::Line, 60, 240, 580, 240, kEdge}, {FrameOp::Line, 580, 240, 580, 60, kEdge},
    {FrameOp::Fill, 60, 160, 580, 170, kBar},  {FrameOp::Line, 60, 160, 580, 160, kEdge},
};

// The closing frame is the first ten operations: the standard frame without its lower band.
constexpr FrameOp kStandardFrame[] = {
    {FrameOp::Fill, 50, 50, 590, 60, kBar},    {FrameOp::Fill, 50, 50, 60, 430, kBar},
    {FrameOp::Fill, 50, 420, 590, 430, kBar},  {FrameOp::Fill, 580, 50, 590, 430, kBar},
    {FrameOp::Line, 50, 50, 590, 50, kEdge},   {FrameOp::Line, 50, 50, 50, 430, kEdge},
    {FrameOp::Line, 60, 420, 580, 420, kEdge}, {FrameOp::Line, 580, 420, 580, 60, kEdge},
    {FrameOp::Fill, 60, 170, 580, 180, kBar},  {FrameOp::Line, 60, 170, 580, 170, kEdge},
    {FrameOp::Fill, 60, 395, 580, 385, kBar},  {FrameOp::Line, 60, 385, 580, 385, kEdge},
};

std::span<const FrameOp> FrameOps(FrameKind kind) {
  switch (kind) {
    case FrameKind::TitleFrame:
      return kTitleFrame;
    case FrameKind::StandardFrame:
      return kStandardFrame;
    case FrameKind::ClosingFrame:
      // Twelve entries less the lower band's fill and line leave ten. Adding or moving an entry
      // ahead of that band shifts the cut, so the count must change too.
      return std::span<const FrameOp>(kStandardFrame).first(10);
  }
  // Reached only for a value outside the cases above; DrawFrame then draws nothing.
  return {};
}

}  // namespace

void DrawFrame(Console& console, FrameKind kind) {
  for (const FrameOp& f : FrameOps(kind)) {
    if (f.op == FrameOp::Fill) {
      console.FillBox(f.x1, f.y1, f.x2, f.y2, f.colour);
    } else {
      console.DrawLine(f.x1, f.y1, f.x2, f.y2, f.colour);
    }
  }
}

void DrawBanner(Console& console) {
  console.PlaceCursor(5, 28);
  console.PrintLine("Quadrivox");
  console.PlaceCursor(6, 35);
  console.PrintLine("Version 1.02");
}

void StartScreen(Console& console, FrameKind kind) {
  console.ClearScreen();
  console.SetGraphicsMode();
  DrawFrame(console, kind);
  DrawBanner(console);
}

}  // namespace qv
