#pragma once
// The first screen of the workbench as its user sees it: the EditWindow on rows 1
// to 4 and the ResultWindow with its key legends on rows 5 to 25, the main key
// loop waiting. Shared by the shell's screen tests and the end-to-end tests.

namespace jcalc::shell::testing {

inline constexpr const char* kFirstScreen = R"(
┌─ Edit       F1 help             ◄─┘  ────────────────────────────────────────┐
│                                                                              │
│                                                                              │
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
