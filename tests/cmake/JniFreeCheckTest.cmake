# The browser's guard against jni.h (cmake/JniFreeCheck.cmake) on small trees: each case writes
# its files, runs the check in a CMake of its own and holds its verdict and message.
# cmake -DCHECK=cmake/JniFreeCheck.cmake -DWORK=<empty folder> -P tests/cmake/JniFreeCheckTest.cmake
cmake_minimum_required(VERSION 3.24)
set(failures 0)

# case(NAME EXPECT MESSAGE_REGEX FILE TEXT [FILE TEXT]...): src/main.cpp is the one source and inc/
# the include folder; EXPECT is PASS or FAIL.
function(check_case name expect message_regex)
    set(dir ${WORK}/${name})
    file(REMOVE_RECURSE ${dir})
    set(files ${ARGN})
    while(files)
        list(POP_FRONT files path text)
        file(WRITE ${dir}/${path} "${text}\n")
    endwhile()
    file(WRITE ${dir}/run.cmake "cmake_minimum_required(VERSION 3.24)\ninclude(${CHECK})\n"
               "twinestep_check_jni_free(\"${dir}/src/main.cpp\" \"${dir}/inc\")\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -P ${dir}/run.cmake WORKING_DIRECTORY ${dir}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    string(REGEX REPLACE "[ \n]+" " " output "${output}")
    if(expect STREQUAL "PASS")
        set(ok NO)
        if(result EQUAL 0)
            set(ok YES)
        endif()
    else()
        set(ok NO)
        if(NOT result EQUAL 0 AND output MATCHES "${message_regex}")
            set(ok YES)
        endif()
    endif()
    if(NOT ok)
        message(SEND_ERROR "${name}: expected ${expect} (${message_regex}), got ${result}: ${output}")
        math(EXPR failures "${failures} + 1")
        set(failures ${failures} PARENT_SCOPE)
    endif()
endfunction()

# Plain headers, a system header and an include cycle: nothing to report, and the walk ends.
check_case(clean PASS ""
    src/main.cpp "#include \"local.h\"\n#include <stdio.h>\n#include \"seam/Host.h\""
    src/local.h "#pragma once\n#include \"seam/Host.h\""
    inc/seam/Host.h "#pragma once\n#include \"seam/Other.h\"\nextern \"C\" bool showJNI();"
    inc/seam/Other.h "#pragma once\n#include \"seam/Host.h\"")
# A JNI file the source does not reach is none of the browser's business.
check_case(unreached PASS ""
    src/main.cpp "#include \"seam/Host.h\""
    inc/seam/Host.h "#pragma once"
    inc/seam/Host_Jni.h "#pragma once\n#include <jni.h>")
# jni.h two headers down, found through the include folder: the chain names the way in.
check_case(deep FAIL
    "inc/seam/Host_Jni.h includes jni.h.*src/main.cpp -> inc/seam/Host.h -> inc/seam/Host_Jni.h"
    src/main.cpp "#include <seam/Host.h>"
    inc/seam/Host.h "#pragma once\n#include \"Host_Jni.h\""
    inc/seam/Host_Jni.h "#pragma once\n#include <jni.h>")
# Spelled loosely, or inside a guard: still an include of jni.h.
check_case(spaced FAIL "src/main.cpp includes jni.h"
    src/main.cpp "#ifdef __ANDROID__\n  #  include \"jni.h\"\n#endif")
# A comment that names it is no include.
check_case(comment PASS "" src/main.cpp "// #include <jni.h> is for the phone's files only")

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} case(s) of the jni.h guard failed")
endif()
message(STATUS "every case of the jni.h guard held")
