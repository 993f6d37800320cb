# The catalogue check itself, on a catalogue with one fault of each kind and two sound
# entries: each fault is named, nothing else is.
execute_process(COMMAND ${CHECKER} ${CMAKE_CURRENT_LIST_DIR}/faulty_en.ts RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "the faulty catalogue passed:\n${out}")
endif()
foreach(expected "新規作成\\(&N\\)\": no translation" "上書き保存\\(&S\\)\": the translation has no mnemonic"
                 "通常のファイルではないため[^\n]*: the translation drops an argument" "レディ\": empty translation"
                 "6 entries, 4 to fix")
  if(NOT "${err}${out}" MATCHES "${expected}")
    message(FATAL_ERROR "not reported: ${expected}\n${err}${out}")
  endif()
endforeach()
if(err MATCHES "開く\\(&O\\)|このファイル")
  message(FATAL_ERROR "a sound entry was reported:\n${err}")
endif()
