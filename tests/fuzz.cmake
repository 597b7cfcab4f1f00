# Fuzz targets: tests/fuzz/<name>_fuzz.cpp with kept inputs in tests/fuzz/corpus/<name>/.
# In the fuzzing build (clang, GLIM_FUZZ) each becomes a libFuzzer program run for a bounded time from its corpus;
# in every other build each replays its kept corpus once, so a fixed crash stays fixed.
set(GLIM_FUZZ_SECONDS 10 CACHE STRING "How long each fuzz target runs inside make test")
file(GLOB fuzz_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*_fuzz.cpp)
set(fuzz_programs "")
foreach(source ${fuzz_sources})
  get_filename_component(name ${source} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" corpus_name ${name})
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${corpus_name})
  if(GLIM_FUZZ)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${GLIM_TEST_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    list(APPEND fuzz_programs ${name})
    # New inputs go to a scratch folder; the kept corpus is only read.
    set(scratch ${CMAKE_CURRENT_BINARY_DIR}/fuzz-scratch/${corpus_name})
    add_test(NAME fuzz_${corpus_name}
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
        LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/lsan-suppressions.txt:print_suppressions=0
        sh -c "mkdir -p '${scratch}' && exec '$<TARGET_FILE:${name}>' -max_total_time=${GLIM_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix='${CMAKE_CURRENT_BINARY_DIR}/fuzz-crash-${corpus_name}-' '${scratch}' '${corpus}'")
    set_tests_properties(fuzz_${corpus_name} PROPERTIES TIMEOUT 120 LABELS fuzz)
  else()
    add_executable(${name}_replay ${source} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/replay_main.cpp)
    target_link_libraries(${name}_replay PRIVATE ${GLIM_TEST_LIBS})
    add_test(NAME replay_${corpus_name} COMMAND ${name}_replay ${corpus})
    set_tests_properties(replay_${corpus_name} PROPERTIES TIMEOUT 300 ENVIRONMENT "ALSOFT_DRIVERS=null")
  endif()
endforeach()

if(GLIM_FUZZ)
  add_custom_target(fuzz-all DEPENDS ${fuzz_programs})
endif()
