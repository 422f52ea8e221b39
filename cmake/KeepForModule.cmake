# Writes a linker script that keeps in a program every symbol the given object files leave
# undefined: a module built from them takes those symbols from the program, which its own code
# alone might not have pulled out of the static libraries it links. Symbols found nowhere stay
# undefined in the program's own table, which nothing at run time reads. The file is rewritten
# only when its symbols change, so an edit of the module alone relinks no program.
#   cmake -DNM=<nm> -DOUTPUT=<script> -DOBJECTS=<a.o;b.o;...> -P KeepForModule.cmake
execute_process(COMMAND ${NM} -u -P ${OBJECTS} OUTPUT_VARIABLE _listed RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "KeepForModule: ${NM} could not list the undefined symbols of the module's objects")
endif()
string(REGEX MATCHALL "[^\n]+" _lines "${_listed}")
set(_symbols)
foreach(_line IN LISTS _lines)
  # "<symbol> U" for a symbol the object needs; weak ones ("w", "v") may stay missing.
  if(_line MATCHES "^([^ :]+) U")
    list(APPEND _symbols "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES _symbols)
list(SORT _symbols)
set(_script "/* Written by cmake/KeepForModule.cmake: the symbols the window's module takes from the program. */\n")
foreach(_symbol IN LISTS _symbols)
  string(APPEND _script "EXTERN(\"${_symbol}\")\n")
endforeach()
set(_before "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" _before)
endif()
if(NOT _before STREQUAL _script)
  file(WRITE "${OUTPUT}" "${_script}")
endif()
