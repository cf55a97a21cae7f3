# The phone's build: the engine and game without SDL (the browser's source set, stb for images and
# text, SQLite and pugixml from source) as libtwinestep.so, exporting only what ports/android/exports.map
# names, and twinestep-replay, a headless driver of the same code that replays a script and
# prints the hash of its frames and the settings it left. Configured with the NDK's toolchain
# (ANDROID) or, where there is no NDK, with -DTWINESTEP_SDL_FREE=ON, natively or with
# ports/android/aarch64-linux-gnu.cmake for Debian's arm64 cross compiler.
include(${CMAKE_SOURCE_DIR}/cmake/SdlFreeSources.cmake)
find_package(Threads REQUIRED)

# The library's JNI side (the engine's JNI helper, the _Jni.cpp files) compiles against jni.h;
# only the JDK's headers are used.
file(GLOB PHONE_JNI_HEADERS /usr/lib/jvm/default-java/include/jni.h /usr/lib/jvm/*/include/jni.h)
if(NOT PHONE_JNI_HEADERS)
    message(FATAL_ERROR "no JDK headers (jni.h) under /usr/lib/jvm: bash scripts/install-deps.sh")
endif()
list(GET PHONE_JNI_HEADERS 0 PHONE_JNI_HEADER)
get_filename_component(PHONE_JNI_DIR ${PHONE_JNI_HEADER} DIRECTORY)

# The same arithmetic on every processor: no fused multiply-adds where the source has none, so
# an arm64 run draws exactly what an x86-64 one draws.
add_compile_options(-ffp-contract=off)

add_library(phone_sqlite STATIC ${SDL_FREE_SQLITE_DIR}/sqlite3.c)
target_include_directories(phone_sqlite SYSTEM PUBLIC ${SDL_FREE_SQLITE_DIR})
target_compile_definitions(phone_sqlite PRIVATE SQLITE_OMIT_LOAD_EXTENSION)
target_compile_options(phone_sqlite PRIVATE -w)

add_library(phone_pugixml STATIC ${SDL_FREE_PUGIXML_DIR}/pugixml.cpp)
target_include_directories(phone_pugixml SYSTEM PUBLIC ${SDL_FREE_PUGIXML_DIR})

add_library(phone_store OBJECT ${SDL_FREE_STORE_SOURCES})
target_include_directories(phone_store PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(phone_store PRIVATE phone_sqlite)

add_library(phone_game STATIC ${SDL_FREE_ENGINE_SOURCES} ${SDL_FREE_GAME_SOURCES}
                              ${SDL_FREE_STB_SOURCES} $<TARGET_OBJECTS:phone_store>)
target_include_directories(phone_game PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/Classes)
target_include_directories(phone_game SYSTEM PUBLIC ${PHONE_JNI_DIR} ${PHONE_JNI_DIR}/linux
                                                    ${SDL_FREE_STB_INCLUDE})
# SQLite's objects only: its header is the store's alone; pugixml's is the engine's.
target_link_libraries(phone_game PRIVATE $<LINK_ONLY:phone_sqlite> phone_pugixml
                      PUBLIC Threads::Threads)
if(ANDROID)
    target_sources(phone_game PRIVATE ${SDL_FREE_GLES_SOURCES})
    target_link_libraries(phone_game PUBLIC log android GLESv2 EGL)
else()
    # Without the NDK there is no arm64 GLES library to link: the backend is compiled for the
    # target, to keep it building there, and drawn with Mesa in the desktop's tests.
    set(PHONE_GLES_INCLUDE ${CMAKE_BINARY_DIR}/gles-include)
    file(MAKE_DIRECTORY ${PHONE_GLES_INCLUDE})
    foreach(folder GLES2 KHR)
        if(NOT EXISTS ${PHONE_GLES_INCLUDE}/${folder})
            file(CREATE_LINK /usr/include/${folder} ${PHONE_GLES_INCLUDE}/${folder} SYMBOLIC)
        endif()
    endforeach()
    add_library(phone_gles OBJECT ${SDL_FREE_GLES_SOURCES})
    target_include_directories(phone_gles PRIVATE ${CMAKE_SOURCE_DIR})
    target_include_directories(phone_gles SYSTEM PRIVATE ${PHONE_GLES_INCLUDE})
    set_target_properties(phone_gles PROPERTIES POSITION_INDEPENDENT_CODE ON)
endif()
set_target_properties(phone_sqlite phone_pugixml phone_store phone_game PROPERTIES
                      POSITION_INDEPENDENT_CODE ON)

include(${CMAKE_SOURCE_DIR}/cmake/NativeLibrary.cmake)
twinestep_native_library(phone_game)

if(NOT ANDROID)
    add_executable(twinestep-replay ports/android/ReplayDriver.cpp ${SDL_FREE_DRIVER_SOURCES})
    target_link_libraries(twinestep-replay PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,phone_game>")
endif()
