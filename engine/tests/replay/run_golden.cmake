# Runs tibo-replay twice on SCRIPT and checks each run against the golden file beside it:
# stdout must equal NAME.expected byte for byte, and the run must exit with status 0 and print
# nothing on stderr. (Scripts with bad lines are app/replay/tests/replay_errors_test.cpp.)
# Usage: cmake -DREPLAY=<tibo-replay> -DSCRIPT=<NAME.script> [-DWORK_DIR=<dir>]
#              [-DRUNNER=<command|that|runs|it>] -P run_golden.cmake
# RUNNER (words joined by '|') runs a tibo-replay built for another system, such as Wine; there
# the program's text lines end in CR LF, which are compared as LF.
cmake_minimum_required(VERSION 3.25)

get_filename_component(dir "${SCRIPT}" DIRECTORY)
get_filename_component(name "${SCRIPT}" NAME_WE)
if(NOT WORK_DIR)
  set(WORK_DIR "${CMAKE_CURRENT_BINARY_DIR}")
endif()

file(READ "${dir}/${name}.expected" expected_out)
set(expected_err "")
set(expected_status 0)

# Twice, because a seeded run must replay identically.
string(REPLACE "|" ";" runner "${RUNNER}")
foreach(run 1 2)
  execute_process(COMMAND ${runner} "${REPLAY}" INPUT_FILE "${SCRIPT}"
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  if(RUNNER)
    string(REPLACE "\r\n" "\n" out "${out}")
    string(REPLACE "\r\n" "\n" err "${err}")
  endif()
  if(NOT "${out}" STREQUAL "${expected_out}")
    set(actual "${WORK_DIR}/${name}.actual")
    file(WRITE "${actual}" "${out}")
    execute_process(COMMAND diff -u "${dir}/${name}.expected" "${actual}" OUTPUT_VARIABLE difference)
    string(SUBSTRING "${difference}" 0 4000 difference)
    message(FATAL_ERROR "run ${run}: stdout differs from ${name}.expected (kept in ${actual}); "
                        "exit status ${status}, stderr:\n${err}\n${difference}")
  endif()
  if(NOT "${err}" STREQUAL "${expected_err}")
    message(FATAL_ERROR "run ${run}: stderr was\n${err}\nexpected\n${expected_err}")
  endif()
  if(NOT "${status}" STREQUAL "${expected_status}")
    message(FATAL_ERROR "run ${run}: exit status ${status}, expected ${expected_status}")
  endif()
endforeach()
