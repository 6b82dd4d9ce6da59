# Warnings for our own code only; third-party headers come in as system includes.
add_library(kestrava_warnings INTERFACE)
target_compile_options(kestrava_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
if(KESTRAVA_WERROR)
  target_compile_options(kestrava_warnings INTERFACE -Werror)
endif()
