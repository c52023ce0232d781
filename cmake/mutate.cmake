# Writes a copy of a source file with one piece of text replaced, for tests
# that need the program changed in one known way.
#   cmake -DSOURCE=in -DOUTPUT=out -DFROM=text -DTO=text -P mutate.cmake
# Fails unless FROM occurs exactly once, so that a mutation can't quietly
# stop applying when the program changes.
file(READ "${SOURCE}" text)
string(FIND "${text}" "${FROM}" first)
string(FIND "${text}" "${FROM}" last REVERSE)
if(first EQUAL -1)
  message(FATAL_ERROR "mutate: '${FROM}' does not occur in ${SOURCE}")
endif()
if(NOT first EQUAL last)
  message(FATAL_ERROR "mutate: '${FROM}' occurs more than once in ${SOURCE}")
endif()
string(REPLACE "${FROM}" "${TO}" text "${text}")
file(WRITE "${OUTPUT}.tmp" "${text}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
