# The browser build: the same engine, game and assets, compiled with emscripten; the web backend
# of ports/web/ stands where SDL and the JNI bridge stand on the desktop, so no JDK is needed. The
# output is a static folder, ${CMAKE_BINARY_DIR}/site: index.html and its scripts, game.js,
# game.wasm and game.data, each with its brotli (.br) and gzip (.gz) copy beside it for a server
# that sends them (ports/web/serve.py).
set(WEB_SITE_DIR ${CMAKE_BINARY_DIR}/site)
include(${CMAKE_SOURCE_DIR}/cmake/SdlFreeSources.cmake)
set(WEB_SQLITE_DIR ${SDL_FREE_SQLITE_DIR})
set(WEB_PUGIXML_DIR ${SDL_FREE_PUGIXML_DIR})
set(WEB_STB_INCLUDE ${SDL_FREE_STB_INCLUDE})

# Built for size: the wasm is most of what a player waits for on the first load; its frames at
# -Oz took about a tenth longer than at -O3 when measured (0.76 against 0.70 ms), far inside a frame.
set(TWINESTEP_WEB_OPTIMIZE -Oz CACHE STRING "The browser build's optimisation flag")
set(WEB_OPTIMIZE ${TWINESTEP_WEB_OPTIMIZE})

add_library(web_sqlite STATIC ${WEB_SQLITE_DIR}/sqlite3.c)
target_include_directories(web_sqlite SYSTEM PUBLIC ${WEB_SQLITE_DIR})
# One thread, no extensions. A page has one connection to its store: with exclusive locking the
# write-ahead log's index lives in that connection's memory, not in a mapped "-shm" file.
target_compile_definitions(web_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
                                              SQLITE_DEFAULT_LOCKING_MODE=1)
target_compile_options(web_sqlite PRIVATE -w ${WEB_OPTIMIZE})

add_library(web_pugixml STATIC ${WEB_PUGIXML_DIR}/pugixml.cpp)
target_include_directories(web_pugixml SYSTEM PUBLIC ${WEB_PUGIXML_DIR})
target_compile_options(web_pugixml PRIVATE ${WEB_OPTIMIZE})

# The settings store on its own, the only sources that see SQLite's header.
add_library(web_store OBJECT ${SDL_FREE_STORE_SOURCES})
target_include_directories(web_store PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(web_store PRIVATE web_sqlite)
target_compile_options(web_store PRIVATE ${WEB_OPTIMIZE})

set(WEB_ENGINE_SOURCES ${SDL_FREE_ENGINE_SOURCES})
list(FILTER WEB_ENGINE_SOURCES EXCLUDE REGEX ".*/engine/Jni(Call)?\\.cpp$")
set(WEB_GAME_SOURCES ${SDL_FREE_GAME_SOURCES})
list(FILTER WEB_GAME_SOURCES EXCLUDE REGEX ".*_Jni\\.cpp$")
file(GLOB WEB_BACKEND_SOURCES CONFIGURE_DEPENDS ports/web/*.cpp)
set(WEB_DRIVER_SOURCES ${SDL_FREE_DRIVER_SOURCES})

# No JDK here: the host seam the browser answers (ports/web/WebHostBridge.cpp) is plain C, and the
# files that speak JNI are left out above. Configuring fails if one of them creeps back in.
set(WEB_SOURCES ${WEB_ENGINE_SOURCES} ${SDL_FREE_STB_SOURCES} ${SDL_FREE_GLES_SOURCES}
                ${WEB_GAME_SOURCES} ${WEB_DRIVER_SOURCES} ${WEB_BACKEND_SOURCES})
# The page is its own port: nothing of the desktop's, the JVM's or the phone's.
foreach(source ${WEB_SOURCES})
    if(source MATCHES "/ports/(sdl|jvm|android)/")
        message(FATAL_ERROR "the browser build must not compile ${source}")
    endif()
endforeach()
set(WEB_GAME_INCLUDE_DIRS ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/Classes)
include(${CMAKE_SOURCE_DIR}/cmake/JniFreeCheck.cmake)
twinestep_check_jni_free("${WEB_SOURCES}" "${WEB_GAME_INCLUDE_DIRS}")

add_executable(game ${WEB_SOURCES} $<TARGET_OBJECTS:web_store>)
target_include_directories(game PRIVATE ${WEB_GAME_INCLUDE_DIRS})
target_include_directories(game SYSTEM PRIVATE ${WEB_STB_INCLUDE})
target_link_libraries(game PRIVATE $<LINK_ONLY:web_sqlite> web_pugixml)
target_compile_options(game PRIVATE ${WEB_OPTIMIZE})
set_target_properties(game PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WEB_SITE_DIR} SUFFIX ".js")
target_link_options(game PRIVATE
    ${WEB_OPTIMIZE}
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
set_property(SOURCE driver/RunnerOptions.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             TWINESTEP_VERSION="${PROJECT_VERSION}")

# The hand-written page and its scripts go beside the emitted ones.
file(GLOB WEB_SHELL_FILES CONFIGURE_DEPENDS ports/web/shell/*)
set(WEB_SITE_FILES game.js game.wasm game.data)
foreach(shell_file ${WEB_SHELL_FILES})
    get_filename_component(name ${shell_file} NAME)
    configure_file(${shell_file} ${WEB_SITE_DIR}/${name} COPYONLY)
    list(APPEND WEB_SITE_FILES ${name})
endforeach()

# The precompressed copies, made once per build of their file (brotli at its best takes a few
# seconds for the wasm and the data).
find_program(WEB_BROTLI brotli)
find_program(WEB_GZIP gzip)
if(NOT WEB_BROTLI OR NOT WEB_GZIP)
    message(FATAL_ERROR "brotli and gzip are needed for the site's compressed files: bash scripts/install-web-deps.sh")
endif()
set(WEB_COMPRESSED)
foreach(name ${WEB_SITE_FILES})
    set(file ${WEB_SITE_DIR}/${name})
    # The emitted files come from the game's link (its game.js stands for all three).
    set(source ${file})
    if(name MATCHES "^game\\.")
        set(source)
    endif()
    add_custom_command(OUTPUT ${file}.br ${file}.gz
        COMMAND ${WEB_BROTLI} --force --keep --best ${name}
        COMMAND ${WEB_GZIP} --force --keep --best --no-name ${name}
        WORKING_DIRECTORY ${WEB_SITE_DIR}
        DEPENDS ${source} game
        COMMENT "Compressing ${name}" VERBATIM)
    list(APPEND WEB_COMPRESSED ${file}.br ${file}.gz)
endforeach()
add_custom_target(site_compressed ALL DEPENDS ${WEB_COMPRESSED})
