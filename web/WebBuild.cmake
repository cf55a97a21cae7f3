# The browser build: the same engine, game and assets, compiled with emscripten; the web backend
# of web/ stands where SDL and the JNI bridge stand on the desktop. The output is a static folder,
# ${CMAKE_BINARY_DIR}/site: index.html and its scripts, game.js, game.wasm and game.data.
set(WEB_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(WEB_SQLITE_DIR ${CMAKE_SOURCE_DIR}/web/node_modules/better-sqlite3/deps/sqlite3)
set(WEB_PUGIXML_DIR ${CMAKE_SOURCE_DIR}/third_party/pugixml/src)
foreach(required ${WEB_SQLITE_DIR}/sqlite3.c ${WEB_PUGIXML_DIR}/pugixml.cpp)
    if(NOT EXISTS ${required})
        message(FATAL_ERROR "${required} is missing: bash scripts/install-web-deps.sh fetches it")
    endif()
endforeach()
# The game's host bridge declares its JNI entry points; only the JDK's headers are used.
file(GLOB WEB_JNI_HEADERS /usr/lib/jvm/default-java/include/jni.h /usr/lib/jvm/*/include/jni.h)
if(NOT WEB_JNI_HEADERS)
    message(FATAL_ERROR "no JDK headers (jni.h) under /usr/lib/jvm: bash scripts/install-deps.sh")
endif()
list(GET WEB_JNI_HEADERS 0 WEB_JNI_HEADER)
get_filename_component(WEB_JNI_DIR ${WEB_JNI_HEADER} DIRECTORY)

# Debian's stb headers, without the rest of /usr/include, which is not for wasm.
if(NOT EXISTS /usr/include/stb/stb_image.h OR NOT EXISTS /usr/include/stb/stb_truetype.h)
    message(FATAL_ERROR "stb headers are missing: apt-get install libstb-dev")
endif()
set(WEB_STB_INCLUDE ${CMAKE_BINARY_DIR}/stb-include)
file(MAKE_DIRECTORY ${WEB_STB_INCLUDE})
file(CREATE_LINK /usr/include/stb ${WEB_STB_INCLUDE}/stb SYMBOLIC)

add_library(web_sqlite STATIC ${WEB_SQLITE_DIR}/sqlite3.c)
target_include_directories(web_sqlite SYSTEM PUBLIC ${WEB_SQLITE_DIR})
# One thread, no extensions. A page has one connection to its store: with exclusive locking the
# write-ahead log's index lives in that connection's memory, not in a mapped "-shm" file.
target_compile_definitions(web_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
                                              SQLITE_DEFAULT_LOCKING_MODE=1)
target_compile_options(web_sqlite PRIVATE -w)

add_library(web_pugixml STATIC ${WEB_PUGIXML_DIR}/pugixml.cpp)
target_include_directories(web_pugixml SYSTEM PUBLIC ${WEB_PUGIXML_DIR})

file(GLOB_RECURSE WEB_ENGINE_SOURCES CONFIGURE_DEPENDS engine/*.cpp)
list(FILTER WEB_ENGINE_SOURCES EXCLUDE REGEX ".*/engine/sdl/.*")
list(FILTER WEB_ENGINE_SOURCES EXCLUDE REGEX ".*/engine/Jni(Call)?\\.cpp$")
file(GLOB_RECURSE WEB_GAME_SOURCES CONFIGURE_DEPENDS Classes/*.cpp)
list(FILTER WEB_GAME_SOURCES EXCLUDE REGEX ".*_Jni\\.cpp$")
file(GLOB WEB_BACKEND_SOURCES CONFIGURE_DEPENDS web/*.cpp)
# The desktop driver's parts that need no SDL: options, replay scripts, the fixed-step clock.
set(WEB_DRIVER_SOURCES desktop/RunnerOptions.cpp desktop/ReplayScript.cpp
                       desktop/HostCommandHooks.cpp desktop/FixedStepClock.cpp
                       desktop/QuotedPrefix.cpp)

add_executable(game ${WEB_ENGINE_SOURCES} ${WEB_GAME_SOURCES} ${WEB_DRIVER_SOURCES}
                    ${WEB_BACKEND_SOURCES})
target_include_directories(game PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/Classes)
target_include_directories(game SYSTEM PRIVATE ${WEB_JNI_DIR} ${WEB_JNI_DIR}/linux
                                               ${WEB_STB_INCLUDE})
target_link_libraries(game PRIVATE web_sqlite web_pugixml)
set_target_properties(game PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WEB_SITE_DIR} SUFFIX ".js")
target_link_options(game PRIVATE
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sFORCE_FILESYSTEM=1
    -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
    "-sEXPORTED_RUNTIME_METHODS=['ccall','FS']"
    -lidbfs.js -lGL
    --preload-file ${CMAKE_SOURCE_DIR}/assets@/assets)
set_property(TARGET game APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/assets)

# The licences and notices of what the page ships go with it.
foreach(notice LICENSE THIRD_PARTY_NOTICES.md)
    configure_file(${CMAKE_SOURCE_DIR}/${notice} ${WEB_SITE_DIR}/${notice} COPYONLY)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/assets/fonts/main_font.LICENSE.txt
               ${WEB_SITE_DIR}/main_font.LICENSE.txt COPYONLY)
set_property(SOURCE desktop/RunnerOptions.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             TWINESTEP_VERSION="${PROJECT_VERSION}")

# The hand-written page and its scripts go beside the emitted ones.
file(GLOB WEB_SHELL_FILES CONFIGURE_DEPENDS web/shell/*)
foreach(shell_file ${WEB_SHELL_FILES})
    get_filename_component(name ${shell_file} NAME)
    configure_file(${shell_file} ${WEB_SITE_DIR}/${name} COPYONLY)
endforeach()
