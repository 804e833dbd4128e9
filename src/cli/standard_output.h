#pragma once
// Standard output of the command-line forms, and the end of every run.
//
// std::cout is put on a buffer of our own that writes the descriptor directly
// and keeps the reason of its first failed write, since by the end of the run
// the system's errno of that write is long gone. At the end, standard output is
// flushed and closed, and a failure to write it, seen only now for buffered or
// deferred writes (a full disk, a vanished file system), turns a success into
// a failure: a command whose output was lost never reports success.

namespace jcalc::cli {

// Puts std::cout on the descriptor buffer; call once, first thing in main.
void take_standard_output();

// Flushes and closes standard output (std::cout and stdout); on failure writes
// "jcalc: standard output: REASON" on standard error and returns 1, else
// returns status. A closed pipe (EPIPE) fails quietly.
int close_standard_output(int status);

}  // namespace jcalc::cli
