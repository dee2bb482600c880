# TAVROLIN_HARDEN: the hardening flags Debian builds its packages with
# (dpkg-buildflags with hardening=+all): fortified functions, the stack
# protector and clash protection, format checks, position-independent
# programs, and read-only relocations bound at load (RELRO, BIND_NOW). For
# every build, the tests' included, so that what is tested is what ships.
option(TAVROLIN_HARDEN "Build with Debian's hardening flags" ON)
if(TAVROLIN_HARDEN)
  add_compile_options(-fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|i.86")
    add_compile_options(-fcf-protection)
  endif()
  # Fortified functions need the optimiser, and the sanitizers stand in for
  # them where they are used.
  if(NOT TAVROLIN_SANITIZE)
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  endif()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported()
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
