# One short fuzzing run as a test: on a fresh copy of the starting corpus (libFuzzer adds the
# inputs it finds to the folder it is given, and the source tree must stay as checked in),
# failing when the target reports a crash, a leak, a timeout or too much memory.
foreach(variable FUZZER CORPUS WORK RUNS SECONDS)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "run_from_corpus.cmake needs -D${variable}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/corpus" "${WORK}/crashes")
file(COPY "${CORPUS}/" DESTINATION "${WORK}/corpus")

set(options -runs=${RUNS} -max_total_time=${SECONDS} -rss_limit_mb=2048 -timeout=10
            -print_final_stats=1 "-artifact_prefix=${WORK}/crashes/")
if(MAX_LEN)
  list(APPEND options -max_len=${MAX_LEN})
endif()
if(DICTIONARY)
  list(APPEND options "-dict=${DICTIONARY}")
endif()

execute_process(COMMAND "${FUZZER}" ${options} "${WORK}/corpus"
                WORKING_DIRECTORY "${WORK}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(GLOB crashes "${WORK}/crashes/*")
  message(FATAL_ERROR "${FUZZER} failed (${status}); inputs kept: ${crashes}")
endif()
