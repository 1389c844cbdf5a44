# Fails when an awaited expression holds a capturing lambda or a designated initialiser: GCC 12 destroys
# such a temporary twice, or frees it while the awaited call still holds it, when the expression spans a
# suspension (clang and the sanitizers' clang build see nothing wrong). Make the value, and start the
# task, in a statement of their own. Run by CTest (tests/CMakeLists.txt):
#   cmake -DSOURCES=<dir;dir> -P coawait_temporaries.cmake
set(found "")
foreach(dir IN LISTS SOURCES)
    file(GLOB_RECURSE files ${dir}/*.cpp ${dir}/*.h)
    foreach(file IN LISTS files)
        file(READ ${file} text)
        string(FIND "${text}" "co_await" at)
        if(at EQUAL -1)
            continue()
        endif()
        # Comments out, then each awaited expression up to the end of its statement.
        string(REGEX REPLACE "//[^\n]*" "" text "${text}")
        string(REGEX MATCHALL "co_await[^;]*;" awaited "${text}")
        foreach(expression IN LISTS awaited)
            if(expression MATCHES "\\[[^]\n]*\\][ \t\n]*(\\(|\\{|mutable|->)" OR expression MATCHES "\\{[ \t\n]*\\.[a-zA-Z_]+[ \t\n]*=")
                string(REGEX REPLACE "[ \t\n]+" " " shown "${expression}")
                string(SUBSTRING "${shown}" 0 120 shown)
                string(APPEND found "${file}: ${shown}\n")
            endif()
        endforeach()
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "A lambda or designated initialiser inside a co_await expression:\n${found}")
endif()
