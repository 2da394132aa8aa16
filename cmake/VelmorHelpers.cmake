# velmor_layer(NAME DIR [DEPS ...] [PRIVATE_DEPS ...]): a static library made of every .cpp in
# DIR. DEPS are what the layer's headers expose (they include them or name their types), so
# dependants get them too; PRIVATE_DEPS are used by its sources only.
function(velmor_layer name dir)
  cmake_parse_arguments(L "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_library(${name} STATIC ${srcs})
  target_link_libraries(${name} PUBLIC velmor_options ${L_DEPS} PRIVATE ${L_PRIVATE_DEPS})
endfunction()

# Leak checking is limited to the tests that use no GL: Mesa's software driver keeps
# allocations for the life of the process (some from JIT code no suppression can name), and
# the leak checker's thread tracer has crashed on llvmpipe's worker threads under load.
# Address and undefined-behaviour checks stay on for GL tests.
set(VELMOR_GL_TEST_ENV "ASAN_OPTIONS=string_append::detect_leaks=0")

# velmor_test_suite(NAME DIR [GL] DEPS ...): one GoogleTest executable from every .cpp
# in DIR, plus the leak suppressions every suite shares. GL suites run under the display the
# test command provides (Xvfb in CI).
function(velmor_test_suite name dir)
  cmake_parse_arguments(T "GL" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_executable(${name} ${srcs} ${PROJECT_SOURCE_DIR}/tests/support/LeakSuppressions.cpp)
  target_link_libraries(${name} PRIVATE velmor_options ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  # One variable per property: a list value loses its ';' on the way through test discovery.
  set(props ENVIRONMENT "VELMOR_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data")
  if(T_GL)
    list(APPEND props LABELS gl ENVIRONMENT_MODIFICATION "${VELMOR_GL_TEST_ENV}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${props})
endfunction()
