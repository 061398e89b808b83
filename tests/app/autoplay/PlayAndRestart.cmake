# The built-in player clears levels 1 to LEVELS from a fresh data folder on the virtual clock,
# seeded so that every run plays the same;
# then the game starts again on the same folder, and the saved progress it reads (level, coins,
# members, bar, upgrades, weapons) must be exactly what the first run ended with. With -DBANDS=ON
# the first run's figures must also stay inside the balancing bands (ProgressionBands.cmake): one
# play-through serves both, which keeps the sanitized suite as short as it can be.
#   cmake -DAPP=<streetcrew> -DWORK=<scratch folder> -DLEVELS=<n> [-DBANDS=ON] -P PlayAndRestart.cmake
foreach(var APP WORK LEVELS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "PlayAndRestart.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/data")

function(play levels out_var)
  execute_process(
    COMMAND "${APP}" --headless --autoplay --levels ${levels} --seed 1 --data-dir "${WORK}/data" ${ARGN}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 900)
  message("${out}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the player stopped with exit code ${rc} (--levels ${levels}):\n${err}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

function(progress_of out result_var)
  if(NOT out MATCHES "autoplay: progress ([^\n]*)")
    message(FATAL_ERROR "no progress line in the player's output")
  endif()
  set(${result_var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

play(${LEVELS} first --report "${WORK}/report.html")
progress_of("${first}" ended)
math(EXPR next "${LEVELS} + 1")
if(NOT ended MATCHES "^level=${next} ")
  message(FATAL_ERROR "after clearing level ${LEVELS} the saved level should be ${next}: ${ended}")
endif()
foreach(level RANGE 1 ${LEVELS})
  if(NOT first MATCHES "level ${level} cleared: ")
    message(FATAL_ERROR "no progress line for level ${level}")
  endif()
endforeach()
if(BANDS)
  include("${CMAKE_CURRENT_LIST_DIR}/ProgressionBands.cmake")
  check_progression_bands("${first}" ${LEVELS})
endif()
file(READ "${WORK}/report.html" report)
string(REGEX MATCHALL "<svg class=\"level\"" plots "${report}")
list(LENGTH plots plot_count)
if(NOT plot_count EQUAL LEVELS)
  message(FATAL_ERROR "the report holds ${plot_count} plots for ${LEVELS} levels")
endif()

play(0 second)
progress_of("${second}" restored)
if(NOT restored STREQUAL ended)
  message(FATAL_ERROR "the restart did not bring the progress back:\n  saved:    ${ended}\n  restored: ${restored}")
endif()
message("restart restored: ${restored}")
