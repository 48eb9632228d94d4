# The smoke test of a DOS program (suite_dos_program): run headless with an empty key
# script, in a folder of its own, it must stop at its first wait for input with the
# headless host's "script ran out" status (3) and line, not crash or end by itself.
#   cmake -DPROGRAM=path -DWORK=folder [-DARGS=a|b] -P dos_smoke.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/empty_script "")
set(ENV{SUITE_PC_SCRIPT_FILE} ${WORK}/empty_script)
set(ENV{QT_QPA_PLATFORM} offscreen)
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND ${PROGRAM} ${args} WORKING_DIRECTORY ${WORK} TIMEOUT 120
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 3 OR NOT err MATCHES "the script ran out at a (key wait|poll) before the program ended")
  message(FATAL_ERROR "${PROGRAM} did not reach its first wait for input: status ${status}\n${err}")
endif()
file(REMOVE_RECURSE ${WORK})
