# The fonts every test process sees: those of the packages below, which tools/setup.sh installs,
# and no others. What a test measures of a text (Qt's page step, Wine's edit control, a
# screenshot) then comes out the same on a fresh machine and on one with many more fonts.
# Sets PESAN_TEST_FONTS_ENVIRONMENT, for a test's ENVIRONMENT; empty where there is no dpkg.
set(PESAN_TEST_FONT_PACKAGES fonts-dejavu-core CACHE STRING
    "The Debian font packages whose fonts the tests see, and only they")

# fontconfig's own defaults, as Debian links them into /etc/fonts/conf.d, less the user's and
# the machine's local files.
set(_pesan_fontconfig_defaults
    10-hinting-slight 10-scale-bitmap-fonts 10-yes-antialias 11-lcdfilter-default
    20-unhint-small-vera 30-metric-aliases 40-nonlatin 45-generic 45-latin 48-spacing
    49-sansserif 60-generic 60-latin 65-fonts-persian 65-nonlatin 69-unifont 70-no-bitmaps
    80-delicious 90-synthetic)

function(_pesan_write_test_fonts)
    find_program(PESAN_DPKG_QUERY dpkg-query)
    if(NOT PESAN_DPKG_QUERY)
        message(STATUS "No dpkg-query: the tests see the machine's own fonts")
        set(PESAN_TEST_FONTS_ENVIRONMENT "" PARENT_SCOPE)
        return()
    endif()
    set(root ${PROJECT_BINARY_DIR}/test-fonts)
    file(REMOVE_RECURSE ${root}/fonts)
    set(rules "")
    foreach(name ${_pesan_fontconfig_defaults})
        list(APPEND rules /usr/share/fontconfig/conf.avail/${name}.conf)
    endforeach()
    foreach(package ${PESAN_TEST_FONT_PACKAGES})
        execute_process(COMMAND ${PESAN_DPKG_QUERY} -L ${package}
            OUTPUT_VARIABLE files RESULT_VARIABLE status ERROR_QUIET)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "The tests' font package ${package} is not installed:"
                " run tools/setup.sh test")
        endif()
        string(REPLACE "\n" ";" files "${files}")
        foreach(file ${files})
            get_filename_component(name ${file} NAME)
            if(file MATCHES "^/usr/share/fonts/.*\\.(ttf|otf|ttc|pfb)$")
                file(MAKE_DIRECTORY ${root}/fonts/${package})
                file(CREATE_LINK ${file} ${root}/fonts/${package}/${name} SYMBOLIC)
            elseif(file MATCHES "^/etc/fonts/conf\\.d/.*\\.conf$")
                list(APPEND rules ${file})
            endif()
        endforeach()
    endforeach()
    # In the order fontconfig reads conf.d: by file name.
    set(ordered "")
    foreach(rule ${rules})
        get_filename_component(name ${rule} NAME)
        list(APPEND ordered "${name}|${rule}")
    endforeach()
    list(SORT ordered)
    set(includes "")
    foreach(entry ${ordered})
        string(REGEX REPLACE "^[^|]*\\|" "" rule "${entry}")
        string(APPEND includes "  <include ignore_missing=\"yes\">${rule}</include>\n")
    endforeach()
    file(WRITE ${root}/fonts.conf
        "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
        "<!-- Written by CMake: the tests' fonts (cmake/test_fonts.cmake). -->\n<fontconfig>\n"
        "  <dir>${root}/fonts</dir>\n  <cachedir>${root}/cache</cachedir>\n${includes}"
        "</fontconfig>\n")
    set(PESAN_TEST_FONTS_ENVIRONMENT FONTCONFIG_FILE=${root}/fonts.conf PARENT_SCOPE)
endfunction()

_pesan_write_test_fonts()
