#pragma once
// What the window layer needs of a display: show the grid and the cursor, ring
// the bell. The real backend (ncursesw) writes only the cells that changed; the
// headless backend keeps the last picture for tests.

#include "screen/grid.h"

namespace jcalc::screen {

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Make the display show grid and cursor. Called before every wait for a key.
  virtual void present(const Grid& grid, const CursorState& cursor) = 0;
  virtual void bell() {}
};

// Keeps what was presented, for tests and batch runs.
class HeadlessTerminal final : public Terminal {
 public:
  void present(const Grid& grid, const CursorState& cursor) override {
    m_grid = grid;
    m_cursor = cursor;
    ++m_presents;
  }
  void bell() override { ++m_bells; }

  const Grid& grid() const { return m_grid; }
  const CursorState& cursor() const { return m_cursor; }
  int presents() const { return m_presents; }
  int bells() const { return m_bells; }

 private:
  Grid m_grid;
  CursorState m_cursor;
  int m_presents = 0;
  int m_bells = 0;
};

// The screen memory together with where it is shown.
class Screen {
 public:
  Grid grid;
  CursorState cursor;

  void attach(Terminal* terminal) { m_terminal = terminal; }
  Terminal* terminal() const { return m_terminal; }
  void flush() {
    if (m_terminal != nullptr) m_terminal->present(grid, cursor);
  }
  void bell() {
    if (m_terminal != nullptr) m_terminal->bell();
  }

 private:
  Terminal* m_terminal = nullptr;
};

}  // namespace jcalc::screen
