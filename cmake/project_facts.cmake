# The project's facts, here and not in the cache, as no build chooses them: the packages and
# the Windows program's version block take them from here.

# The licence, as an SPDX expression: the packages, the metainfo and the Windows program's
# version block name it.
set(PESAN_LICENSE "GPL-3.0-or-later")
# Who makes it, named in the packages and in the Windows program's version block.
set(PESAN_VENDOR "Pesan developers")
# Placeholders under example.org until the project has an address (the home page is project()'s).
set(PESAN_MAINTAINER "Pesan developers <pesan@example.org>")
# The AppStream id: the project's domain reversed, then its name. It should never change.
set(PESAN_APPSTREAM_ID "org.example.pesan")
# Where the project's site publishes window/qt/screenshot.png, for software centres.
set(PESAN_SCREENSHOT_URL "${PROJECT_HOMEPAGE_URL}/screenshot.png")

# The date of the sources: SOURCE_DATE_EPOCH, else the last commit's, else now.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    find_package(Git QUIET)
    if(Git_FOUND)
        execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE commit_time
            OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(commit_time)
            set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
        endif()
    endif()
endif()
string(TIMESTAMP PESAN_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP PESAN_RELEASE_YEAR "%Y" UTC)
string(TIMESTAMP PESAN_RELEASE_TIME_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)

