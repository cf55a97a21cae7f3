# Fails when the shipped native library holds any of what drives the game on the desktop or in the
# browser (the autopilot and its planner, replay scripts, recording, options, stage trials): the
# app's library is the engine and the game only.
#   cmake -DLIBRARY=libtwinestep.so [-DNM=nm] -P cmake/CheckShippedLibrary.cmake
if(NOT LIBRARY OR NOT EXISTS ${LIBRARY})
    message(FATAL_ERROR "no library to check: ${LIBRARY}")
endif()
if(NOT NM)
    set(NM nm)
endif()
execute_process(COMMAND ${NM} -C --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR symbols STREQUAL "")
    message(FATAL_ERROR "${NM} cannot list ${LIBRARY}: ${errors}")
endif()
set(driver_names Autopilot RopePlanner AttractMenus ReplayScript SessionRecorder StageTrials
                 RunnerOptions FixedStepClock HostCommandHooks GameKeys)
set(found)
foreach(name ${driver_names})
    if(symbols MATCHES "[ :]${name}[:(]")
        list(APPEND found ${name})
    endif()
endforeach()
if(found)
    message(FATAL_ERROR "${LIBRARY} holds driver code: ${found}")
endif()
message(STATUS "${LIBRARY} holds the engine and the game only")
