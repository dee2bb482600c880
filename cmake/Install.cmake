# What `cmake --install` puts in place, in two components, one Debian package
# each (cmake/Package.cmake): `cli` is tavrolin-cli with its manual page and
# bash completion; `window`, when the window is built, is tavrolin with its
# desktop entry, icon and manual page. Each has its copyright and changelog.
include(GNUInstallDirs)

install(TARGETS tavrolin-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)
if(TARGET tavrolin)
  install(TARGETS tavrolin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT window)
  install(FILES app/tavrolin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT window)
  install(FILES app/tavrolin.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          COMPONENT window)
endif()

# Manual pages and the changelog go in compressed, as Debian expects them; -n
# keeps the name and time out of the gzip header so that two builds give the
# same bytes.
find_program(TAVROLIN_GZIP gzip REQUIRED)
set(tavrolin_gzipped)
function(tavrolin_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${TAVROLIN_GZIP} -9 -n -c ${source} > ${output}
    DEPENDS ${source}
    COMMENT "Compressing ${source}"
    VERBATIM)
  set(tavrolin_gzipped ${tavrolin_gzipped} ${output} PARENT_SCOPE)
endfunction()
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/man ${PROJECT_BINARY_DIR}/doc)
tavrolin_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_BINARY_DIR}/doc/changelog.Debian.gz)

# component:package pairs; the package is the program's name too.
set(tavrolin_components cli:tavrolin-cli)
if(TARGET tavrolin)
  list(APPEND tavrolin_components window:tavrolin)
endif()
foreach(pair IN LISTS tavrolin_components)
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 component)
  list(GET pair 1 package)
  tavrolin_gzip(${PROJECT_SOURCE_DIR}/docs/man/${package}.1 ${PROJECT_BINARY_DIR}/man/${package}.1.gz)
  install(FILES ${PROJECT_BINARY_DIR}/man/${package}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT ${component})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/doc/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()
add_custom_target(tavrolin_gzipped ALL DEPENDS ${tavrolin_gzipped})

# bash-completion loads completions on demand from this folder, by command name.
install(FILES ${PROJECT_SOURCE_DIR}/cli/completion/tavrolin-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT cli)
