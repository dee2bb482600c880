# TAVROLIN_SANITIZE: AddressSanitizer and UndefinedBehaviorSanitizer for every
# target, stopping at the first report so that no fault is only a log line.
# TAVROLIN_BUILD_FUZZ adds libFuzzer's coverage hooks to every target, so that
# the fuzzers in fuzz/ see the branches of the libraries they drive.
if(TAVROLIN_SANITIZE)
  set(TAVROLIN_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
      -fno-omit-frame-pointer)
  add_compile_options(${TAVROLIN_SANITIZE_FLAGS})
  add_link_options(${TAVROLIN_SANITIZE_FLAGS})
endif()
if(TAVROLIN_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TAVROLIN_BUILD_FUZZ needs clang++ (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
