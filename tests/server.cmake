# server.cmake -- the score service's tests link its library; some also start the built program
foreach(source ${test_sources})
  get_filename_component(name ${source} NAME_WE)
  if(name MATCHES "^server_")
    target_link_libraries(${name} PRIVATE glim_server)
  endif()
endforeach()
# The PostgreSQL tests among them start servers of their own (server_postgres.h).
foreach(name server_service_test server_slow_clients_test server_scale_out_test)
  if(TARGET ${name})
    add_dependencies(${name} glimmerdeck-scores)
  endif()
endforeach()

# The fuzz target of the request handling and payload reader (fuzz.cmake, read before this file, makes it).
foreach(target score_payload_fuzz score_payload_fuzz_replay)
  if(TARGET ${target})
    target_link_libraries(${target} PRIVATE glim_server)
  endif()
endforeach()
