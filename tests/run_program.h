// run_program.h -*- C++ -*-

// Runs a program as a user would, and collects what it wrote and how it ended.

#pragma once

#include <string>
#include <vector>

struct ProgramRun {
    std::string out; // everything written to stdout, when stdout is a pipe
    std::string err; // everything written to stderr
    int status = 0;  // as waitpid reports it
};

// Where the child's stdout goes.
enum class Stdout {
    Pipe,    // a pipe that the parent reads
    DevFull, // /dev/full: every write fails with ENOSPC
    Closed,  // no file descriptor 1 at all
};

// Runs argv[0] with the given arguments (argv[0] is a path, not looked up
// on PATH). Stdin is /dev/null; stderr is always a pipe.
ProgramRun run_program(const std::vector<std::string>& argv, Stdout out = Stdout::Pipe);

// The lines of a text, without their newlines. A text that does not end with
// a newline gets its last, partial line as well.
std::vector<std::string> split_lines(const std::string& text);
