#pragma once
// The first screen of the workbench: start-up enters calculator mode, so the
// CalculatorMark shows at the top right over the EditWindow and the tape waits
// on row 2 of the ResultWindow. Shared by the shell's tests and the end-to-end
// tests. After ESC the main key loop's screen (first_screen.h) shows.

namespace jcalc::shell::testing {

inline constexpr const char* kCalculatorScreen = R"(
┌─ Edit       F1 help             ◄─┘  ───────────────────────────┌────────────┐
│                                                                 │ Calculator │
│                                                                 └─◄─┘ ESC F1─┘
└────────────────── ↑ ↓ <- -> END HOME BS INS DEL ENTER ESC  ──────────────────┘
┌─ =, ALT=, ALT0 - solve  F1 Help  F2 Edit  F3 file  F4 program  F5 save ──────┐
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
└──── F6 load  F7 data  F8 calculator  F9, ALTF9 plot  F10 util  ALTQ clrs ────┘
)";

}  // namespace jcalc::shell::testing
