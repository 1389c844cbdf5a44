# Installs a build into a scratch prefix and checks what lands there. Run by CTest (tests/CMakeLists.txt):
#   cmake -DBUILD_DIR=<build> -DPREFIX=<scratch> -DSHARED_LIBS=<ON|OFF> -P install_layout.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
    RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(expected
    bin/brevanta
    share/applications/brevanta.desktop
    share/icons/hicolor/scalable/apps/brevanta.svg)
foreach(side 16 22 24 32 48 64 128 256 512)
    list(APPEND expected share/icons/hicolor/${side}x${side}/apps/brevanta.png)
endforeach()
foreach(path IN LISTS expected)
    if(NOT EXISTS ${PREFIX}/${path})
        message(FATAL_ERROR "not installed: ${path}")
    endif()
endforeach()

# The installed program finds its own libraries in the prefix, wherever the prefix is.
if(SHARED_LIBS)
    execute_process(COMMAND ldd ${PREFIX}/bin/brevanta OUTPUT_VARIABLE linked RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR linked MATCHES "not found")
        message(FATAL_ERROR "the installed program misses libraries:\n${linked}")
    endif()
    foreach(library brevanta_core brevanta_views)
        string(FIND "${linked}" "lib${library}.so => ${PREFIX}/" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "lib${library}.so is not taken from the prefix:\n${linked}")
        endif()
    endforeach()
endif()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
    execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${PREFIX}/share/applications/brevanta.desktop
        RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE said)
    # Its hints too: two main categories, for one, show the program twice in some menus.
    if(NOT result EQUAL 0 OR NOT said STREQUAL "")
        message(FATAL_ERROR "desktop-file-validate: ${said}")
    endif()
else()
    message(STATUS "desktop-file-validate not found (Debian package desktop-file-utils): entry not validated")
endif()
