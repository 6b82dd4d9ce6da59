# AddressSanitizer and UndefinedBehaviorSanitizer for the whole build, so that the
# libraries the tests link are instrumented exactly like the tests themselves.
if(KESTRAVA_SANITIZE)
  set(_kestrava_sanitize_flags
    -fsanitize=address,undefined
    -fno-sanitize=vptr
    -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
  add_compile_options(${_kestrava_sanitize_flags})
  add_link_options(-fsanitize=address,undefined)
endif()
