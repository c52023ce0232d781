// routers.h -*- C++ -*-

// The program's own router classes, for the tests and the scaling study.
//
// The program is one file with its own main. It is included here with main
// renamed, so that whatever includes this header can define its own main and
// uses the routers exactly as the program builds them, with no copy to drift.

#pragma once

// Every standard header the program uses comes first, so that renaming main
// reaches nothing but the program itself.
#include <cassert>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <list>
#include <unordered_set>
#include <vector>

// Weak, so that any number of files of one program may include it; it is
// still compiled as the program compiles it, which the measured code of the
// routers around it depends on.
#define main __attribute__((weak)) quibrel_report_main
#include "quibrel-0002-test"
#undef main

#include "search.h"

static_assert(search::DEPTH_BOUND == REGION_LIST_SIZE, "the search's depth bound is the program's");
