# Installs the build into PREFIX, then starts the installed programs from a folder of their
# own with nothing pointing at the build: they must find their data in PREFIX/share/corvina.
file(REMOVE_RECURSE ${PREFIX} ${WORK})
file(MAKE_DIRECTORY ${WORK}/runtime ${WORK}/config)
file(CHMOD ${WORK}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

function(must)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN}\nfailed (${rc}):\n${out}\n${err}")
  endif()
endfunction()

must(${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX})

foreach(f bin/corvina bin/corvina-render bin/corvina-vd
          share/corvina/disk1.vd share/corvina/disk2.vd share/corvina/disk1.vdh share/corvina/disk2.vdh
          share/corvina/drive.dat share/corvina/MoldraHelp.HTML share/corvina/MoldraHelp_en.HTML
          share/corvina/BACKGROUND/bg_sky.jpg
          share/corvina/translations/corvina_en.qm share/corvina/translations/corvina_core_en.qm
          share/corvina/translations/snapview_en.qm
          share/applications/org.corvina.Corvina.desktop share/mime/packages/org.corvina.Corvina.xml
          share/metainfo/org.corvina.Corvina.metainfo.xml
          share/icons/hicolor/16x16/apps/org.corvina.Corvina.png
          share/icons/hicolor/256x256/apps/org.corvina.Corvina.png)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# The installed renderer finds the volumes from its own location.
set(clean_env ${CMAKE_COMMAND} -E env --unset=CORVINA_HOME XDG_RUNTIME_DIR=${WORK}/runtime XDG_CONFIG_HOME=${WORK}/config)
must(${clean_env} ${PREFIX}/bin/corvina-render --width 64 --height 48 --antialias 0 --out ${WORK}/installed.bmp "STD\\std.OBJ")
file(SIZE ${WORK}/installed.bmp size)
if(NOT size EQUAL 9270)  # 54-byte headers + 48 rows of 64 × 3 bytes
  message(FATAL_ERROR "the installed corvina-render wrote ${size} bytes")
endif()

# The window program starts from the prefix and stays up (offscreen, no display needed).
execute_process(COMMAND ${clean_env} QT_QPA_PLATFORM=offscreen timeout 3 ${PREFIX}/bin/corvina -Embedding
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 124)
  message(FATAL_ERROR "the installed corvina ended early (${rc}):\n${out}\n${err}")
endif()

# In English both window programs find their catalogues from the prefix (they say so on
# standard error when they do not).
foreach(program "corvina;-Embedding" snapview)
  list(POP_FRONT program name)
  execute_process(COMMAND ${clean_env} QT_QPA_PLATFORM=offscreen CORVINA_LANG=en timeout 3 ${PREFIX}/bin/${name} ${program}
    WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 124 OR err MATCHES "catalogue")
    message(FATAL_ERROR "the installed ${name} in English (${rc}):\n${out}\n${err}")
  endif()
endforeach()

# The desktop files are valid where they were installed, and the scene type reaches the
# MIME database.
must(desktop-file-validate ${PREFIX}/share/applications/org.corvina.Corvina.desktop)
must(appstreamcli validate --no-net ${PREFIX}/share/metainfo/org.corvina.Corvina.metainfo.xml)
find_program(UPDATE_MIME update-mime-database)
if(UPDATE_MIME)
  must(${UPDATE_MIME} ${PREFIX}/share/mime)
  file(READ ${PREFIX}/share/mime/globs2 globs)
  if(NOT globs MATCHES "application/x-corvina-scene:\\*\\.cvn")
    message(FATAL_ERROR "*.cvn is not in the installed MIME globs:\n${globs}")
  endif()
endif()
message(STATUS "installed into ${PREFIX} and started from there")
