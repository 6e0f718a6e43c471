# The core's layered libraries, for the native build (the top CMakeLists.txt) and the web build
# (web/CMakeLists.txt) alike: base -> image, settings -> engine -> spoiler -> run.
#
# Before including this file, a build sets
#   TESSA_ROOT           the source root
#   TESSA_BASE_LINKS     what base links to besides the standard library
#   TESSA_CORE_EXCLUDE   a regular expression of core sources it builds without (may be empty)

# Each folder is seen through an include root of its own that holds only that folder, so a file can
# include another folder's headers only when its target links to that folder's library.
# The folder is the current source folder unless named as a third argument.
function(tessa_include_root target scope)
  set(source ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARGC GREATER 2)
    set(source ${ARGV2})
  endif()
  get_filename_component(folder ${source} NAME)
  set(root ${PROJECT_BINARY_DIR}/include/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${source} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} ${scope} ${root})
endfunction()

# One core library of the folder it is called from, linking only to the libraries named, which
# must come before it. No Qt here.
function(tessa_core_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(TESSA_CORE_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${TESSA_CORE_EXCLUDE}")
  endif()
  add_library(${name} STATIC ${sources})
  tessa_include_root(${name} PUBLIC)
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

set(TESSA_CORE_LIBRARIES tessa_base tessa_image tessa_settings tessa_engine tessa_spoiler tessa_run)
foreach(folder base image settings engine spoiler run)
  add_subdirectory(${TESSA_ROOT}/${folder} ${PROJECT_BINARY_DIR}/${folder})
endforeach()
