# framework_online.cmake -- the online scores test exchanges with the real score service, started from the test
if(TARGET framework_online_test AND TARGET glimmerdeck-scores)
  add_dependencies(framework_online_test glimmerdeck-scores)
  target_compile_definitions(framework_online_test PRIVATE
    SCORE_SERVICE_PROGRAM="$<TARGET_FILE:glimmerdeck-scores>")
endif()
