# Fails the build when the game, a game benchmark or an engine public header reaches a library
# header, or when anything outside an engine area includes that area's detail/ headers.
# Run with -DROOT=<source dir>.
set(LIBRARY_INCLUDE "#[ \t]*include[ \t]*<(bt[A-Za-z]*\\.h|Bullet[A-Za-z]*/|LinearMath/|Detour[A-Za-z]*\\.h|Recast[A-Za-z]*\\.h|DebugDraw\\.h|SDL[A-Za-z0-9_]*\\.h|SDL2/|GL/|GLES[0-9]*/|nlohmann/|imgui[A-Za-z_]*\\.h|tiny_obj_loader\\.h|CLI/|fontconfig/|ft2build\\.h)")
set(DETAIL_INCLUDE "#[ \t]*include[ \t]*\"engine/[a-z]+/detail/")

file(GLOB_RECURSE game_files ${ROOT}/game/*.h ${ROOT}/game/*.cpp ${ROOT}/bench/game/*.h ${ROOT}/bench/game/*.cpp)
file(GLOB_RECURSE engine_headers ${ROOT}/engine/*.h)
list(FILTER engine_headers EXCLUDE REGEX "/detail/")

set(faults "")
foreach(f IN LISTS game_files)
  file(STRINGS ${f} lines REGEX "${LIBRARY_INCLUDE}|${DETAIL_INCLUDE}")
  foreach(l IN LISTS lines)
    string(APPEND faults "  ${f}: ${l}\n")
  endforeach()
endforeach()
foreach(f IN LISTS engine_headers)
  file(STRINGS ${f} lines REGEX "${LIBRARY_INCLUDE}")
  foreach(l IN LISTS lines)
    string(APPEND faults "  ${f}: ${l} (a public engine header; move it under detail/)\n")
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Library or engine-private headers included where they may not be:\n${faults}")
endif()
