# Checks the export table of the conversion library: `nm -D --defined-only`
# must list exactly the 23 export names, each a function, and nothing
# else. The list is kept here on its own, apart from exports.map, so that a
# fault in the version script shows.
#   cmake -DNM=<nm> -DLIBRARY=<path of libKarvel.so> -P check_exports.cmake
if(NOT NM OR NOT LIBRARY)
  message(FATAL_ERROR "usage: cmake -DNM=<nm> -DLIBRARY=<library> -P check_exports.cmake")
endif()
if(NOT EXISTS "${LIBRARY}")
  message(FATAL_ERROR "library not found: ${LIBRARY}")
endif()

set(expected
  AA4_db_to_x AA4_x_to_db ConvertGain ConvertGainBack DecibelToNormalized
  GetDecibalValue GetNormalizedValue LeftRightToPanVolA_Old LeftRightToPanVolC
  NormalizedToDecibel aab16_to_base64 aabase16_decode aabase16_encode deocde_aab16
  double_to_scaled hue_aa3_to_aa4 hue_aa4_to_aa3 lr_to_pan lr_to_vol scaled_to_double
  uu_decode uu_encode uu_test)
list(LENGTH expected expected_count)
if(NOT expected_count EQUAL 23)
  message(FATAL_ERROR "the expected list holds ${expected_count} names, not 23")
endif()

execute_process(COMMAND "${NM}" -D --defined-only "${LIBRARY}"
                OUTPUT_VARIABLE nm_output ERROR_VARIABLE nm_error RESULT_VARIABLE nm_result)
if(NOT nm_result EQUAL 0)
  message(FATAL_ERROR "${NM} failed (${nm_result}): ${nm_error}")
endif()

set(found)
set(not_functions)
string(REPLACE "\n" ";" lines "${nm_output}")
foreach(line IN LISTS lines)
  if(line STREQUAL "")
    continue()
  endif()
  # "<address> <type> <name>[@version]"
  if(NOT line MATCHES "^([0-9a-fA-F]*) +([A-Za-z]) +([^ @]+)")
    message(FATAL_ERROR "unexpected nm line: '${line}'")
  endif()
  set(type "${CMAKE_MATCH_2}")
  set(name "${CMAKE_MATCH_3}")
  list(APPEND found "${name}")
  if(NOT type STREQUAL "T")
    list(APPEND not_functions "${name} (${type})")
  endif()
endforeach()

list(SORT found)
list(SORT expected)
set(missing ${expected})
list(REMOVE_ITEM missing ${found})
set(extra ${found})
list(REMOVE_ITEM extra ${expected})
list(LENGTH found found_count)

set(faults)
if(missing)
  list(JOIN missing " " text)
  string(APPEND faults "missing exports: ${text}\n")
endif()
if(extra)
  list(JOIN extra " " text)
  string(APPEND faults "exports that must not be visible: ${text}\n")
endif()
if(NOT found_count EQUAL 23)
  string(APPEND faults "${found_count} defined dynamic symbols, not 23\n")
endif()
if(not_functions)
  list(JOIN not_functions " " text)
  string(APPEND faults "exports that are not functions: ${text}\n")
endif()
if(faults)
  message(FATAL_ERROR "${LIBRARY}:\n${faults}")
endif()
message(STATUS "${LIBRARY}: exactly the 23 exports")
