# Libraries form one acyclic graph: each library names the libraries it calls, and no
# more (see docs/architecture.md). A call against the graph fails to link in the
# library's link check below, and a cycle among the named libraries fails the
# configuration (vortel_check_library_graph, called once every library is defined).

# vortel_library(NAME [SOURCES file...] [EXCLUDE file...] [RECURSE] DEPS lib...)
# A static library of SOURCES (relative to the calling folder or absolute), or else of every .cpp
# in the calling folder (and its subfolders with RECURSE) except EXCLUDE and main.cpp.
# DEPS are linked PUBLIC. Every library also gets a link check: a program made of all
# its objects and its DEPS only, so that a call to a library it does not name fails.
function(vortel_library name)
  cmake_parse_arguments(_arg "RECURSE" "" "SOURCES;EXCLUDE;DEPS" ${ARGN})
  if(_arg_SOURCES)
    set(_src)
    foreach(_s ${_arg_SOURCES})
      get_filename_component(_s ${_s} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      list(APPEND _src ${_s})
    endforeach()
  else()
    if(_arg_RECURSE)
      file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    else()
      file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    endif()
    list(FILTER _src EXCLUDE REGEX "/main\\.cpp$")
    foreach(_x ${_arg_EXCLUDE})
      list(REMOVE_ITEM _src ${CMAKE_CURRENT_SOURCE_DIR}/${_x})
    endforeach()
  endif()
  set_property(GLOBAL APPEND PROPERTY VORTEL_LIBRARIES ${name})
  set_property(GLOBAL PROPERTY VORTEL_DEPS_${name} ${_arg_DEPS})
  if(_src)
    add_library(${name} STATIC ${_src})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${_arg_DEPS})
    add_executable(${name}_link_check ${PROJECT_SOURCE_DIR}/cmake/link_check.cpp)
    target_link_libraries(${name}_link_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>")
    set_target_properties(${name}_link_check PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/link_check)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${_arg_DEPS})
  endif()
endfunction()

# vortel_executable(EXE LIB...): the calling folder's main.cpp as program EXE in bin/,
# installed (cmake --install) with its manual page docs/man/EXE.1.
function(vortel_executable exe)
  add_executable(${exe} main.cpp)
  target_link_libraries(${exe} PRIVATE ${ARGN})
  set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  install(TARGETS ${exe} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/docs/man/${exe}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

# Depth-first search of the libraries' DEPS; a library met again on the way down is a cycle.
function(_vortel_visit name path)
  get_property(_done GLOBAL PROPERTY VORTEL_VISITED_${name})
  if(_done)
    return()
  endif()
  if(${name} IN_LIST path)
    list(APPEND path ${name})
    string(REPLACE ";" " -> " _cycle "${path}")
    message(FATAL_ERROR "the libraries depend on each other in a cycle: ${_cycle}")
  endif()
  list(APPEND path ${name})
  get_property(_deps GLOBAL PROPERTY VORTEL_DEPS_${name})
  get_property(_libraries GLOBAL PROPERTY VORTEL_LIBRARIES)
  foreach(_d ${_deps})
    if(_d IN_LIST _libraries)
      _vortel_visit(${_d} "${path}")
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY VORTEL_VISITED_${name} TRUE)
endfunction()

function(vortel_check_library_graph)
  get_property(_libraries GLOBAL PROPERTY VORTEL_LIBRARIES)
  foreach(_l ${_libraries})
    _vortel_visit(${_l} "")
  endforeach()
endfunction()
