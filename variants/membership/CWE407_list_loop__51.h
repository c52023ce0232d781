// CWE407_list_loop__51.h -*- C++ -*-

// The helpers of CWE407_list_loop__51, defined in CWE407_list_loop__51b.cpp.

#pragma once

#include <list>
#include <set>

namespace CWE407_list_loop__51 {
namespace bad {
bool list_contains(const std::list<int>& values, int value);
} // namespace bad
namespace good {
bool set_contains(const std::set<int>& values, int value);
} // namespace good
} // namespace CWE407_list_loop__51
