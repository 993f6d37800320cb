# cmake --install: the programs in PREFIX/bin, the base directory (archive volumes and their
# header volumes, drive.dat, pictures, the help pages) in PREFIX/share/corvina, where the
# programs look for it from their own location; the desktop entry, the scene file type,
# the icons and the AppStream metainfo where the desktop finds them.
include(GNUInstallDirs)

set(CORVINA_HOMEPAGE "https://corvina.example.org/" CACHE STRING "Homepage named in the AppStream metainfo (ends in /)")
set(CORVINA_METAINFO ${CMAKE_BINARY_DIR}/share/metainfo/org.corvina.Corvina.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/resources/org.corvina.Corvina.metainfo.xml.in ${CORVINA_METAINFO} @ONLY)

foreach(program corvina corvina-render corvina-vd snapview)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

set(CORVINA_INSTALL_DATA ${CMAKE_INSTALL_DATADIR}/corvina)
install(FILES
  ${CORVINA_DEMO_DIR}/disk1.vd ${CORVINA_DEMO_DIR}/disk2.vd
  ${CORVINA_DEMO_DIR}/disk1.vdh ${CORVINA_DEMO_DIR}/disk2.vdh
  ${CORVINA_DEMO_DIR}/drive.dat
  ${PROJECT_SOURCE_DIR}/resources/MoldraHelp.HTML
  ${PROJECT_SOURCE_DIR}/resources/MoldraHelp_en.HTML
  DESTINATION ${CORVINA_INSTALL_DATA})
install(DIRECTORY ${CORVINA_DEMO_DIR}/BACKGROUND ${CORVINA_DEMO_DIR}/TEXTURE DESTINATION ${CORVINA_INSTALL_DATA})

install(FILES ${PROJECT_SOURCE_DIR}/resources/org.corvina.Corvina.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/org.corvina.Corvina.mime.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME org.corvina.Corvina.xml)
install(FILES ${CORVINA_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${CORVINA_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
