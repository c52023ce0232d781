# Builds the benchmark program, or a copy of its source, as an executable.
#
# The source file has no extension, so its language is given explicitly. The
# program's assertion diagnostic names its file, so the directory that holds the
# source is mapped away: the diagnostic then reads the bare file name whatever
# the checkout or build directory, and no path of the building machine is left
# in the executable.
function(quibrel_add_program target source)
  get_filename_component(source_dir "${source}" DIRECTORY)
  set_source_files_properties("${source}" PROPERTIES LANGUAGE CXX)
  add_executable(${target} "${source}")
  set_target_properties(${target} PROPERTIES
    CXX_STANDARD ${QUIBREL_CXX_STANDARD} CXX_STANDARD_REQUIRED ON CXX_EXTENSIONS OFF)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wformat=2 -Wold-style-cast
    $<$<BOOL:${QUIBREL_WERROR}>:-Werror>
    "-ffile-prefix-map=${CMAKE_BINARY_DIR}=."
    "-ffile-prefix-map=${source_dir}/=")
endfunction()
