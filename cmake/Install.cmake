# What `cmake --install` puts in place: tavrolin-cli always, the window with
# its desktop entry and icon when it is built.
include(GNUInstallDirs)

install(TARGETS tavrolin-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET tavrolin)
  install(TARGETS tavrolin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES app/tavrolin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES app/tavrolin.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
