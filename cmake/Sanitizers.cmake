# Sanitizers for the whole build, so that the libraries the tests link are instrumented exactly
# like the tests themselves. KESTRAVA_SANITIZE names one family at a time: ThreadSanitizer cannot
# be combined with AddressSanitizer in one process, so a single value chooses between them.
#   OFF             no sanitizer
#   address (or ON) AddressSanitizer with UndefinedBehaviorSanitizer, the test build
#   thread          ThreadSanitizer, the build of the threaded tests (scripts/test-threads.sh)
string(TOLOWER "${KESTRAVA_SANITIZE}" _kestrava_sanitize)
if(_kestrava_sanitize STREQUAL "on" OR _kestrava_sanitize STREQUAL "address")
  set(_kestrava_sanitize_flags
    -fsanitize=address,undefined
    -fno-sanitize=vptr
    -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
  add_compile_options(${_kestrava_sanitize_flags})
  add_link_options(-fsanitize=address,undefined)
elseif(_kestrava_sanitize STREQUAL "thread")
  # ThreadSanitizer does not model memory fences, and GCC warns at each one; the only fences
  # in the build are in Qt's Q_GLOBAL_STATIC, whose destructor runs at exit on one thread.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -Wno-tsan)
  add_link_options(-fsanitize=thread)
  # The test executables then carry tests/support/ThreadSanitizerHooks.cpp.
  set(KESTRAVA_THREAD_SANITIZER ON)
elseif(NOT _kestrava_sanitize STREQUAL "off" AND NOT _kestrava_sanitize STREQUAL "")
  message(FATAL_ERROR "KESTRAVA_SANITIZE is OFF, address (or ON) or thread, not \"${KESTRAVA_SANITIZE}\"")
endif()
