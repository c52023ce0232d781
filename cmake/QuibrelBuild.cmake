# How every target of the project is compiled, and how the benchmark program
# (or a copy of its source) becomes an executable.

# The language level, the warnings, and the checking variants the CI matrix
# builds, for one target of the project.
function(quibrel_configure_target target)
  set_target_properties(${target} PROPERTIES
    CXX_STANDARD ${QUIBREL_CXX_STANDARD} CXX_STANDARD_REQUIRED ON CXX_EXTENSIONS OFF)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wformat=2 -Wold-style-cast
    $<$<BOOL:${QUIBREL_WERROR}>:-Werror>
    # valgrind 3.19 can't read all of the DWARF 5 that Clang 14 writes.
    $<$<AND:$<CXX_COMPILER_ID:Clang>,$<CONFIG:Debug,RelWithDebInfo>>:-gdwarf-4>)
  if(QUIBREL_SANITIZE)
    # LeakSanitizer comes with AddressSanitizer on Linux.
    set(sanitize -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_compile_options(${target} PRIVATE ${sanitize})
    target_link_options(${target} PRIVATE ${sanitize})
  endif()
  if(QUIBREL_GLIBCXX_DEBUG)
    target_compile_definitions(${target} PRIVATE _GLIBCXX_DEBUG)
  endif()
endfunction()

# The source file has no extension, so its language is given explicitly. The
# program's assertion diagnostic names its file, so the directory that holds
# the source is mapped away: the diagnostic then reads the bare file name
# whatever the checkout or build directory, and no path of the building
# machine is left in the executable.
function(quibrel_add_program target source)
  get_filename_component(source_dir "${source}" DIRECTORY)
  set_source_files_properties("${source}" PROPERTIES LANGUAGE CXX)
  add_executable(${target} "${source}")
  quibrel_configure_target(${target})
  target_compile_options(${target} PRIVATE
    "-ffile-prefix-map=${CMAKE_BINARY_DIR}=."
    "-ffile-prefix-map=${source_dir}/=")
  quibrel_use_program_library(${target})
endfunction()

# A standalone program of the project (no GoogleTest, no Google Benchmark)
# uses the standard library the build is checking: LLVM's libc++ when asked.
function(quibrel_use_program_library target)
  if(QUIBREL_LIBCXX)
    target_compile_options(${target} PRIVATE -stdlib=libc++)
    target_link_options(${target} PRIVATE -stdlib=libc++)
  endif()
endfunction()

# A copy of the program with one piece of text replaced. The copy keeps the
# program's file name, in a directory of its own, so that its assertion
# diagnostic names the same file; the copy's path is left in mutant_file.
function(quibrel_write_mutant name from to)
  set(mutant "${CMAKE_CURRENT_BINARY_DIR}/${name}-source/quibrel-0002-test")
  add_custom_command(
    OUTPUT "${mutant}"
    COMMAND "${CMAKE_COMMAND}" -DSOURCE=${PROJECT_SOURCE_DIR}/quibrel-0002-test -DOUTPUT=${mutant}
            "-DFROM=${from}" "-DTO=${to}" -P "${PROJECT_SOURCE_DIR}/cmake/mutate.cmake"
    DEPENDS "${PROJECT_SOURCE_DIR}/quibrel-0002-test" "${PROJECT_SOURCE_DIR}/cmake/mutate.cmake"
    COMMENT "Writing ${name}-source/quibrel-0002-test"
    VERBATIM)
  set(mutant_file "${mutant}" PARENT_SCOPE)
endfunction()

# The changed copy, built like the program itself.
function(quibrel_add_mutant target from to)
  quibrel_write_mutant(${target} "${from}" "${to}")
  quibrel_add_program(${target} "${mutant_file}")
endfunction()

# A target that includes a changed copy of the program in place of the
# program: add_function(target ARGN... program_dir) is called with the copy's
# directory, e.g. quibrel_add_work_program, and the copy is made a source of
# the target so that it is written before the target compiles.
function(quibrel_add_over_mutant add_function target from to)
  quibrel_write_mutant(${target} "${from}" "${to}")
  get_filename_component(mutant_dir "${mutant_file}" DIRECTORY)
  cmake_language(CALL ${add_function} ${target} ${ARGN} "${mutant_dir}")
  set_source_files_properties("${mutant_file}" PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE "${mutant_file}")
endfunction()
