# assets.cmake -- the data-folder tests read what the build generated and run the generator once more to compare
if(TARGET assets_test AND TARGET assetgen)
  add_dependencies(assets_test data)
  target_link_libraries(assets_test PRIVATE PkgConfig::STB)
  target_compile_definitions(assets_test PRIVATE
    GLIM_DATA_DIR="${GLIM_DATA_DIR}"
    GLIM_ASSETGEN="$<TARGET_FILE:assetgen>")
endif()
