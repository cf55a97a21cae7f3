# The engine and the game without SDL: the source set the browser and the phone build share.
# Images and text go through stb (ports/stb/StbImage.cpp, ports/stb/StbTextRasterizer.cpp); SQLite and pugixml
# are compiled from source, since neither build can take the desktop's system libraries.
set(SDL_FREE_SQLITE_DIR ${CMAKE_SOURCE_DIR}/ports/web/node_modules/better-sqlite3/deps/sqlite3)
set(SDL_FREE_PUGIXML_DIR ${CMAKE_SOURCE_DIR}/third_party/pugixml/src)
foreach(required ${SDL_FREE_SQLITE_DIR}/sqlite3.c ${SDL_FREE_PUGIXML_DIR}/pugixml.cpp)
    if(NOT EXISTS ${required})
        message(FATAL_ERROR "${required} is missing: bash scripts/install-web-deps.sh fetches it")
    endif()
endforeach()

# Debian's stb headers, without the rest of /usr/include, which is not for the target.
if(NOT EXISTS /usr/include/stb/stb_image.h OR NOT EXISTS /usr/include/stb/stb_truetype.h)
    message(FATAL_ERROR "stb headers are missing: apt-get install libstb-dev")
endif()
set(SDL_FREE_STB_INCLUDE ${CMAKE_BINARY_DIR}/stb-include)
file(MAKE_DIRECTORY ${SDL_FREE_STB_INCLUDE})
if(NOT EXISTS ${SDL_FREE_STB_INCLUDE}/stb)
    file(CREATE_LINK /usr/include/stb ${SDL_FREE_STB_INCLUDE}/stb SYMBOLIC)
endif()

file(GLOB_RECURSE SDL_FREE_ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*.cpp)
list(FILTER SDL_FREE_ENGINE_SOURCES EXCLUDE REGEX ".*/engine/(sdl|gles|store)/.*")
# The settings store, compiled on its own: the only sources that see SQLite's header.
file(GLOB SDL_FREE_STORE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/store/*.cpp)
# Drawing with OpenGL ES 2: the phone's and the browser's backend.
file(GLOB SDL_FREE_GLES_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/ports/gles2/*.cpp)
file(GLOB_RECURSE SDL_FREE_GAME_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Classes/*.cpp)
set(SDL_FREE_STB_SOURCES ${CMAKE_SOURCE_DIR}/ports/stb/StbImage.cpp
                         ${CMAKE_SOURCE_DIR}/ports/stb/StbTextRasterizer.cpp)
# What drives the game without a platform: options, replay scripts, the fixed-step clock, the
# autopilot. Never in the shipped library: the browser and the phone's replay driver take it.
file(GLOB SDL_FREE_DRIVER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/driver/*.cpp)
