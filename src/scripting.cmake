# Scripting: the embedded Python 3 interpreter and the script modules.
add_library(ov_scripting STATIC
  ${CMAKE_CURRENT_LIST_DIR}/PythonBinding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PythonInterpreter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PythonScriptHost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScriptModules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScriptModuleMyerr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScriptModuleOgre.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScriptModuleStd.cpp)
target_link_libraries(ov_scripting PUBLIC ov_core qapf Boost::python311 PkgConfig::PYTHON_EMBED)
# The match games' interpreter factory (ScriptHost) lives in ov_match.
target_link_libraries(ov_scripting PRIVATE ov_match)
velmora_warnings(ov_scripting)
# Boost.Python 1.74 includes headers that newer Boost marks deprecated.
target_compile_definitions(ov_scripting PUBLIC BOOST_BIND_GLOBAL_PLACEHOLDERS BOOST_ALLOW_DEPRECATED_HEADERS)
