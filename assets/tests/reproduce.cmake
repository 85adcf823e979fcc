# Runs the artwork generator into a scratch folder and fails unless every file it writes is
# byte for byte the committed one, so the committed artwork always matches its sources.
if(NOT PYTHON3)
    message(FATAL_ERROR "python3 not found: install it (tools/setup.sh test)")
endif()
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} -E env PESAN_SKIN_CHECK=${SKIN_CHECK} ${PYTHON3} ${GENERATOR} ${OUT}
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the generator failed (${status})")
endif()

file(GLOB_RECURSE written RELATIVE ${OUT} ${OUT}/*)
list(LENGTH written count)
if(count LESS 10)
    message(FATAL_ERROR "the generator wrote only: ${written}")
endif()
set(differing "")
foreach(name IN LISTS written)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${name} ${ASSETS}/${name}
        RESULT_VARIABLE different)
    if(different)
        list(APPEND differing ${name})
    endif()
endforeach()
if(differing)
    message(FATAL_ERROR "differs from the committed file, run tools/art/generate.py and commit: ${differing}")
endif()
message(STATUS "${count} files reproduced")
