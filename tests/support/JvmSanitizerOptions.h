// Included by exactly one source of each test executable that starts a Java VM: under
// AddressSanitizer the VM needs its own SIGSEGV handler and keeps memory until the process ends,
// so such an executable runs with these defaults instead of options set by hand. A second
// inclusion into one executable fails to link, which is the point.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TWINESTEP_JVM_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(TWINESTEP_JVM_UNDER_ASAN)
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0";
}
#endif
