# The native library in the shape the app loads it: System.loadLibrary("twinestep") opens
# libtwinestep.so, whose JNI_OnLoad keeps the VM, and the host classes' natives resolve by their
# JNI names. The whole of `archive` goes in, so no native is left out for want of a caller, and
# the engine's load hook with it; only what ports/android/exports.map names is visible.
function(twinestep_native_library archive)
    set(empty ${CMAKE_BINARY_DIR}/native-library-empty.cpp)
    file(WRITE ${empty} "")
    add_library(twinestep_library SHARED ${empty})
    set_target_properties(twinestep_library PROPERTIES OUTPUT_NAME twinestep)
    target_link_libraries(twinestep_library PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${archive}>")
    target_link_options(twinestep_library PRIVATE -Wl,--undefined=JNI_OnLoad
        -Wl,--version-script=${CMAKE_SOURCE_DIR}/ports/android/exports.map -Wl,--no-undefined)
    set_property(TARGET twinestep_library APPEND PROPERTY LINK_DEPENDS
                 ${CMAKE_SOURCE_DIR}/ports/android/exports.map)
endfunction()
