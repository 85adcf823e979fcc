# The same objects give the same program: its PE header holds no link time, and a link a second
# later gives the same bytes, checksum and all.
# Usage: cmake -DNINJA=ninja -DBUILD_DIR=dir -DPROGRAM=pesan.exe -DOUT_DIR=dir -P same_bytes_on_relink.cmake
cmake_minimum_required(VERSION 3.25)

# The 32-bit little-endian number at OFFSET of the program.
function(read_u32 offset out)
    file(READ ${BUILD_DIR}/${PROGRAM} hex OFFSET ${offset} LIMIT 4 HEX)
    string(REGEX REPLACE "(..)(..)(..)(..)" "0x\\4\\3\\2\\1" hex "${hex}")
    math(EXPR value "${hex}")
    set(${out} ${value} PARENT_SCOPE)
endfunction()

read_u32(60 pe_header)
math(EXPR stamp_at "${pe_header} + 8")
read_u32(${stamp_at} stamp)
if(NOT stamp EQUAL 0)
    message(FATAL_ERROR "${PROGRAM}'s header holds a link time (${stamp}), so each link differs")
endif()

# The build's own link command, writing elsewhere.
execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -t commands ${PROGRAM}
    OUTPUT_VARIABLE commands RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "ninja cannot say how ${PROGRAM} is linked")
endif()
string(REGEX REPLACE "\n$" "" commands "${commands}")
string(REGEX REPLACE "^.*\n" "" link "${commands}")
separate_arguments(link NATIVE_COMMAND "${link}")
list(REMOVE_ITEM link ":" "&&")
file(REMOVE_RECURSE ${OUT_DIR})
file(MAKE_DIRECTORY ${OUT_DIR})
list(TRANSFORM link REPLACE "^${PROGRAM}$" "${OUT_DIR}/${PROGRAM}")
list(TRANSFORM link REPLACE "--out-implib,.*" "--out-implib,${OUT_DIR}/import.a")

# A clock second later than the first link, so that a link time would differ.
file(TIMESTAMP ${BUILD_DIR}/${PROGRAM} linked "%s" UTC)
string(TIMESTAMP now "%s" UTC)
while(now LESS_EQUAL linked)
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.1)
    string(TIMESTAMP now "%s" UTC)
endwhile()
execute_process(COMMAND ${link} WORKING_DIRECTORY ${BUILD_DIR} RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "the second link failed: ${link}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${BUILD_DIR}/${PROGRAM}
    ${OUT_DIR}/${PROGRAM} RESULT_VARIABLE differ)
if(differ)
    message(FATAL_ERROR "a second link of the same objects gave other bytes: ${OUT_DIR}/${PROGRAM}")
endif()
message(STATUS "${PROGRAM}: no link time in its header; a second link gave the same bytes")
