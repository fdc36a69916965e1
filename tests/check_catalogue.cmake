# Regenerates the catalogue into a copy with lupdate and fails when the copy differs from the
# committed file, so that a new or changed text cannot miss the catalogue.
# Arguments: LUPDATE, TS_FILE, OPTIONS, SOURCES, INCLUDE_DIR, WORK_DIR.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
get_filename_component(name "${TS_FILE}" NAME)
set(copy "${WORK_DIR}/${name}")
file(COPY_FILE "${TS_FILE}" "${copy}")

execute_process(
    COMMAND "${LUPDATE}" ${OPTIONS} -I "${INCLUDE_DIR}" ${SOURCES} -ts "${copy}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "lupdate failed (${result}):\n${output}")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${TS_FILE}" "${copy}"
    RESULT_VARIABLE differs)
if(differs)
    execute_process(COMMAND diff -u "${TS_FILE}" "${copy}" OUTPUT_VARIABLE diff)
    message(FATAL_ERROR "${name} is out of date; run `cmake --build build --target "
        "update_translations` and commit it.\n${diff}")
endif()
message(STATUS "${name} holds every text of the program")
