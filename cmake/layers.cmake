# One static library per source layer, made of every .cpp file under its folder,
# so that adding a file never means editing a list. A layer with no sources yet
# is an interface library, which keeps the dependency graph the same. The
# arguments after the folder are what the layer links; a closing EXCLUDE names
# sub-folders that are layers of their own (the package's core, numeric and
# circuits).
function(jcalc_layer name dir)
  cmake_parse_arguments(PARSE_ARGV 2 layer "" "" "EXCLUDE")
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp)
  foreach(sub IN LISTS layer_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/src/${dir}/${sub}/")
  endforeach()
  set(uses ${layer_UNPARSED_ARGUMENTS})
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PRIVATE jcalc_warnings)
    target_link_libraries(${name} PUBLIC ${uses})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${uses})
  endif()
endfunction()

# One GoogleTest binary per layer, made of every .cpp under tests/<dir>.
function(jcalc_test_layer name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE jcalc_warnings GTest::gtest GTest::gmock GTest::gtest_main ${ARGN}
                                        jcalc_pictures_linked)
  # What the tests know of the build itself. (Compiled in: only the first entry
  # of the ENVIRONMENT list below reaches the discovered tests.)
  target_compile_definitions(${name} PRIVATE JCALC_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             JCALC_TEST_PROJECT_VERSION="${PROJECT_VERSION}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES ENVIRONMENT "JCALC_BINARY=$<TARGET_FILE:jcalc>")
endfunction()
