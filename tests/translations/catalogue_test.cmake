# Merges the texts the window sources have now into a copy of the catalogue (as the
# corvina-lupdate target would) and checks the copy: a window text added without its
# English, or a translation that lost an argument or a mnemonic, fails the test.
# -DLUPDATE= -DCHECKER= -DTS=the catalogue -DSOURCES=folder -DINCLUDE=folder -DWORK=folder
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
get_filename_component(name ${TS} NAME)
file(COPY ${TS} DESTINATION ${WORK})
execute_process(COMMAND ${LUPDATE} -no-obsolete -locations none -source-language ja -target-language en
                        -extensions cpp,h -I ${INCLUDE} ${SOURCES} -ts ${WORK}/${name}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lupdate failed (${rc}):\n${out}\n${err}")
endif()
message(STATUS "${out}")
execute_process(COMMAND ${CHECKER} ${WORK}/${name} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${name} lacks English for texts of the windows (build the target corvina-lupdate, then translate):\n${err}")
endif()
message(STATUS "${out}")
