# Prints the version written in project() of the top CMakeLists.txt, for the scripts:
#   cmake -P cmake/print-version.cmake
file(READ "${CMAKE_CURRENT_LIST_DIR}/../CMakeLists.txt" top)
if(NOT top MATCHES "project\\(Hayamiru VERSION ([0-9]+(\\.[0-9]+)*)")
  message(FATAL_ERROR "no version in project() of the top CMakeLists.txt")
endif()
# message() writes to standard error; the version goes to standard output.
execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${CMAKE_MATCH_1}")
