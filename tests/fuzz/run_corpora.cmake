# Runs each corpus runner on its corpus folder; fails on the first that fails.
# RUNNERS and CORPORA are lists of the same length, separated by '|'.
string(REPLACE "|" ";" runners "${RUNNERS}")
string(REPLACE "|" ";" corpora "${CORPORA}")
foreach(runner corpus IN ZIP_LISTS runners corpora)
  if(NOT IS_DIRECTORY "${corpus}")
    message(FATAL_ERROR "corpus folder missing: ${corpus}")
  endif()
  execute_process(COMMAND "${runner}" "${corpus}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${runner} failed on ${corpus}: ${result}")
  endif()
endforeach()
