# server.cmake -- the score service's tests link its library; the service test also starts the built program
foreach(source ${test_sources})
  get_filename_component(name ${source} NAME_WE)
  if(name MATCHES "^server_")
    target_link_libraries(${name} PRIVATE glim_server)
  endif()
endforeach()
if(TARGET server_service_test)
  add_dependencies(server_service_test glimmerdeck-scores)
endif()

# The fuzz target of the request handling and payload reader (fuzz.cmake, read before this file, makes it).
foreach(target score_payload_fuzz score_payload_fuzz_replay)
  if(TARGET ${target})
    target_link_libraries(${target} PRIVATE glim_server)
  endif()
endforeach()
