# Program libraries call each other in both directions (the shell calls everything, and
# everything reports through the toolkit), so static libraries may depend cyclically;
# the linker is given the cycle several times over.
set(VORTEL_ALL_LIBS vortel_shell vortel_capture vortel_script vortel_transfer vortel_dialer
    vortel_config vortel_terminal vortel_serial vortel_ui vortel_common vortel_host vortel_pc)

# A static library of SOURCES linked PUBLIC to DEPS; with no sources yet an interface
# library, so that dependents still link.
function(_vortel_add_library name)
  cmake_parse_arguments(_arg "" "" "SOURCES;DEPS" ${ARGN})
  if(_arg_SOURCES)
    add_library(${name} STATIC ${_arg_SOURCES})
    set_target_properties(${name} PROPERTIES LINK_INTERFACE_MULTIPLICITY 4)
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${_arg_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${_arg_DEPS})
  endif()
endfunction()

# vortel_library(NAME DEPS...): a static library of every .cpp in the calling folder.
function(vortel_library name)
  set(_deps ${ARGN})
  list(REMOVE_ITEM _deps ${name})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  _vortel_add_library(${name} SOURCES ${_src} DEPS ${_deps})
endfunction()

# vortel_program(EXE LIB DEPS...): LIB from every .cpp in the folder except main.cpp,
# and EXE from main.cpp (when it exists) linked against LIB.
function(vortel_program exe lib)
  set(_deps ${ARGN})
  list(REMOVE_ITEM _deps ${lib})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER _src EXCLUDE REGEX "/main\\.cpp$")
  _vortel_add_library(${lib} SOURCES ${_src} DEPS ${_deps})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
    add_executable(${exe} main.cpp)
    target_link_libraries(${exe} PRIVATE ${lib})
    set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  endif()
endfunction()
