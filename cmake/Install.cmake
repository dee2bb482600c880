# What `cmake --install` puts in place: tavrolin-cli with its manual page and
# bash completion always, the window with its desktop entry, icon and manual
# page when it is built.
include(GNUInstallDirs)

install(TARGETS tavrolin-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET tavrolin)
  install(TARGETS tavrolin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES app/tavrolin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES app/tavrolin.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# Manual pages go in compressed, as Debian's man-db expects them; -n keeps the
# name and time out of the gzip header so that two builds give the same bytes.
find_program(TAVROLIN_GZIP gzip REQUIRED)
set(tavrolin_man_pages tavrolin-cli.1)
if(TARGET tavrolin)
  list(APPEND tavrolin_man_pages tavrolin.1)
endif()
set(tavrolin_man_outputs)
foreach(page IN LISTS tavrolin_man_pages)
  set(source ${PROJECT_SOURCE_DIR}/docs/man/${page})
  set(output ${PROJECT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${TAVROLIN_GZIP} -9 -n -c ${source} > ${output}
    DEPENDS ${source}
    COMMENT "Compressing the manual page ${page}"
    VERBATIM)
  list(APPEND tavrolin_man_outputs ${output})
endforeach()
add_custom_target(tavrolin_man ALL DEPENDS ${tavrolin_man_outputs})
install(FILES ${tavrolin_man_outputs} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# bash-completion loads completions on demand from this folder, by command name.
install(FILES ${PROJECT_SOURCE_DIR}/cli/completion/tavrolin-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
