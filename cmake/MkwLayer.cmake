# The .cpp files of the current folder; with recurse true, of its sub-folders too.
macro(mkw_layer_sources out recurse)
  if(${recurse})
    file(GLOB_RECURSE ${out} CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  else()
    file(GLOB ${out} CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  endif()
endmacro()

# A layer is one folder under src/: every .cpp in it goes into one static library, mkw_<layer>. A layer organised in
# sub-folders by concern says RECURSE, and their sources join it too.
# A layer without sources yet is an interface library, so that dependants can already name it.
function(mkw_layer layer)
  cmake_parse_arguments(ARG "RECURSE" "" "DEPS" ${ARGN})
  mkw_layer_sources(sources ${ARG_RECURSE})
  if(sources)
    add_library(mkw_${layer} STATIC ${sources})
    target_include_directories(mkw_${layer} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(mkw_${layer} PUBLIC ${ARG_DEPS})
  else()
    add_library(mkw_${layer} INTERFACE)
    target_include_directories(mkw_${layer} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(mkw_${layer} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# The tests of a layer: every .cpp under tests/<layer>/ (with RECURSE, its sub-folders too) goes into one GoogleTest
# binary, test_<layer>.
function(mkw_layer_tests layer)
  cmake_parse_arguments(ARG "RECURSE" "" "DEPS" ${ARGN})
  mkw_layer_sources(sources ${ARG_RECURSE})
  if(NOT sources)
    return()
  endif()
  add_executable(test_${layer} ${sources})
  # Test files share most of what they include: compiled in batches, each header is parsed once a batch, not once a
  # file. This roughly halves the suite's build, the larger part of the whole build.
  set_target_properties(test_${layer} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  target_link_libraries(test_${layer} PRIVATE mkw_${layer} ${ARG_DEPS} GTest::gmock_main)
  target_include_directories(test_${layer} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_compile_definitions(test_${layer} PRIVATE
    MKW_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    MKW_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(test_${layer} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()
