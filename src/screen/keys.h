#pragma once
// Key words: the 16-bit value of one keystroke, scan code x 256 + character code
// (character code 0 for extended keys), the values the whole system dispatches
// on and the key recordings store. The character code of a typed character is
// its byte in the system code page (text/code_page.h).

#include <cstdint>

namespace jcalc::screen::key {

using Word = std::uint16_t;

constexpr Word make(int scan, int ch) { return static_cast<Word>(((scan & 0xFF) << 8) | (ch & 0xFF)); }
constexpr int scan_code(Word w) { return (w >> 8) & 0xFF; }
constexpr int char_code(Word w) { return w & 0xFF; }

inline constexpr Word kEnter = 0x1C0D;
inline constexpr Word kEsc = 0x011B;
inline constexpr Word kTab = 0x0F09;
inline constexpr Word kShiftTab = 0x0F00;
inline constexpr Word kBackspace = 0x0E08;
inline constexpr Word kCtrlA = 0x1E01;
inline constexpr Word kCtrlC = 0x2E03;
inline constexpr Word kCtrlK = 0x250B;
inline constexpr Word kCtrlL = 0x260C;
inline constexpr Word kKeypadEnter = 0xE00D;
inline constexpr Word kCtrlEnter = 0x1C0A;
inline constexpr Word kKeypadPlus = 0x4E2B;

inline constexpr Word kHome = 0x4700;
inline constexpr Word kUp = 0x4800;
inline constexpr Word kPgUp = 0x4900;
inline constexpr Word kLeft = 0x4B00;
inline constexpr Word kRight = 0x4D00;
inline constexpr Word kEnd = 0x4F00;
inline constexpr Word kDown = 0x5000;
inline constexpr Word kPgDn = 0x5100;
inline constexpr Word kIns = 0x5200;
inline constexpr Word kDel = 0x5300;
inline constexpr Word kCtrlHome = 0x7700;
inline constexpr Word kCtrlEnd = 0x7500;

inline constexpr Word kAltQ = 0x1000;
inline constexpr Word kAlt0 = 0x8100;
inline constexpr Word kAltEquals = 0x8300;

// F1..F10, n = 1..10.
constexpr Word f(int n) { return make(0x3A + n, 0); }        // 3B00h..4400h
constexpr Word shift_f(int n) { return make(0x53 + n, 0); }  // 5400h..5D00h
constexpr Word ctrl_f(int n) { return make(0x5D + n, 0); }   // 5E00h..6700h
constexpr Word alt_f(int n) { return make(0x67 + n, 0); }    // 6800h..7100h

static_assert(f(1) == 0x3B00 && f(10) == 0x4400);
static_assert(alt_f(9) == 0x7000);

// The two halves of a key word on their own, for the code that looks at them
// apart: scan codes of the extended keys and character codes of the control keys.
namespace scan {
inline constexpr int kHome = 0x47;
inline constexpr int kUp = 0x48;
inline constexpr int kPgUp = 0x49;
inline constexpr int kLeft = 0x4B;
inline constexpr int kRight = 0x4D;
inline constexpr int kEnd = 0x4F;
inline constexpr int kDown = 0x50;
inline constexpr int kPgDn = 0x51;
inline constexpr int kIns = 0x52;
inline constexpr int kDel = 0x53;
}  // namespace scan

namespace ch {
inline constexpr int kBackspace = 8;
inline constexpr int kEnter = 13;
inline constexpr int kEsc = 27;
inline constexpr int kCtrlC = 3;
inline constexpr int kCtrlK = 11;
inline constexpr int kTab = 9;
}  // namespace ch

static_assert(scan_code(kHome) == scan::kHome && scan_code(kEnd) == scan::kEnd);
static_assert(scan_code(kLeft) == scan::kLeft && scan_code(kRight) == scan::kRight);
static_assert(scan_code(kUp) == scan::kUp && scan_code(kDown) == scan::kDown);
static_assert(scan_code(kPgUp) == scan::kPgUp && scan_code(kPgDn) == scan::kPgDn);
static_assert(scan_code(kIns) == scan::kIns && scan_code(kDel) == scan::kDel);
static_assert(char_code(kBackspace) == ch::kBackspace && char_code(kEnter) == ch::kEnter);
static_assert(char_code(kEsc) == ch::kEsc && char_code(kCtrlC) == ch::kCtrlC);
static_assert(char_code(kCtrlK) == ch::kCtrlK);

// Bit 7 of the shift state word is the insert state.
inline constexpr std::uint16_t kInsertBit = 0x80;

// The key word of a typed printable character (code page byte), with the scan
// code a PC keyboard gives it where it has one (so recordings match), else 0.
Word for_char(unsigned char ch);

}  // namespace jcalc::screen::key
