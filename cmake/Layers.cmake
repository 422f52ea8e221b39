# One static library per layer. Sources are globbed so that adding a file needs
# no edit here; dependencies between layers are declared once, pointing one way:
# engine <- framework <- game <- app, and platform implements engine interfaces.
set(AL_WARNINGS -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion)

function(al_layer name dir)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB_RECURSE _hdrs CONFIGURE_DEPENDS ${dir}/*.h)
  if(_srcs)
    add_library(${name} STATIC ${_srcs} ${_hdrs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${AL_WARNINGS})
    target_link_libraries(${name} PUBLIC ${L_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${L_DEPS})
  endif()
endfunction()

# A test executable per layer: every *Test.cpp under the folder, plus the shared support code.
function(al_test_suite name dir)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_compile_options(${name} PRIVATE ${AL_WARNINGS} -Wno-conversion)
  target_link_libraries(${name} PRIVATE al_test_support ${T_DEPS} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "AL_ASSETS_DIR=${PROJECT_SOURCE_DIR}/assets")
endfunction()

# Dependencies point one way. A file that includes a layer above its own stops the configure
# step, so a cycle fails the build instead of waiting for review.
function(al_check_layer dir)
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.h
       ${PROJECT_SOURCE_DIR}/${dir}/*.inl)
  foreach(_file ${_files})
    file(STRINGS ${_file} _lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
    foreach(_line ${_lines})
      foreach(_above ${ARGN})
        if(_line MATCHES "\"${_above}/")
          file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${_file})
          message(FATAL_ERROR "${_rel} includes ${_above}/, a layer above ${dir}/: ${_line}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()
